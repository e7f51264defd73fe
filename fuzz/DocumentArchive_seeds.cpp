// Writes the hostile documents, in sizes the fuzzer takes (-max_len=65536), into the corpus folder given
// as the argument: many keys on shared lists, lists shared two and three levels deep, XML with many
// keys, a flat XML list, long lists of texts, and XML with a byte-order mark.
//
//   build/fuzz/DocumentArchive_seeds fuzz/corpus/DocumentArchive

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/HostileDocuments.h"

using namespace tavrine::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    const std::vector<std::pair<const char*, std::string>> seeds = {
        {"hostile-many-keys.bin", manyKeysOnSharedLists(400, 3, 2000)},
        {"hostile-shared-two-levels.bin", sharedLists("fileArray", {4500, 4500}, 24)},
        {"hostile-shared-three-levels.bin", sharedLists("mainArraysArr", {8, 3000, 3000}, 1)},
        {"hostile-shared-optional.bin", sharedLists("tnVersionEvents", {8, 3000, 3000}, 1)},
        {"hostile-shared-text.bin", sharedLists("teamArray", {200, 1}, 2000)},
        {"hostile-xml-root-keys.xml", xmlRootWithKeys(400)},
        {"hostile-xml-flat-list.xml", xmlFlatList(20000)},
        {"hostile-xml-task-names.xml", longTaskNames(300, true)},
        {"hostile-task-names.bin", longTaskNames(1000, false)},
        {"xml-byte-order-mark.xml", "\xEF\xBB\xBF\n" + longTaskNames(3, true)},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << bytes;
        std::printf("%s: %zu bytes\n", name, bytes.size());
    }
    return 0;
}
