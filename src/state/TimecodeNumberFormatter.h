#pragma once
// What a timecode entry field accepts and how it shows its value. The field's value is an integer
// whose decimal digits, in pairs, are the timecode: 1000000 is shown 01:00:00:00 and 1234 is shown
// 00:00:12:34. The user may type the digits alone or grouped with ":" (";" counts as ":"); what is
// typed is judged only when editing ends. The Qt field glue drives this class.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrine {

class TimecodeNumberFormatter {
public:
    static constexpr int Digits = 8;

    // The outcome of reading typed text: an empty text is accepted and leaves the field without a
    // value; a refused text keeps the user in the field with `error`.
    struct Reading {
        bool accepted = false;
        std::optional<int64_t> value;
        std::string error;
    };

    // Accepts up to eight digits, alone or in pairs after a first group of one or two digits
    // ("1000000", "1:00:00:00", "01:00:00;00"). More digits, signs, decimals, misplaced separators
    // and any other character are refused: a cut or reinterpreted timecode would land a cue at the
    // wrong frame.
    Reading objectValue(std::string_view typed) const;

    // Eight digits grouped in pairs with ":" (more digits are shown in full, never cut); at the
    // drop-frame code an 11-character text gets ";" before the frames.
    std::string stringForObjectValue(int64_t value) const;

    // The text while the field is being edited: ":" before the frames at every code.
    std::string editingStringForObjectValue(int64_t value) const;

    // Typed text as the field shows it once editing ends; nullopt when refused, "" when empty.
    std::optional<std::string> displayForTyped(std::string_view typed) const;

    // What a timecode field holds once editing ends: the timecode the formatter reads ("01000000"
    // becomes "01:00:00:00"), or the typed text itself when it reads none, for the timecode check to
    // refuse with its message.
    std::string entryText(std::string_view typed) const;
};

// A configured formatter for one timecode entry field; each field owns its own.
TimecodeNumberFormatter makeTcFormatter();

} // namespace tavrine
