#include "platform/ShownText.h"

#include <algorithm>
#include <cmath>

#include "platform/UserCharacters.h"

namespace tavrine {

namespace {

constexpr double NarrowestCharacter = 2; // pixels
constexpr double LowestLine = 4;         // pixels

} // namespace

size_t unitsACellCanShow(double width, double height) {
    if (!(width > 0) || !(height > 0))
        return 0;
    // Beyond a whole screen of text the figure stops mattering; the cap keeps it finite for any size.
    const double lines = std::min(std::ceil(height / LowestLine) + 1, 1e4);
    const double perLine = std::min(std::ceil(width / NarrowestCharacter) + 8, 1e5);
    return static_cast<size_t>(std::min(lines * perLine, static_cast<double>(MaxWrappedUnits) * 10));
}

AttributedString shownPart(const AttributedString& text, size_t maxUnits) {
    if (text.length() <= maxUnits)
        return text;
    // A letter keeps its accents: the cut falls where a character begins.
    const size_t keep = characterStartAtOrBefore(std::u16string_view(text.utf16()), maxUnits);
    AttributedString shown = text.substring(0, keep);
    TextAttributes last = text.attributesAt(keep > 0 ? keep - 1 : 0);
    last.attachment.clear();
    last.noteAttachment = {};
    shown.append("\u2026", last);
    return shown;
}

std::string shownPart(std::string_view utf8, size_t maxUnits) {
    size_t units = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const size_t width = bytes == 4 ? 2 : 1;
        if (units + width > maxUnits)
            break;
        units += width;
        i = std::min(i + bytes, utf8.size());
    }
    if (i >= utf8.size())
        return std::string(utf8);
    i = characterStartAtOrBefore(utf8, i);
    return std::string(utf8.substr(0, i)) + "\u2026";
}

} // namespace tavrine
