/*
 * Turns an XML property list into the binary form in one forward pass, without building a tree of
 * the document. `document` checks the frame around the top value, and `value` loops over the tags
 * inside it. Scalars go to the binary writer as they are read, while a list or dictionary waits on
 * `stack_` until its closing tag, when the references to its members are known. All steps share
 * the cursor `pos_`, and a step that fails returns false with the reason kept in `reason_`.
 */
#include "document/XmlPlistConversion.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <vector>

#include "document/BinaryPlistWriter.h"
#include "document/SizeTexts.h"
#include "document/XmlPlistValues.h"
#include "platform/TextNumbers.h"
#include "platform/Utf8.h"

namespace tavrine {

namespace {

using Ref = BinaryPlistWriter::Ref;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view SpelledUidKey = "CF$UID";
// The keys every archived object repeats are written once each; any other key is written where it
// stands (a dictionary of a million distinct keys must cost no table of a million entries).
constexpr std::string_view SharedKeys[] = {"$class",   "NS.objects", "NS.string",
                                           "$classes", "$classname", "CF$UID"};

// `name` is a view into the source text, so it stays valid while `text_` is overwritten.
// Attributes are skipped and not kept.
struct Tag {
    std::string_view name;
    bool closing = false;
    bool empty = false; // <name/>
};

// A list or dictionary whose members are still being read.
struct Container {
    bool dict = false;
    std::vector<Ref> members; // a list's members, a dictionary's values
    // Runs ahead of `members` by one at most: equal sizes mean a key may come next, one key more
    // means its value is due.
    std::vector<Ref> keys;
    bool firstKeyIsUid = false;  // a dictionary whose first key is "CF$UID" ...
    std::optional<uint64_t> uid; // ... and whose value for it is a whole number
};

// Serves a single `read`, since the cursor, the counter and the output are not reset. It holds the
// XML as a view and the limits by reference, so both must outlive it.
class XmlPlistReader {
public:
    XmlPlistReader(std::string_view xml, const PlistLimits& limits, const char* unlessDictionary)
        : s_(xml), limits_(limits), unlessDictionary_(unlessDictionary) {
        // The binary form is smaller than the text, and its smallest object ("<true/>") takes seven
        // characters: room reserved once, so the output is never copied as it grows. Memory not
        // written to is never made resident.
        out_.reserve(xml.size() / 7 + 16, xml.size() + 64);
    }

    std::optional<std::string> read(std::string& reason);

private:
    bool document(Ref& top);
    bool value(Ref& result);
    bool openTag(const Tag& tag, Ref& made, bool& have);
    bool closeTag(const Tag& tag, Ref& made);
    bool key(const Tag& tag);
    bool add(Ref made);
    bool scalar(const Tag& tag, Ref& made);
    bool number(const Tag& tag, Ref& made);
    bool spelledUid(Ref& made);

    bool tag(Tag& t);
    bool text(const Tag& open, std::string& out);
    bool entity(std::string& out);
    bool skipMisc();
    bool skipDoctype();
    bool topIsDictionary();
    // `pos_` must not pass the end of the text, or `compare` throws. Close to the end it compares
    // the shorter rest, which simply does not match.
    bool startsWith(std::string_view prefix) const { return s_.compare(pos_, prefix.size(), prefix) == 0; }
    void skipSpace() {
        while (pos_ < s_.size() && xmlplist::isSpace(s_[pos_]))
            ++pos_;
    }
    bool counted();

    bool unreadable(std::string_view what);
    // Keeps the first reason, so a more general refusal further up cannot replace it. It returns
    // false so that a caller can pass the failure on in one statement.
    bool refuse(std::string reason) {
        if (reason_.empty())
            reason_ = std::move(reason);
        return false;
    }

