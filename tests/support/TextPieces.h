#pragma once
// The pieces of the one-line texts the generated tables write their cases in.

#include <sstream>
#include <string>
#include <vector>

namespace tavrine::testtext {

// The pieces between `by`, an empty one where the text ends with it.
inline std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, by))
        pieces.push_back(piece);
    if (!text.empty() && text.back() == by)
        pieces.emplace_back();
    return pieces;
}

// The words between blanks.
inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

} // namespace tavrine::testtext
