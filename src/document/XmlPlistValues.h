#pragma once
// The texts of the XML property-list values that are not plain text or numbers: a <date> and the
// base64 of a <data>, and the white space that may surround them.

#include <optional>
#include <string>
#include <string_view>

namespace tavrine::xmlplist {

inline constexpr std::string_view space = " \t\r\n";

inline bool isSpace(char c) {
    return space.find(c) != std::string_view::npos;
}

// "2025-03-14T09:30:00Z" as seconds since 2001-01-01 00:00:00 UTC, the epoch of property-list dates;
// nullopt for any other text.
std::optional<double> parseDate(std::string_view text);

// The bytes of base64 `text` (white space between its characters is skipped); false for a character
// that is not base64 or one after the padding.
bool decodeBase64(std::string_view text, std::string& out);

} // namespace tavrine::xmlplist