    std::string_view s_;
    size_t pos_ = 0;
    const PlistLimits& limits_;
    const char* unlessDictionary_;
    BinaryPlistWriter out_;
    uint64_t objects_ = 0;
    std::vector<Container> stack_;
    // Has the same order as `SharedKeys`; an entry is filled when its key is first met.
    std::optional<Ref> sharedKeyRefs_[std::size(SharedKeys)];
    std::optional<uint64_t> lastWhole_; // the value of the scalar just read when it was a whole number >= 0
    // One buffer reused by keys and scalars; its content lasts only until the next call of `text`
    // on it.
    std::string text_;
    std::string reason_;
};

bool XmlPlistReader::unreadable(std::string_view what) {
    const size_t at = std::min(pos_, s_.size());
    const size_t line = 1 + static_cast<size_t>(std::count(s_.begin(), s_.begin() + at, '\n'));
    return refuse("The file is not a readable property list: " + std::string(what) + " (line " +
                  std::to_string(line) + ").");
}

bool XmlPlistReader::counted() {
    // The limit itself is still allowed: with a limit of 3, the third call passes and the fourth
    // refuses.
    if (++objects_ > limits_.maxExpandedNodes)
        return refuse(moreItemsThanText(limits_.maxExpandedNodes));
    return true;
}

// White space, comments and processing instructions.
bool XmlPlistReader::skipMisc() {
    for (;;) {
        skipSpace();
        if (startsWith("<!--")) {
            // The search starts behind the opening mark, so that the dashes of "<!-->" cannot
            // serve as the closing mark too.
            const size_t end = s_.find("-->", pos_ + 4);
            if (end == std::string_view::npos)
                return unreadable("a comment is not closed");
            pos_ = end + 3;
        } else if (startsWith("<?")) {
            const size_t end = s_.find("?>", pos_ + 2);
            if (end == std::string_view::npos)
                return unreadable("a processing instruction is not closed");
            pos_ = end + 2;
        } else {
            return true;
        }
    }
}

// <!DOCTYPE plist ...>, with an internal subset in brackets if there is one.
bool XmlPlistReader::skipDoctype() {
    size_t end = s_.find_first_of("[>", pos_);
    // A bracket before the first ">" opens an internal subset, whose declarations contain ">"
    // themselves. The search therefore goes to "]" first and takes the ">" after it.
    if (end != std::string_view::npos && s_[end] == '[') {
        end = s_.find(']', end);
        end = end == std::string_view::npos ? end : s_.find('>', end);
    }
    if (end == std::string_view::npos)
        return unreadable("the document type is not closed");
    pos_ = end + 1;
    return true;
}

// Reads one tag from its "<" and leaves the cursor just behind its ">". The caller has to skip
// white space and comments first, as any other character here is refused.
bool XmlPlistReader::tag(Tag& t) {
    if (pos_ >= s_.size())
        return unreadable("the text ends before the property list does");
    if (s_[pos_] != '<')
        return unreadable("text stands where an element belongs");
    ++pos_;
    t.closing = pos_ < s_.size() && s_[pos_] == '/';
    if (t.closing)
        ++pos_;
    const size_t start = pos_;
    while (pos_ < s_.size() && !xmlplist::isSpace(s_[pos_]) && s_[pos_] != '/' && s_[pos_] != '>')
        ++pos_;
    t.name = s_.substr(start, pos_ - start);
    char quote = 0;
    // A ">" inside a quoted attribute value does not end the tag, so the open quote is tracked
    // until the same quote character returns.
    for (; pos_ < s_.size(); ++pos_) {
        const char c = s_[pos_];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (t.name.empty() || pos_ >= s_.size())
        return unreadable("an element's tag is broken");
    // The cursor is on ">", so the character before it decides; "<true/>" and "<true />" both
    // count as empty.
    t.empty = !t.closing && s_[pos_ - 1] == '/';
    ++pos_;
    return true;
}

// Starts with the cursor on "&" and leaves it behind the ";". The distance limit keeps a stray "&"
// from pairing with a semicolon far away and putting a long stretch of text in the message.
bool XmlPlistReader::entity(std::string& out) {
    const size_t end = s_.find(';', pos_);
    if (end == std::string_view::npos || end - pos_ > 12)
        return unreadable("a character reference is broken");
    const std::string_view name = s_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    static constexpr std::pair<std::string_view, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entityName, c] : named)
        if (name == entityName) {
            out += c;
            return true;
        }
    // An entity of the file's own (such as one a document type declares) is never expanded.
    if (name.empty() || name[0] != '#')
        return unreadable("the entity reference \"&" + escapedUtf8(name) + ";\" is refused");
    uint32_t cp = 0;
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    // For "&#x41;" the digits are "41" in base 16, which gives 65, an "A". The parse has to use up
    // every digit, and zero, surrogates and values above 0x10FFFF are refused because they cannot
    // stand as characters in the text.
    const std::string_view digits = name.substr(hex ? 2 : 1);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() ||
        cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return unreadable("the character reference \"&" + escapedUtf8(name) + ";\" is not known");
    appendUtf8(out, cp);
    return true;
}

// The content of `open` up to its closing tag: text, character references, CDATA sections, comments.
bool XmlPlistReader::text(const Tag& open, std::string& out) {
    out.clear();
    if (open.empty)
        return true;
    for (;;) {
        // Copies the run up to the next "<" or "&" in one piece. The "&" is looked for only in
        // front of the "<", so for "a&lt;b</string>" the runs are "a" and then "b", with the
        // entity decoded between them.
        const char* from = s_.data() + pos_;
        const char* lt = static_cast<const char*>(std::memchr(from, '<', s_.size() - pos_));
        const size_t span = lt ? static_cast<size_t>(lt - from) : s_.size() - pos_;
        const char* amp = static_cast<const char*>(std::memchr(from, '&', span));
        const size_t next = pos_ + (amp ? static_cast<size_t>(amp - from) : span);
        out.append(from, next - pos_);
        pos_ = next;
        if (pos_ >= s_.size())
            return unreadable("<" + escapedUtf8(open.name) + "> is not closed");
        if (s_[pos_] == '&') {
            if (!entity(out))
                return false;
        } else if (startsWith("<![CDATA[")) {
            // The content of a CDATA section is copied as it stands, so "&amp;" in it remains five
            // characters. The 9 is the length of the opening mark.
            const size_t end = s_.find("]]>", pos_ + 9);
            if (end == std::string_view::npos)
                return unreadable("a CDATA section is not closed");
            out.append(s_.data() + pos_ + 9, end - pos_ - 9);
            pos_ = end + 3;
        } else if (startsWith("<!--")) {
            const size_t end = s_.find("-->", pos_ + 4);
            if (end == std::string_view::npos)
                return unreadable("a comment is not closed");
            pos_ = end + 3;
        } else {
            // Whatever else begins with "<" must be the matching closing tag, which is how a
            // scalar or key with an element inside it is refused.
            Tag close;
            if (!tag(close))
                return false;
            if (!close.closing || close.name != open.name)
                return unreadable("<" + escapedUtf8(open.name) + "> holds an element");
            return true;
        }
    }
}

bool XmlPlistReader::number(const Tag& t, Ref& made) {
    if (!text(t, text_))
        return false;
    std::string_view n = text::trimmed(text_, xmlplist::space);
    if (t.name == "real") {
        // `from_chars` does not accept a leading plus sign, so it is taken off first.
        if (!n.empty() && n.front() == '+')
            n.remove_prefix(1);
        double value = 0;
        const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), value);
        if (n.empty() || error != std::errc() || end != n.data() + n.size())
            return unreadable("a <real> is not a number");
        made = out_.real(value);
        return true;
    }
    const bool negative = !n.empty() && n.front() == '-';
    if (!n.empty() && (n.front() == '-' || n.front() == '+'))
        n.remove_prefix(1);
    // The digits are read unsigned so that both ends of the range fit: up to 2^64 - 1 without a
    // minus sign and down to -2^63 with one. For "-5" the magnitude is 5, and 0 - 5 wraps to the
    // bit pattern that the cast turns into -5. A second sign fails here, as an unsigned parse
    // takes none.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), magnitude);
    if (n.empty() || error != std::errc() || end != n.data() + n.size() ||
        (negative && magnitude > uint64_t{1} << 63))
        return unreadable("an <integer> is not a whole number");
    // Past the largest signed number the bits are kept, as the binary form stores them.
    made = out_.integer(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    // A negative number leaves `lastWhole_` empty, so it can never become a UID.
    if (!negative)
        lastWhole_ = magnitude;
    return true;
}

