/*
 * Holds the program's XML property list reader against libplist. binaryFromXml turns XML into a
 * binary list, which libplist reads back and prints, so both readings can be compared as text.
 * Whole archives also go through decodeArchive, to show that the XML form gives the same contents
 * as the binary one. The remaining tests check the refusals: the reason given for malformed text
 * and the limit on the number of items.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"
#include "document/RawArchive.h"
#include "document/XmlPlistConversion.h"

namespace tavrine {
namespace {

using testing::RawArchive;

// A property list as libplist writes it in XML, so that two readings can be compared as text.
std::string asXml(plist_t p) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(p, &xml, &length);
    // When libplist writes nothing the pointer stays null, and building a string from it must be
    // avoided.
    std::string out = xml ? std::string(xml, length) : "";
    plist_to_xml_free(xml);
    // The node is used up here, so callers hand it over and must not touch it afterwards.
    plist_free(p);
    return out;
}

std::string libplistReading(const std::string& xml) {
    plist_t p = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &p);
    return p ? asXml(p) : "(unreadable)";
}

// A refusal comes back as "(refused) " and the reason, so one string carries either result and the
// refusal test can look for that prefix. The limits are the defaults.
std::string ourReading(const std::string& xml) {
    std::string reason;
    const std::optional<std::string> binary = binaryFromXml(xml, PlistLimits{}, reason);
    if (!binary)
        return "(refused) " + reason;
    plist_t p = nullptr;
    plist_from_bin(binary->data(), static_cast<uint32_t>(binary->size()), &p);
    return p ? asXml(p) : "(unreadable)";
}

std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
           "1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// No expected values are written out: libplist's reading of the same text is the measure. The
// bodies include both ends of the signed 64-bit range, spaces round a number, base 64 broken over
// lines, character references, CDATA and comments.
TEST(XmlPlistReader, ReadsEveryElementAsLibplistDoes) {
    const std::string bodies[] = {
        "<dict><key>a</key><string>plain</string><key>b</key><string/><key>c</key><string></string></dict>",
        "<array><integer>0</integer><integer>-7</integer><integer>9223372036854775807</integer>"
        "<integer>-9223372036854775808</integer><integer> 42 </integer></array>",
        "<array><real>1.5</real><real>-0.25</real><real>1e300</real><real>3</real></array>",
        "<array><true/><false/><true></true></array>",
        "<array><date>2001-01-01T00:00:00Z</date><date>2025-03-14T09:30:15Z</date>"
        "<date>1970-01-01T00:00:00Z</date></array>",
        "<array><data>SGVsbG8sIHdvcmxkIQ==</data><data>\n  AAEC\n  AwQ=\n</data><data></data></array>",
        "<dict><key>x&amp;y</key><string>&lt;Tom &amp; Jerry&gt; &quot;&apos; "
        "&#233;&#x1F512;</string></dict>",
        "<array><string>Chase \xE2\x80\x94 \xF0\x9F\x94\x92 night</string><string><![CDATA[<raw> & "
        "]]>text</string>"
        "</array>",
        "<!-- before --><dict>\n\t<!-- a comment "
        "--><key>k</key>\n\t<array>\n\t\t<dict/>\n\t\t<array/>\n\t</array>"
        "</dict><!-- after -->",
    };
    for (const std::string& body : bodies)
        EXPECT_EQ(ourReading(plistOf(body)), libplistReading(plistOf(body))) << body;
}

TEST(XmlPlistReader, AnArchiveReadsTheSameInXmlAndInBinary) {
    // The module name differs from the builder's default, and the archive must be accepted all the
    // same.
    RawArchive a("SomeModule.ArraysToSaveLoad");
    // Comes first, because the set() calls below replace some of these empty lists.
    a.requiredKeysEmpty();
    const ArchiveContents sample = testing::sampleContents();
    a.set("fileArray", a.rows(sample.fileArray));
    // Mixes mutable and plain classes in one row, so both kinds have to be read in either form.
    a.set("teamArray", a.array({a.array({a.mutableString("Ann"), a.str("Editor")}, "NSMutableArray")}));
    a.set("hasCstmOrderArr", a.array({a.flag(true), a.flag(false)}));
    a.set("whichOrderArr", a.array({a.num(2), a.num(1)}));
    // Here the number stands in the root itself, while the numbers in whichOrderArr are reached
    // through UIDs.
    a.setRaw("ovrDbSsns", plist_new_uint(2));
    const ArchiveReadResult xml = decodeArchive(a.xml());
    const ArchiveReadResult binary = decodeArchive(a.binary());
    ASSERT_TRUE(xml.contents) << xml.reason;
    ASSERT_TRUE(binary.contents) << binary.reason;
    EXPECT_TRUE(*xml.contents == *binary.contents);
    // Two readings that had both lost a field would still be equal, so two fields are also checked
    // against known values.
    EXPECT_EQ(xml.contents->fileArray, sample.fileArray);
    EXPECT_EQ(xml.contents->ovrDbSsns, 2);
}

TEST(XmlPlistReader, AByteOrderMarkAndLeadingWhiteSpaceAreSkipped) {
    RawArchive a;
    a.requiredKeysEmpty();
    a.set("teamArray", a.rows({{"Ann", "Editor"}}));
    const std::string xml = a.xml();
    const ArchiveReadResult plain = decodeArchive(xml);
    ASSERT_TRUE(plain.contents) << plain.reason;
    // The prefixes are a byte order mark alone, a mark followed by white space, and white space
    // alone. Each must give the same contents as the unprefixed text.
    for (const std::string& prefix :
         {std::string("\xEF\xBB\xBF"), std::string("\xEF\xBB\xBF\n  \r\n"), std::string(" \n")}) {
        const ArchiveReadResult r = decodeArchive(prefix + xml);
        ASSERT_TRUE(r.contents) << r.reason;
        EXPECT_TRUE(*r.contents == *plain.contents);
    }
}

TEST(XmlPlistReader, TextThatIsNotAPropertyListIsRefusedWithWhereItWentWrong) {
    struct Case {
        const char* body;
        // A fragment to be found anywhere in the message, not the whole of it.
        const char* reason;
    };
    // The wrapper adds </plist> after each body. In the first case the <dict> is still open at
    // that point, so it is </plist> that gets reported. The integer 18446744073709551616 is 2 to
    // the 64th, one more than an unsigned 64-bit number can hold.
    const Case cases[] = {
        {"<dict><key>a</key>", "</plist> closes no element of its name"},
        {"<array><string>x</array>", "<string> holds an element"},
        {"<array></dict>", "</dict> closes no element of its name"},
        {"<dict><string>x</string></dict>", "a value has no <key>"},
        {"<dict><key>a</key></dict>", "a <key> has no value"},
        {"<array><key>a</key></array>", "a <key> stands where a value belongs"},
        {"<array>loose text</array>", "text stands where an element belongs"},
        {"<string>&nbsp;</string>", "the entity reference \"&nbsp;\" is refused"},
        {"<string>&xxe;</string>", "the entity reference \"&xxe;\" is refused"},
        {"<string>&#0;</string>", "is not known"},
        {"<string>&;</string>", "the entity reference \"&;\" is refused"},
        {"<string>&#;</string>", "is not known"},
        {"<integer>12x</integer>", "an <integer> is not a whole number"},
        {"<integer>18446744073709551616</integer>", "an <integer> is not a whole number"},
        {"<real>fast</real>", "a <real> is not a number"},
        {"<date>yesterday</date>", "a <date> is not a date"},
        {"<data>*</data>", "a <data> is not in base 64"},
        {"<set/>", "<set> is not an element of a property list"},
        // Bytes that are not UTF-8 are shown escaped, not as replacement glyphs; UTF-8 as it stands.
        {"<keyU\xFF\xFE\x80/>", "<keyU\\xFF\\xFE\\x80> is not an element of a property list"},
        {"<cl\xC3\xA9/>", "<cl\xC3\xA9> is not an element of a property list"},
        {"<array></dict\xE2\x80>", "</dict\\xE2\\x80> closes no element of its name"},
        {"<string>&n\xE9;</string>", "the entity reference \"&n\\xE9;\" is refused"},
        {"<string>&#\xFF;</string>", "the character reference \"&#\\xFF;\" is not known"},
        {"<string>a</string><string>b</string>", "<plist> holds more than one value"},
        {"", "</plist> closes no element of its name"},
    };
    for (const Case& c : cases) {
        const std::string result = ourReading(plistOf(c.body));
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with these words.
        EXPECT_EQ(result.rfind("(refused) The file is not a readable property list: ", 0), 0u) << c.body;
        EXPECT_NE(result.find(c.reason), std::string::npos) << c.body << ": " << result;
        EXPECT_NE(result.find("(line 3)"), std::string::npos) << c.body << ": " << result;
    }
    // These three texts skip plistOf because the fault lies in the outer <plist> itself or in what
    // follows it.
    EXPECT_NE(ourReading("<plist><array/></plist> trailing").find("text follows the property list"),
              std::string::npos);
    EXPECT_NE(ourReading("<array/>").find("it has no <plist> element"), std::string::npos);
    EXPECT_NE(ourReading("<plist><array>").find("the text ends before the property list does"),
              std::string::npos);
}

TEST(XmlPlistReader, ObjectsBeyondTheLimitAreRefusedWhileReading) {
    std::string body = "<array>";
    for (int i = 0; i < 100; ++i)
        body += "<string>x</string>";
    body += "</array>";
    PlistLimits limits;
    // The array counts as an item along with its 100 strings, 101 in all, so 50 is passed while
    // the strings are still being read.
    limits.maxExpandedNodes = 50;
    std::string reason;
    EXPECT_FALSE(binaryFromXml(plistOf(body), limits, reason));
    EXPECT_EQ(reason, "The document is too large to open: it holds more than 50 items (texts, numbers and "
                      "lists, counted wherever they repeat).");
    // Exactly as many as the text holds: the limit itself is still allowed.
    limits.maxExpandedNodes = 101;
    EXPECT_TRUE(binaryFromXml(plistOf(body), limits, reason)) << reason;
}

} // namespace
} // namespace tavrine
