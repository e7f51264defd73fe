// The editing guard of the note views: every change of a rendered note (typing, deleting, pasting,
// dropping, input methods, the view's own undo) is asked for here first. Labels, the divider, the line
// ends of items and of the divider and the characters of locked values never change; line breaks stay
// out of the item block except where they replace value text; editable values and the free note are
// free, except that a value may not come to hold what the stored form uses as structure.

#include "state/NoteText.h"

#include <string_view>

namespace tavrine {

namespace {

using Formatter = NoteItemTextFormatter;

bool isLocked(const AttributedString& text, size_t p) {
    return p < text.length() && text.attributesAt(p).mxNoteLock;
}

NoteAttachment noteAttachmentAt(const AttributedString& text, size_t p) {
    if (p >= text.length() || text.utf16()[p] != AttributedString::kAttachmentChar)
        return {};
    return text.attributesAt(p).noteAttachment;
}

bool hasAnyAttachment(const AttributedString& text, size_t p) {
    if (p >= text.length())
        return false;
    const TextAttributes attrs = text.attributesAt(p);
    return text.utf16()[p] == AttributedString::kAttachmentChar &&
           (attrs.noteAttachment.kind != NoteAttachment::Kind::None || !attrs.attachment.empty());
}

bool contains(std::u16string_view hay, std::u16string_view needle) {
    return hay.find(needle) != std::u16string_view::npos;
}

// The value that the item around `p` would hold after the change; none when `p` is not in a value.
// The value starts after the item's label and ends at the item's line end.
std::optional<std::u16string> valueAfterChange(const AttributedString& text, size_t p, size_t n,
                                               const std::u16string& replacement) {
    const std::u16string& units = text.utf16();
    size_t start = p;
    while (start > 0) {
        const size_t k = start - 1;
        if (noteAttachmentAt(text, k).kind == NoteAttachment::Kind::Label)
            break;
        if (isLocked(text, k) && !Formatter::isLckdValChar(text, k))
            return std::nullopt; // a line end or the divider: not inside a value
        --start;
    }
    if (start == 0)
        return std::nullopt;
    size_t end = p + n;
    while (end < units.size() && !(units[end] == Formatter::renderedLineEnd && isLocked(text, end)))
        ++end;
    return units.substr(start, p - start) + replacement + units.substr(p + n, end - (p + n));
}

// A value may not hold "→ ", "***" or "\r": on the next reading they would split the item.
bool valueStaysStorable(const AttributedString& text, size_t p, size_t n, const std::u16string& replacement) {
    const size_t freeStart = Formatter::freeNoteStrt(text);
    if (freeStart == 0 || p >= freeStart)
        return true;
    const auto value = valueAfterChange(text, p, n, replacement);
    if (!value)
        return true;
    return !contains(*value, AttributedString::toUtf16(Formatter::itemSprtr)) &&
           !contains(*value, AttributedString::toUtf16(Formatter::noteDvdr)) && !contains(*value, u"\r");
}

} // namespace

bool NoteItemTextFormatter::isLckdValChar(const AttributedString& text, size_t p) {
    return p < text.length() && isLocked(text, p) && !hasAnyAttachment(text, p) &&
           text.utf16()[p] != renderedLineEnd;
}

size_t NoteItemTextFormatter::freeNoteStrt(const AttributedString& text) {
    for (const auto& run : text.runs())
        if (run.attributes.noteAttachment.isDivider())
            for (size_t i = run.location; i < run.location + run.length; ++i)
                if (text.utf16()[i] == AttributedString::kAttachmentChar)
                    return std::min(i + 2, text.length());
    return 0;
}

bool NoteItemTextFormatter::shldChngNote(const AttributedString& text, size_t p, size_t n,
                                         const std::optional<std::u16string>& replacement) {
    const size_t length = text.length();
    if (p > length)
        return false;
    if (n >= 1) {
        if (n > length - p)
            return false;
        for (size_t i = p; i < p + n; ++i)
            if (isLocked(text, i))
                return false;
        return !replacement || valueStaysStorable(text, p, n, *replacement);
    }
    const bool newline = replacement && contains(*replacement, u"\n");
    if (isLckdValChar(text, p))
        return false;
    if (p > 0) {
        if (isLckdValChar(text, p - 1))
            return false;
        const NoteAttachment before = noteAttachmentAt(text, p - 1);
        if (before.kind == NoteAttachment::Kind::Label && before.valueLocked)
            return false;
    }
    bool allowed;
    if (p < length && isLocked(text, p)) {
        if (hasAnyAttachment(text, p))
            allowed = false;
        else if (p > 0 && noteAttachmentAt(text, p - 1).isDivider())
            allowed = false;
        else
            allowed = !newline;
    } else {
        const size_t freeStart = freeNoteStrt(text);
        allowed = !(newline && freeStart > 0 && p < freeStart);
    }
    return allowed && (!replacement || valueStaysStorable(text, p, 0, *replacement));
}

} // namespace tavrine
