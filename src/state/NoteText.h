#pragma once
// A cue's note as it appears in the cue grids. The stored note text holds note-item lines (label, "→ ",
// value), "***" and the free note; here it is shown as stored, in the grid's plain style. Two label sets
// travel with it: items whose value is not edited as text (locked) and labels drawn dimmed.

#include "platform/AttributedString.h"

#include <set>
#include <string>

namespace tavrine {

struct NoteLabelSets {
    std::set<std::string> locked;
    std::set<std::string> dimmed;
    bool operator==(const NoteLabelSets&) const = default;
};

struct NoteItemTextFormatter {
    // The note text in the system font of `fontSize`. The label sets are taken now so that callers
    // already pass what the richer item layout will need; the text as stored carries no item layout.
    static AttributedString noteToAttrStr(const std::string& note, double fontSize,
                                          const NoteLabelSets& labels);
};

} // namespace tavrine
