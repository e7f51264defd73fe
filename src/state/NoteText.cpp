/*
 * Converts a cue's note between its stored string and styled text for editing. noteToAttrStr
 * splits the string at the divider and walks the item lines; attrStrToNote walks the attribute
 * runs and puts the stored marks back. The two agree only through those attributes: the attachment
 * kind and label text on a label's unit, and the lock flag on line ends. A change to what one side
 * writes needs a matching change on the other.
 */
#include "state/NoteText.h"

#include <string_view>

namespace tavrine {

TextAttributes NoteItemTextFormatter::editableAttrs(double fontSize) {
    TextAttributes attrs;
    attrs.fontSize = fontSize;
    attrs.color = ColorRole::Label;
    return attrs;
}

TextAttributes NoteItemTextFormatter::lockedAttrs(double fontSize) {
    // Built on the editable set, so the two styles differ in the lock flag alone.
    TextAttributes attrs = editableAttrs(fontSize);
    attrs.mxNoteLock = true;
    return attrs;
}

namespace {

void appendLabel(AttributedString& out, std::string_view label, const NoteLabelSets& labels,
                 const TextAttributes& locked, bool valueLocked) {
    TextAttributes attrs = locked;
    attrs.noteAttachment.kind = NoteAttachment::Kind::Label;
    attrs.noteAttachment.labelText = std::string(label);
    attrs.noteAttachment.valueLocked = valueLocked;
    attrs.noteAttachment.labelColor =
        labels.dimmed.count(std::string(label)) ? ColorRole::TertiaryLabel : ColorRole::Label;
    out.appendAttachment("noteLabel", attrs);
}

} // namespace

AttributedString NoteItemTextFormatter::noteToAttrStr(const std::string& note, double fontSize,
                                                      const NoteLabelSets& labels) {
    const TextAttributes editable = editableAttrs(fontSize);
    const TextAttributes locked = lockedAttrs(fontSize);
    AttributedString out;
    // The first "***" divides the note; later ones stay in the free note. In "A→ x\r***\rhi" the
    // items are "A→ x\r" and the free note is "hi".
    const size_t divider = note.find(noteDvdr);
    if (divider == std::string::npos) {
        out.append(note, editable);
        return out;
    }
    const std::string_view all(note);
    std::string_view items = all.substr(0, divider);
    std::string_view freeNote = all.substr(divider + noteDvdr.size());
    if (!freeNote.empty() && freeNote.front() == itemLineEnd)
        freeNote.remove_prefix(1); // only the one "\r" the serialiser writes after the divider

    // Item lines end at "\r"; the empty piece after the last "\r" is not an item.
    while (!items.empty()) {
        const size_t end = items.find(itemLineEnd);
        const std::string_view line = items.substr(0, end);
        // Only the first separator splits, so a later one stays in the value. A line without one
        // becomes a label with an empty value, and gains a separator when it is stored again.
        const size_t sep = line.find(itemSprtr);
        const std::string_view label = line.substr(0, sep);
        const std::string_view value =
            sep == std::string_view::npos ? std::string_view() : line.substr(sep + itemSprtr.size());
        const bool valueLocked = labels.locked.count(std::string(label)) > 0;
        appendLabel(out, label, labels, locked, valueLocked);
        out.append(value, valueLocked ? locked : editable);
        out.append("\n", locked);
        if (end == std::string_view::npos)
            break;
        // With no "\r" left, end + 1 would wrap to 0 and remove nothing, so the break above is
        // what ends the loop.
        items.remove_prefix(end + 1);
    }
    TextAttributes dividerAttrs = locked;
    dividerAttrs.noteAttachment.kind = NoteAttachment::Kind::Divider;
    out.appendAttachment("noteDivider", dividerAttrs);
    out.append("\n", locked);
    out.append(freeNote, editable);
    return out;
}

std::string NoteItemTextFormatter::attrStrToNote(const AttributedString& text) {
    const std::u16string& units = text.utf16();
    std::u16string out;
    out.reserve(units.size() + 16);
    const std::u16string sep = AttributedString::toUtf16(itemSprtr);
    const std::u16string dvdr = AttributedString::toUtf16(noteDvdr);
    for (const auto& run : text.runs()) {
        const NoteAttachment& attachment = run.attributes.noteAttachment;
        for (size_t i = run.location; i < run.location + run.length; ++i) {
            const char16_t unit = units[i];
            // Both tests are needed: an ordinary character inside a run with attachment attributes
            // is stored as itself.
            if (unit == AttributedString::kAttachmentChar && attachment.kind == NoteAttachment::Kind::Label) {
                out += AttributedString::toUtf16(attachment.labelText);
                out += sep;
            } else if (unit == AttributedString::kAttachmentChar && attachment.isDivider()) {
                out += dvdr;
            } else if (unit == renderedLineEnd && run.attributes.mxNoteLock) {
                // The divider's line end is locked too, so it returns as the "\r" after "***".
                out.push_back(u'\r');
            } else {
                out.push_back(unit);
            }
        }
    }
    return AttributedString::toUtf8(out);
}

} // namespace tavrine
