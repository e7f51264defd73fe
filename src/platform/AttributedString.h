#pragma once
// Styled text for the grid cells and note texts. Positions and lengths count UTF-16 code units, as the
// original text views did: an attachment is one unit (U+FFFC), a character outside the BMP is two.
// The UI maps the attributes to Qt formats; the core only compares and builds them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrine {

enum class FontWeight : uint8_t { Regular, Semibold, Bold, Medium };
enum class TextAlignment : uint8_t { Natural, Left, Right, Center };
enum class ColorRole : uint8_t {
    Label,
    SecondaryLabel,
    TertiaryLabel,
    QuaternaryLabel,
    Red,
    Blue,
    Green, // (0.23, 0.71, 0.13)
    Orange,
    Purple,
    Yellow,
    Gray,
    Separator,
    Link,
};

// A note item's inline picture in a note text: its label, drawn as the label and ": ", or the line that
// closes the item block. It rides on the attachment unit (U+FFFC) it stands for.
struct NoteAttachment {
    enum class Kind : uint8_t { None, Label, Divider };
    Kind kind = Kind::None;
    std::string labelText;                   // Label only
    bool valueLocked = false;                // Label only: the item's value is not edited as text
    ColorRole labelColor = ColorRole::Label; // Label only: dimmed labels use TertiaryLabel

    bool isDivider() const { return kind == Kind::Divider; }
    bool operator==(const NoteAttachment&) const = default;
};

// A colour behind the text (highlights), components 0-1.
struct BackgroundColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const BackgroundColor&) const = default;
};

struct TextAttributes {
    double fontSize = 12;
    FontWeight weight = FontWeight::Regular;
    bool underline = false;
    double obliqueness = 0;
    TextAlignment alignment = TextAlignment::Natural;
    double tailIndent = 0; // paragraph tail indent in points; negative counts from the trailing edge
    ColorRole color = ColorRole::Label;
    bool mxNoteLock = false;       // "MxNoteLock": a part of a note text not edited as text
    std::string attachment;        // name of the attached image; non-empty only on a U+FFFC unit
    NoteAttachment noteAttachment; // set only on a U+FFFC unit
    std::optional<BackgroundColor> background;

    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
public:
    static constexpr char16_t kAttachmentChar = 0xFFFC;

    AttributedString() = default;
    explicit AttributedString(std::string_view utf8, const TextAttributes& attrs = {});

    void append(std::string_view utf8, const TextAttributes& attrs = {});
    // The same value as AttributedString(utf8, attrs), built in the storage this string already holds:
    // tables rebuilt at every edit refill their cells without allocating.
    void assign(std::string_view utf8, const TextAttributes& attrs = {});
    void append(const AttributedString& other);
    void appendAttachment(const std::string& name, const TextAttributes& attrs = {});

    // Applies attributes to [location, location + length), clamped to the text.
    void setAttributes(size_t location, size_t length, const TextAttributes& attrs);
    template <class Fn> void modifyAttributes(size_t location, size_t length, Fn fn);
    // Attributes everywhere at once (paragraph-wide alignment and the like).
    template <class Fn> void modifyAll(Fn fn) { modifyAttributes(0, length(), fn); }

    const std::u16string& utf16() const { return text_; }
    std::string string() const; // UTF-8; attachments become U+FFFC
    size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    TextAttributes attributesAt(size_t position) const;
    // Attribute runs as (location, length, attributes), adjacent equal runs merged.
    struct Run {
        size_t location;
        size_t length;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };
    const std::vector<Run>& runs() const { return runs_; }

    AttributedString substring(size_t location, size_t length) const;

    bool operator==(const AttributedString& other) const {
        return text_ == other.text_ && runs_ == other.runs_;
    }

    static std::u16string toUtf16(std::string_view utf8);
    static std::string toUtf8(std::u16string_view utf16);
    // toUtf16 appended to `out`.
    static void appendUtf16(std::u16string& out, std::string_view utf8);

private:
    // The end of [location, location + length) within the text, without wrapping round for huge lengths.
    size_t clampedEnd(size_t location, size_t length) const {
        return location >= text_.size() ? text_.size() : location + std::min(length, text_.size() - location);
    }
    void appendRun(size_t length, const TextAttributes& attrs);
    void normalize();

    std::u16string text_;
    std::vector<Run> runs_;
};

template <class Fn> void AttributedString::modifyAttributes(size_t location, size_t length, Fn fn) {
    size_t end = clampedEnd(location, length);
    if (location >= end)
        return;
    std::vector<Run> out;
    for (const auto& run : runs_) {
        size_t rs = run.location, re = run.location + run.length;
        if (re <= location || rs >= end) {
            out.push_back(run);
            continue;
        }
        if (rs < location)
            out.push_back({rs, location - rs, run.attributes});
        TextAttributes changed = run.attributes;
        fn(changed);
        size_t ms = std::max(rs, location), me = std::min(re, end);
        out.push_back({ms, me - ms, changed});
        if (re > end)
            out.push_back({end, re - end, run.attributes});
    }
    runs_ = std::move(out);
    normalize();
}

} // namespace tavrine