// Writes one leaf value and counts it. The text of a <string> is kept exactly, while numbers,
// dates and booleans are judged without the white space around them.
bool XmlPlistReader::scalar(const Tag& t, Ref& made) {
    if (t.name == "string") {
        if (!text(t, text_))
            return false;
        made = out_.string(text_);
    } else if (t.name == "integer" || t.name == "real") {
        if (!number(t, made))
            return false;
    } else if (t.name == "true" || t.name == "false") {
        // Reading the content also consumes the closing tag, so "<true></true>" works like
        // "<true/>".
        if (!text(t, text_))
            return false;
        if (!text::trimmed(text_, xmlplist::space).empty())
            return unreadable("<" + escapedUtf8(t.name) + "> holds text");
        made = out_.boolean(t.name == "true");
    } else if (t.name == "date") {
        if (!text(t, text_))
            return false;
        const std::optional<double> seconds = xmlplist::parseDate(text::trimmed(text_, xmlplist::space));
        if (!seconds)
            return unreadable("a <date> is not a date");
        made = out_.date(*seconds);
    } else if (t.name == "data") {
        std::string bytes;
        if (!text(t, text_))
            return false;
        if (!xmlplist::decodeBase64(text_, bytes))
            return unreadable("a <data> is not in base 64");
        made = out_.data(bytes);
    } else {
        return unreadable("<" + escapedUtf8(t.name) + "> is not an element of a property list");
    }
    return counted();
}

