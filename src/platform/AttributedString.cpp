/*
 * Keeps a styled text as UTF-16 units plus a list of runs that cover those units in order, without
 * gaps or empty runs. New text is put into the units first, and appendRun then records its style,
 * so that order has to be kept. Restyling goes through modifyAttributes, which splits runs at the
 * ends of the range and has normalize join equal neighbours again. Equality compares the run lists
 * as they stand, so it relies on this merged form.
 */
#include "platform/AttributedString.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace tavrine {

std::u16string AttributedString::toUtf16(std::string_view utf8) {
    std::u16string out;
    appendUtf16(out, utf8);
    return out;
}

void AttributedString::appendUtf16(std::u16string& out, std::string_view utf8) {
    // A stray byte reads as the replacement character, never as a crash.
    appendUtf16OfUtf8(out, utf8, replacementOfByte);
}

std::string AttributedString::toUtf8(std::u16string_view utf16) {
    std::string out;
    // A starting size only: "é" is one unit but two bytes, so the string may still grow.
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size();) {
        const char32_t c = takeUtf16Character(utf16, i);
        // A surrogate that comes back from the decoder had no partner, and UTF-8 can't encode one
        // by itself.
        appendUtf8(out, isSurrogate(c) ? 0xFFFD : c);
    }
    return out;
}

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attrs) {
    append(utf8, attrs);
}

// Expects the new units to be at the end of text_ already, because the start is counted back from
// there: with 5 units of which the last 2 are new, the run starts at 3.
void AttributedString::appendRun(size_t length, const TextAttributes& attrs) {
    if (length == 0)
        return;
    if (!runs_.empty() && runs_.back().attributes == attrs)
        runs_.back().length += length;
    else
        runs_.push_back({text_.size() - length, length, attrs});
}

void AttributedString::append(std::string_view utf8, const TextAttributes& attrs) {
    // Decoded straight into the text: no text of its own per call, which a table of many cells would pay.
    const size_t before = text_.size();
    appendUtf16(text_, utf8);
    appendRun(text_.size() - before, attrs);
}

void AttributedString::assign(std::string_view utf8, const TextAttributes& attrs) {
    text_.clear();
    appendUtf16(text_, utf8);
    if (text_.empty()) {
        runs_.clear();
        return;
    }
    // A cell refilled in the style it had keeps its run; only the length changes.
    if (runs_.size() == 1 && runs_.front().attributes == attrs) {
        runs_.front().location = 0;
        runs_.front().length = text_.size();
        return;
    }
    runs_.clear();
    runs_.push_back({0, text_.size(), attrs});
}

void AttributedString::append(const AttributedString& other) {
    if (&other == this) { // appending to itself would walk runs while adding to them
        const AttributedString copy = other;
        append(copy);
        return;
    }
    // Run locations index the other text; appendRun works out the place here and may join the
    // first run to the last one already held.
    for (const auto& run : other.runs_) {
        text_.append(other.text_, run.location, run.length);
        appendRun(run.length, run.attributes);
    }
}

void AttributedString::appendAttachment(const std::string& name, const TextAttributes& attrs) {
    TextAttributes a = attrs;
    a.attachment = name;
    text_.push_back(kAttachmentChar);
    appendRun(1, a);
}

// The attachment fields of `attrs` are ignored, since each run in the range gets its own back.
void AttributedString::setAttributes(size_t location, size_t length, const TextAttributes& attrs) {
    modifyAttributes(location, length, [&](TextAttributes& a) {
        std::string keep = a.attachment;
        NoteAttachment keepNote = a.noteAttachment;
        a = attrs;
        a.attachment = keep; // an attachment stays attached to its unit
        a.noteAttachment = keepNote;
    });
}

std::string AttributedString::string() const {
    return toUtf8(text_);
}

// A position at or past the end lies in no run and gives the default attributes.
TextAttributes AttributedString::attributesAt(size_t position) const {
    for (const auto& run : runs_)
        if (position >= run.location && position < run.location + run.length)
            return run.attributes;
    return {};
}

AttributedString AttributedString::substring(size_t location, size_t length) const {
    AttributedString out;
    size_t end = clampedEnd(location, length);
    for (const auto& run : runs_) {
        // The part of the run inside the range: in a text of 7 units, a run at 2 of length 5 asked
        // for from 4 with length 10 gives 4 to 7, so 3 units.
        size_t s = std::max(run.location, location), e = std::min(run.location + run.length, end);
        if (s >= e)
            continue;
        out.text_.append(text_, s, e - s);
        out.appendRun(e - s, run.attributes);
    }
    return out;
}

void AttributedString::normalize() {
    std::vector<Run> merged;
    for (const auto& run : runs_) {
        if (run.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(run);
    }
    runs_ = std::move(merged);
}

} // namespace tavrine
