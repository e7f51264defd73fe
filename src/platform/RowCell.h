#pragma once
// A cell of a positional row (a cue, an event, a task: a list of texts in a fixed order). Rows come from
// documents as well as from the program, so a row short of the cell reads as the empty text instead of
// running off its end.

#include <cstddef>
#include <string>
#include <vector>

namespace tavrine {

inline const std::string& rowCell(const std::vector<std::string>& row, size_t index) {
    static const std::string empty;
    return index < row.size() ? row[index] : empty;
}

} // namespace tavrine
