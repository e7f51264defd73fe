#include "state/NoteText.h"

namespace tavrine {

AttributedString NoteItemTextFormatter::noteToAttrStr(const std::string& note, double fontSize,
                                                      const NoteLabelSets& /*labels*/) {
    TextAttributes attrs;
    attrs.fontSize = fontSize;
    return AttributedString(note, attrs);
}

} // namespace tavrine
