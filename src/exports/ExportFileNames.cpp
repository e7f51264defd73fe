#include "exports/ExportFileNames.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "platform/ExportFiles.h"
#include "platform/TextNumbers.h"
#include "platform/UserCharacters.h"

namespace tavrine {

namespace {

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `stem` cut at a character boundary so that it and `tail` fit into one file name.
std::string stemWithTail(std::string_view stem, std::string_view tail) {
    const size_t room = kFileNameBytes > tail.size() ? kFileNameBytes - tail.size() : 0;
    return firstCharactersWithinBytes(stem, room) + std::string(tail);
}

// "name (n).ext" for "name.ext"; the number goes before the extension so the file keeps its type.
std::string numbered(const std::string& name, int n) {
    const std::string extension = std::filesystem::path(name).extension().string();
    const std::string stem = name.substr(0, name.size() - extension.size());
    return stemWithTail(stem, " (" + text::integer(n) + ")" + extension);
}

} // namespace

std::string fittedFileName(std::string_view stem, std::string_view extension) {
    return stemWithTail(safeFileNamePart(stem), extension);
}

std::vector<std::string> distinctFileNames(const std::vector<std::string>& names) {
    std::set<std::string> taken; // folded: every name given, and every name made so far
    for (const std::string& name : names)
        taken.insert(folded(name));
    std::set<std::string> used; // folded: the names already handed out
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        std::string chosen = name;
        if (used.count(folded(name)) != 0) {
            // `taken` holds every used name too: a numbered name not taken is free.
            int n = 2;
            do
                chosen = numbered(name, n++);
            while (taken.count(folded(chosen)) != 0);
        }
        used.insert(folded(chosen));
        taken.insert(folded(chosen));
        out.push_back(std::move(chosen));
    }
    return out;
}

} // namespace tavrine
