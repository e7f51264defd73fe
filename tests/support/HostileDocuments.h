#pragma once
// Documents made as an attacker would make them, and as large as a real one may get: many keys on a
// list shared by many rows, lists shared two and three levels deep so that a file of kilobytes stands
// for billions of values, XML with a dictionary of a million keys or a list of millions of texts. The
// tests assert how each is opened or refused; the benchmark times each and measures its peak memory;
// the small ones seed the fuzz corpus.

#include <cstdint>
#include <string>
#include <vector>

#include "document/KeyedArchive.h"

namespace tavrine::testing {

struct HostileDocument {
    std::string name;
    std::string bytes;
    bool opens = false;
    std::string reason; // part of the refusal when it does not open
    // Refused by the count of the whole file, before any of it is built.
    bool refusedByCount = false;
};

// Binary: `references` rows of `fileArray` name one list carrying `keys` extra keys before its "$class"
// and "NS.objects"; `lists` such lists are made, the rows naming them in turn.
std::string manyKeysOnSharedLists(int keys, int lists, int references);

// Binary: `key` holds a list of `fanouts[0]` references to one list of `fanouts[1]` references ... to
// one text of `textLength` characters. The other required keys are empty lists.
std::string sharedLists(const char* key, const std::vector<uint32_t>& fanouts, size_t textLength);

// `fileArray` shared two levels deep to just within (`over` false) or just past the value limit.
std::string sharedToTheValueLimit(const ArchiveLimits& limits, bool over);

// The same to just within or just past the least number of values any file may stand for.
std::string sharedToTheAllowance(const ArchiveLimits& limits, bool over);

// XML: a document whose root object carries `keys` extra keys beside the required ones.
std::string xmlRootWithKeys(size_t keys);

// XML: a property list that is one flat list of texts, about `bytes` long; not an archive.
std::string xmlFlatList(size_t bytes);

// XML or binary: a document whose task names are `texts` distinct texts.
std::string longTaskNames(size_t texts, bool xml);

// Binary: a document whose cue list holds `mainRows` references to one shared row of 50 texts, and
// whose stored versions hold `versionRows` references to one shared version of one such row (1 + 102
// and 1 + 106 values a reference). `damagedVersions` adds a reference past the file's last object to
// the stored versions. With `fileBytes`, a long task name makes the file exactly that long.
struct SharedParts {
    uint64_t mainRows = 0;
    uint64_t versionRows = 0;
    bool damagedVersions = false;
    size_t fileBytes = 0;
};
std::string sharedParts(const SharedParts& parts);

// The table of the tests and the benchmark. `large` adds the documents of tens of megabytes.
std::vector<HostileDocument> hostileDocuments(bool large);

} // namespace tavrine::testing
