#pragma once
// Safe reads of positional rows for the store's own files. Rows come from documents as well as from
// the program, so a short row reads as empty cells instead of running off its end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::tnstore {

// True when q is an index of a list of `size` entries.
inline bool indexIn(int q, size_t size) {
    return q >= 0 && static_cast<size_t>(q) < size;
}

inline const std::string& cell(const std::vector<std::string>& row, size_t index) {
    return rowCell(row, index);
}

// The frame count of an event row, when its frame text is an integer.
inline std::optional<int64_t> rowFrame(const std::vector<std::string>& row) {
    return text::parseInt(cell(row, tn::Frames));
}

inline bool isType(const std::vector<std::string>& row, const char* type) {
    return cell(row, tn::Type) == type;
}

// Grows a short event row to its full width; longer rows keep their extra cells.
inline void padRow(std::vector<std::string>& row) {
    if (row.size() < tn::CellCount)
        row.resize(tn::CellCount);
}

// Stable sort of event rows by frame count, from row `first` on (the rows before it stay where they
// are). The frame texts are compared as numbers: a text order breaks for negative or eight-digit counts.
// A row whose frame does not read goes first. Rows on one frame go in beat order when each has a beat.
void sortRowsByFrame(std::vector<TnEventRow>& rows, size_t first = 0);

// A smooth-region key "q_beat" split into its cue index and the rest (the beat text).
struct SmoothKey {
    int q = 0;
    std::string beat;
};
std::optional<SmoothKey> splitSmoothKey(const std::string& key);
std::string smoothKey(int q, const std::string& beat);

} // namespace tavrine::tnstore