// <dict><key>CF$UID</key><integer>N</integer></dict>, the way every reference of an XML archive is
// spelled, read in one step so that its key and number are not written as objects of their own.
bool XmlPlistReader::spelledUid(Ref& made) {
    // Called with the cursor just behind "<dict>". Any departure from the plain spelling, such as
    // a comment or a second key, puts the cursor back here, and the general path reads the
    // dictionary from its first key. Nothing is written before the whole pattern has matched, so a
    // failed try leaves no object behind.
    const size_t start = pos_;
    auto expect = [&](std::string_view part) {
        skipSpace();
        if (!startsWith(part))
            return false;
        pos_ += part.size();
        return true;
    };
    if (expect("<key>CF$UID</key>") && expect("<integer>")) {
        skipSpace();
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(s_.data() + pos_, s_.data() + s_.size(), value);
        // A number that is missing or too large falls through to the rewind, and `number` then
        // reports the error.
        if (error == std::errc() && end != s_.data() + pos_) {
            pos_ = static_cast<size_t>(end - s_.data());
            if (expect("</integer>") && expect("</dict>")) {
                made = out_.uid(value);
                return true;
            }
        }
    }
    pos_ = start;
    return false;
}

bool XmlPlistReader::key(const Tag& t) {
    // Unequal sizes mean the previous key still lacks its value, so two keys in a row are refused
    // here, as is a key in a list or outside any container.
    if (stack_.empty() || !stack_.back().dict || stack_.back().keys.size() != stack_.back().members.size())
        return unreadable("a <key> stands where a value belongs");
    if (!text(t, text_))
        return false;
    Container& c = stack_.back();
    if (c.keys.empty())
        c.firstKeyIsUid = text_ == SpelledUidKey;
    for (size_t i = 0; i < std::size(SharedKeys); ++i)
        if (text_ == SharedKeys[i]) {
            // Only the first use writes and counts the key; later uses push the same reference
            // again.
            if (!sharedKeyRefs_[i]) {
                sharedKeyRefs_[i] = out_.string(text_);
                if (!counted())
                    return false;
            }
            c.keys.push_back(*sharedKeyRefs_[i]);
            return true;
        }
    c.keys.push_back(out_.string(text_));
    return counted();
}

// Needs an open container; `value` returns a top value before it gets here.
bool XmlPlistReader::add(Ref made) {
    Container& c = stack_.back();
    if (c.dict) {
        if (c.keys.size() != c.members.size() + 1)
            return unreadable("a value has no <key>");
        // `lastWhole_` belongs to the value just made, because `value` clears it at every tag.
        // After a string or a nested list it is empty, and the dictionary is then no UID.
        if (c.members.empty() && c.firstKeyIsUid)
            c.uid = lastWhole_;
    }
    c.members.push_back(made);
    return true;
}

// Ends in one of three ways: false on failure, true with `have` set and `made` filled, or true
// with `have` clear when a container was opened whose value comes only with its closing tag.
bool XmlPlistReader::openTag(const Tag& t, Ref& made, bool& have) {
    have = false;
    if (t.name != "dict" && t.name != "array") {
        have = true;
        return scalar(t, made);
    }
    // An empty container is finished at once and never reaches the stack, so it does not count as
    // a level of depth.
    if (t.empty) {
        made = t.name == "dict" ? out_.dict({}, {}) : out_.array({});
        have = true;
        return counted();
    }
    if (t.name == "dict" && spelledUid(made)) {
        have = true;
        return counted();
    }
    // With a limit of 512, the 512th open container is accepted and the 513th refused. UIDs read
    // by `spelledUid` have returned by now and take no level.
    if (stack_.size() >= limits_.maxDepth)
        return refuse(nestsTooDeepText(limits_.maxDepth));
    stack_.push_back(Container{t.name == "dict", {}, {}, false, std::nullopt});
    return true;
}

