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
    // Geometric growth is left to the string when it already holds text: exact reserves on every append
    // would copy a growing text over and over.
    if (out.empty())
        out.reserve(utf8.size());
    // Cell texts are mostly ASCII: their leading run goes over in one stretch, one unit a byte.
    size_t i = 0;
    while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80)
        ++i;
    const size_t at = out.size();
    out.resize(at + i);
    std::copy(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(i),
              out.begin() + static_cast<std::ptrdiff_t>(at));
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD); // stray byte: replacement character, never a crash
            ++i;
            continue;
        }
        // A sequence cut short by the end of the text is a stray byte like any other: the characters
        // after it are still read.
        bool ok = i + extra < utf8.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms (a "/" or a NUL spelt with more bytes than it needs) are refused as well.
        static constexpr char32_t kShortestForm[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kShortestForm[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
}

std::string AttributedString::toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attrs) {
    append(utf8, attrs);
}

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
