#pragma once
// A cue's note text. The stored note holds note-item lines (label, "→ ", value, "\r"), then "***", "\r"
// and the free note; a note without "***" is a free note alone. For showing and editing it is rendered
// into styled text: each label becomes one attachment unit drawn as "label: ", the item block is closed
// by a divider attachment, and every unit that is not edited as text carries the "MxNoteLock" flag. The
// flag is also how the serialiser tells an item's line end ("\r" stored) from a line break typed into a
// value ("\n" stored).
//
// Two label sets travel with a note: items whose value is locked, and labels drawn dimmed.

#include "platform/AttributedString.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>

namespace tavrine {

struct NoteLabelSets {
    std::set<std::string> locked;
    std::set<std::string> dimmed;
    bool operator==(const NoteLabelSets&) const = default;
};

struct NoteItemTextFormatter {
    static inline const std::string itemSprtr = "\u2192 "; // between an item's label and its value
    static inline const std::string noteDvdr = "***";      // between the item block and the free note
    static constexpr char itemLineEnd = '\r';              // ends an item line in the stored note
    static constexpr char16_t renderedLineEnd = u'\n';     // ends a rendered item line and the divider

    static TextAttributes editableAttrs(double fontSize);
    static TextAttributes lockedAttrs(double fontSize);

    // The note rendered in the system font of `fontSize` (see the file comment).
    static AttributedString noteToAttrStr(const std::string& note, double fontSize,
                                          const NoteLabelSets& labels);
    // The stored note of rendered (and possibly edited) text.
    static std::string attrStrToNote(const AttributedString& text);

    // ---- the editing guard (spotting/NoteEditGuard.cpp) ----
    // Whether replacing `length` units at `location` by `replacement` (absent: only attributes change)
    // keeps labels, the divider, line ends and locked values intact and keeps line breaks out of the
    // item block. Values never take "→ ", "***" or "\r": the stored form could not carry them.
    static bool shldChngNote(const AttributedString& text, size_t location, size_t length,
                             const std::optional<std::u16string>& replacement);
    static bool isLckdValChar(const AttributedString& text, size_t position);
    // Where the free note begins (just after the divider and its line end); 0 without a divider.
    static size_t freeNoteStrt(const AttributedString& text);
};

} // namespace tavrine