bool XmlPlistReader::closeTag(const Tag& t, Ref& made) {
    // Only the innermost open container can be closed, which also refuses crossed tags and stray
    // ones such as "</string>".
    if (stack_.empty() || t.name != (stack_.back().dict ? "dict" : "array"))
        return unreadable("</" + escapedUtf8(t.name) + "> closes no element of its name");
    Container& c = stack_.back();
    if (!c.dict) {
        made = out_.array(c.members);
    } else if (c.keys.size() != c.members.size()) {
        return unreadable("a <key> has no value");
    } else if (c.keys.size() == 1 && c.firstKeyIsUid && c.uid) {
        // Reached by UIDs whose spelling `spelledUid` passed over. A "CF$UID" key next to other
        // keys, or with a value that is not a whole number, stays an ordinary dictionary.
        made = out_.uid(*c.uid);
    } else {
        made = out_.dict(c.keys, c.members);
    }
    // `c` refers into the stack and is invalid from here on, so `made` has to be built before.
    stack_.pop_back();
    return counted();
}

// One value, with everything it holds; lists and dictionaries are kept on a stack of their own, so
// that nesting costs no machine stack.
bool XmlPlistReader::value(Ref& result) {
    // For "<array><true/></array>" the first round pushes the list, the second writes the boolean
    // and adds it, and the third closes the list; the stack is then empty and the list is the
    // result.
    for (;;) {
        if (!skipMisc())
            return false;
        Tag t;
        if (!tag(t))
            return false;
        lastWhole_.reset();
        Ref made = 0;
        bool have = true;
        if (t.closing) {
            if (!closeTag(t, made))
                return false;
        } else if (t.name == "key") {
            // A key is stored in its dictionary and is no value itself, so there is nothing to
            // add.
            if (!key(t))
                return false;
            continue;
        } else if (!openTag(t, made, have)) {
            return false;
        }
        if (!have)
            continue;
        if (stack_.empty()) {
            result = made;
            return true;
        }
        if (!add(made))
            return false;
    }
}

// Looks ahead at the top value's tag without reading it: a caller that wants a dictionary is spared
// reading megabytes of anything else.
bool XmlPlistReader::topIsDictionary() {
    // Skipping ahead here loses nothing, since `value` would skip the same white space and
    // comments. If that fails, its own reason is already recorded and outlasts the caller's
    // message.
    if (!skipMisc() || !startsWith("<dict"))
        return false;
    const size_t after = pos_ + std::string_view("<dict").size();
    // The character after the name is checked so that a longer name, such as "<dictionary>", does
    // not pass.
    return after < s_.size() && (s_[after] == '>' || s_[after] == '/' || xmlplist::isSpace(s_[after]));
}

bool XmlPlistReader::document(Ref& top) {
    if (startsWith(ByteOrderMark))
        pos_ += ByteOrderMark.size();
    if (!skipMisc())
        return false;
    if (startsWith("<!DOCTYPE")) {
        if (!skipDoctype() || !skipMisc())
            return false;
    }
    Tag t;
    if (!tag(t))
        return false;
    if (t.closing || t.name != "plist")
        return unreadable("it has no <plist> element");
    if (t.empty)
        return unreadable("the <plist> element is empty");
    if (unlessDictionary_ && !topIsDictionary())
        return refuse(unlessDictionary_);
    // `value` stops after a single value, so the next tag has to be "</plist>"; a second value
    // shows up here as an opening tag.
    if (!value(top) || !skipMisc() || !tag(t))
        return false;
    if (!t.closing || t.name != "plist")
        return unreadable("<plist> holds more than one value");
    if (!skipMisc())
        return false;
    if (pos_ != s_.size())
        return unreadable("text follows the property list");
    return true;
}

std::optional<std::string> XmlPlistReader::read(std::string& reason) {
    Ref top = 0;
    if (!document(top)) {
        reason = reason_;
        return std::nullopt;
    }
    // The output is completed only after the whole text was accepted; on failure the part already
    // written is dropped with the reader.
    return out_.finish(top);
}

} // namespace

// `reason` is set only on failure and is otherwise left as it was. A null `unlessDictionary`
// accepts any kind of top value; otherwise it is the message given when the top value is no
// dictionary.
std::optional<std::string> binaryFromXml(std::string_view xml, const PlistLimits& limits, std::string& reason,
                                         const char* unlessDictionary) {
    XmlPlistReader reader(xml, limits, unlessDictionary);
    return reader.read(reason);
}

} // namespace tavrine
