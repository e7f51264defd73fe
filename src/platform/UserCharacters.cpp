#include "platform/UserCharacters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace tavrine {

namespace {

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

struct TextClose {
    void operator()(UText* text) const { utext_close(text); }
};

// One character iterator per thread, opened once: opening one loads ICU's rules.
UBreakIterator* characterIterator() {
    thread_local const std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(opened);
            opened = nullptr;
        }
        return std::unique_ptr<UBreakIterator, BreakIteratorClose>(opened);
    }();
    return iterator.get();
}

// The character iterator set to `utf8`, read in place through `text`, which must outlive its use; null
// when ICU cannot take the text, and the caller then goes by code points.
UBreakIterator* iteratorOver(std::string_view utf8, std::unique_ptr<UText, TextClose>& text) {
    UErrorCode status = U_ZERO_ERROR;
    text.reset(utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    UBreakIterator* iterator = characterIterator();
    if (iterator && U_SUCCESS(status))
        ubrk_setUText(iterator, text.get(), &status);
    return iterator && U_SUCCESS(status) ? iterator : nullptr;
}

// Where the next code point after `at` begins; the fallback when ICU has no rules to give, so that a
// cut still never falls inside a UTF-8 sequence.
size_t nextCodePoint(std::string_view utf8, size_t at) {
    ++at;
    while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

// The byte length of the longest beginning of `utf8` that holds at most `count` characters and at most
// `maxBytes` bytes.
size_t cutOffset(std::string_view utf8, size_t count, size_t maxBytes) {
    utf8 = utf8.substr(0, std::min<size_t>(utf8.size(), INT32_MAX)); // ICU's offsets are 32-bit
    if (utf8.empty() || count == 0)
        return 0;
    std::unique_ptr<UText, TextClose> text;
    UBreakIterator* iterator = iteratorOver(utf8, text);
    const bool icu = iterator != nullptr;
    size_t cut = 0;
    for (size_t characters = 0; characters < count; ++characters) {
        // Boundaries are byte offsets: the text is read as UTF-8 in place.
        const int32_t next = icu ? ubrk_next(iterator) : static_cast<int32_t>(nextCodePoint(utf8, cut));
        if (next == UBRK_DONE || static_cast<size_t>(next) > maxBytes || static_cast<size_t>(next) <= cut)
            break;
        cut = static_cast<size_t>(next);
        if (cut >= utf8.size())
            break;
    }
    return cut;
}

// The boundary at or before `offset` once the iterator holds the text; `offset` lies inside the text.
// The search starts from the start of the code point `offset` falls in: ICU moves an offset inside a
// code point to its start before looking back, and would then step over a boundary there. Without
// ICU's rules, that code point's start is the answer.
template <class IsContinuation>
size_t boundaryAtOrBefore(UBreakIterator* iterator, bool icu, size_t offset, IsContinuation isContinuation) {
    while (offset > 0 && isContinuation(offset))
        --offset;
    if (!icu || ubrk_isBoundary(iterator, static_cast<int32_t>(offset)))
        return offset;
    const int32_t before = ubrk_preceding(iterator, static_cast<int32_t>(offset));
    return before == UBRK_DONE ? 0 : static_cast<size_t>(before);
}

} // namespace

size_t characterStartAtOrBefore(std::string_view utf8, size_t offset) {
    if (offset >= utf8.size() || utf8.size() > INT32_MAX)
        return std::min(offset, utf8.size());
    std::unique_ptr<UText, TextClose> text;
    UBreakIterator* iterator = iteratorOver(utf8, text);
    return boundaryAtOrBefore(iterator, iterator != nullptr, offset, [&](size_t at) {
        return (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
    });
}

size_t characterStartAtOrBefore(std::u16string_view utf16, size_t offset) {
    if (offset >= utf16.size() || utf16.size() > INT32_MAX)
        return std::min(offset, utf16.size());
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator = characterIterator();
    if (iterator)
        ubrk_setText(iterator, reinterpret_cast<const UChar*>(utf16.data()),
                     static_cast<int32_t>(utf16.size()), &status);
    return boundaryAtOrBefore(iterator, iterator && U_SUCCESS(status), offset,
                              [&](size_t at) { return utf16[at] >= 0xDC00 && utf16[at] <= 0xDFFF; });
}

std::string firstCharacters(std::string_view utf8, size_t count) {
    return std::string(utf8.substr(0, cutOffset(utf8, count, utf8.size())));
}

std::string firstCharactersWithinBytes(std::string_view utf8, size_t maxBytes) {
    return std::string(utf8.substr(0, cutOffset(utf8, utf8.size(), maxBytes)));
}

} // namespace tavrine
