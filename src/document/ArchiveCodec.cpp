/*
 * Turns a document into the bytes of its file and decides whether a document is too large to be
 * opened, both before saving and when reading. `encodeDocument` first counts what the contents
 * expand to, then has `encodeArchive` build the file and checks the result against the limits
 * again. `expansionRefusal` puts the counts of a reader through the same limit check, so both
 * directions give the same reasons. `expansionOf` counts without writing anything, so a change to
 * how `encodeArchive` shapes a list needs the matching change there.
 */
#include "document/ArchiveCodec.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "document/ArchiveCodecParts.h"
#include "document/BinaryPlistFormat.h"
#include "document/SizeTexts.h"
#include "document/Utf8Text.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/TextNumbers.h"

namespace tavrine {

namespace k = archivekey;

namespace {

// How a part of the document is named in messages to the user; `plural` tells the caller which
// verb form fits the words.
struct UserWords {
    std::string_view key;
    const char* words;
    bool plural;
};

constexpr bool Plural = true, Singular = false;
constexpr UserWords KeyWords[] = {
    {k::FileArray, "the cue list", Singular},
    {k::TeamArray, "the team list", Singular},
    {k::AllQsTsksArray, "the task list", Singular},
    {k::MstrGlblTaskArray, "the global task list", Singular},
    {k::JustTsksArray, "the task names", Plural},
    {k::MvInstArray, "the instrument list", Singular},
    {k::MainArraysArr, "the recording sessions", Plural},
    {k::CstmArraysArr, "the sessions\u2019 custom cue orders", Plural},
    {k::HasCstmOrderArr, "the custom-order marks of the sessions", Plural},
    {k::FlatCstmHdrArrays, "the custom-order headings of the sessions", Plural},
    {k::SsnNmeArray, "the session names", Plural},
    {k::WhichOrderArr, "the cue orders of the sessions", Plural},
    {k::OvrDbSsns, "the number of overdub sessions", Singular},
    {k::QsEvntsArraysArray, "the timing notes", Plural},
    {k::PickupEvents, "the pickup bars", Plural},
    {k::IsTripletMeterCues, "the triplet-meter marks", Plural},
    {k::TnVersionEvents, "the timing-notes versions", Plural},
    {k::TnVersionInfo, "the details of the timing-notes versions", Plural},
    {k::ActiveTnVersion, "the live timing-notes versions", Plural},
    {k::TnVersionNames, "the names of the timing-notes versions", Plural},
};

const UserWords* userWordsOf(std::string_view key) {
    for (const UserWords& w : KeyWords)
        if (w.key == key)
            return &w;
    return nullptr;
}

} // namespace

// An unknown key gets general words rather than null, so the result can go straight into a
// sentence; `userWordsArePlural` answers false for it, which fits those words.
const char* archivekey::userWordsFor(std::string_view key) {
    const UserWords* w = userWordsOf(key);
    return w ? w->words : "a part of the document";
}

bool archivekey::userWordsArePlural(std::string_view key) {
    const UserWords* w = userWordsOf(key);
    return w && w->plural;
}

// Only a leading ASCII letter changes, whatever the locale: "the cue list" becomes "The cue list",
// while an empty text or one starting with a digit or a multi-byte character comes back as it was.
std::string archivecodec::capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

namespace {

// ---- encoding ----

void encodePickups(KeyedArchiveWriter& w, const std::map<int, TnEventRow>& pickups) {
    std::vector<Uid> rows;
    rows.reserve(pickups.size());
    for (const auto& [cue, row] : pickups) {
        // Always the ten cells of an event row, so that reading takes the row back.
        std::vector<Uid> cells{w.text(text::integer(cue))};
        // Missing cells are written as empty texts and surplus ones are dropped: a row of 7 cells
        // gains three, a row of 12 loses its last two.
        for (size_t i = 0; i < tn::CellCount; ++i)
            cells.push_back(w.text(i < row.size() ? row[i] : std::string()));
        rows.push_back(w.array(cells));
    }
    w.setObject(k::PickupEvents, w.array(rows));
}

// Each entry becomes a row of two texts, so cue 12 with the flag set is written as "12", "true".
// An empty map still writes an empty list under its key.
void encodeTriplets(KeyedArchiveWriter& w, const std::map<int, bool>& triplets) {
    std::vector<Uid> rows;
    rows.reserve(triplets.size());
    for (const auto& [cue, flag] : triplets)
        rows.push_back(w.array({w.text(text::integer(cue)), w.text(flag ? "true" : "false")}));
    w.setObject(k::IsTripletMeterCues, w.array(rows));
}

// A missing value is written as a null under its key, which keeps it distinct from a list that is
// present but empty.
template <class T>
void encodeOptional(KeyedArchiveWriter& w, const char* key, const std::optional<T>& value) {
    if (value)
        w.setObject(key, w.value(*value));
    else
        w.setNull(key);
}

// How many texts and numbers, and how many lists, a value holds.
struct Tally {
    size_t values = 0;
    size_t lists = 0;
};
[[maybe_unused]] void tally(Tally& t, const std::string&) {
    ++t.values;
}
[[maybe_unused]] void tally(Tally& t, int64_t) {
    ++t.values;
}
// Lists of texts are added in one step, deeper ones by recursion. For {{"a", "b"}, {"c"}} the
// outer list and the two inner ones give 3 lists, and the texts give 3 values.
template <class T> void tally(Tally& t, const std::vector<T>& list) {
    ++t.lists;
    if constexpr (std::is_same_v<T, std::string>)
        t.values += list.size();
    else
        for (const T& element : list)
            tally(t, element);
}

// An estimate for the writer's `reserve` and nothing else: several lists, the team and the session
// names among them, are not counted. The size limits use `expansionOf` instead.
Tally tallyOf(const ArchiveSource& s) {
    Tally t;
    tally(t, s.fileArray);
    tally(t, s.allQsTsksArray);
    tally(t, s.mainArraysArr);
    tally(t, s.cstmArraysArr);
    tally(t, s.qsEvntsArraysArray);
    tally(t, s.tnVersionEvents);
    t.values += (s.pickupEvents.size() + 1) * pickuprow::CellCount;
    t.lists += s.pickupEvents.size() + s.isTripletMeterCues.size();
    return t;
}

// What the reader counts for each value of a written file (KeyedArchiveReader::expansion): a list is
// one value and one per member, a text or number one value; a text's stored bytes are one per
// character when it is ASCII, else two per UTF-16 unit, as the writer stores it.
void expand(Expansion& e, const std::string& text) {
    e.values += 1;
    bool ascii = true;
    for (char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // One character outside ASCII changes the count for the whole text: "Cafe" counts 4 bytes,
    // while "Café" has four UTF-16 units and counts 8.
    e.textBytes += ascii ? text.size() : 2 * utf16Of(text).size();
}
[[maybe_unused]] void expand(Expansion& e, int64_t) {
    e.values += 1;
}
void expand(Expansion& e, const std::vector<bool>& flags) {
    // One for the list, then two for each flag, as a member and as a value of its own: three flags
    // make 7.
    e.values += 1 + 2 * flags.size();
}
template <class T> void expand(Expansion& e, const std::vector<T>& list) {
    // Members are counted here and their own values by the calls below, so a list of "a" and "b"
    // comes to 1 + 2 + 2 = 5 values and 2 text bytes.
    e.values += 1 + list.size();
    for (const T& element : list)
        expand(e, element);
}
template <class T> void expand(Expansion& e, const std::optional<T>& value) {
    if (value)
        expand(e, *value);
}

// Reads the reference width from the trailer at the end of the file. Data too short to hold a
// trailer gives 1. The cast to unsigned keeps a byte of 128 or more from turning into a huge
// number through sign extension.
uint64_t referenceWidthOf(std::string_view binaryPlist) {
    if (binaryPlist.size() < bplist::TrailerSize)
        return 1;
    return static_cast<unsigned char>(
        binaryPlist[binaryPlist.size() - bplist::TrailerSize + bplist::TrailerRefWidth]);
}

// Why a document expanding to `e` is more than reading accepts, or nullopt. `allowed` is the number of
// values its file may stand for (ArchiveLimits::valueAllowance), when that is below the document limit.
std::optional<std::string> expansionLimitText(const Expansion& e, const ArchiveLimits& limits,
                                              uint64_t fileBytes = 0, uint64_t referenceWidth = 0) {
    // A `fileBytes` of 0 means that no file exists yet, so only the document limit applies. With a
    // file, the allowance depends on its size and reference width.
    const uint64_t allowed =
        fileBytes == 0 ? limits.maxDecodedValues : limits.valueAllowance(fileBytes, referenceWidth);
    // A count equal to the limit passes. Values are tested before texts, so a document over both
    // limits is refused for its values alone.
    if (e.values > allowed) {
        const std::string items = "it holds " + countText(e.values) + " " + ItemsCounted + "; ";
        // With the lower allowance in force, the message gives the file's size, because the same
        // contents might be accepted in a larger file.
        if (allowed < limits.maxDecodedValues)
            return items + "a file of " + sizeText(fileBytes) + " can hold at most " + countText(allowed) +
                   ", as its lists share their members too often.";
        return items + "a document can hold at most " + countText(limits.maxDecodedValues) + ".";
    }
    if (e.textBytes > limits.maxDecodedTextBytes) {
        const auto [text, most] = distinctSizeTexts(e.textBytes, limits.maxDecodedTextBytes);
        return "its texts come to " + text + ", counted wherever they repeat; a document can hold at most " +
               most + ".";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> archivecodec::expansionRefusal(KeyedArchiveReader& reader,
                                                          const ArchiveLimits& limits, uint64_t fileBytes,
                                                          uint64_t referenceWidth) {
    Expansion total;
    const char* largest = nullptr;
    uint64_t largestValues = 0;
    for (const char* key : k::All) {
        const Expansion e = reader.expansion(key);
        total.values += e.values;
        total.textBytes += e.textBytes;
        // The first key is taken even when it counts nothing, so `largest` is set once the loop
        // has seen a key. On a tie the earlier key stays.
        if (!largest || e.values > largestValues) {
            largest = key;
            largestValues = e.values;
        }
    }
    const std::optional<std::string> over = expansionLimitText(total, limits, fileBytes, referenceWidth);
    if (!over)
        return std::nullopt;
    std::string reason = "The document is too large to open: " + *over;
    // A part is named only when it exceeds the reader's value limit by itself; when several
    // moderate parts add up to too much, none is singled out.
    if (largestValues > reader.limits().maxDecodedValues) {
        // Relies on the limit text ending in a full stop: "... at most 10." becomes "... at most
        // 10; 12 of them are in the cue list."
        reason.back() = ';';
        reason += " " + countText(largestValues) + " of them are in " + k::userWordsFor(largest) + ".";
    }
    return reason;
}

// Timing-notes lists that are absent become empty ones, so encoding the result writes an empty
// list where there was none. The empty lists are static so that references to them stay valid
// after the return. The initialiser goes by position and must follow the member order of
// `ArchiveSource`.
ArchiveSource sourceOf(const ArchiveContents& c) {
    static const TextRowLists noCues;
    static const TextRowListLists noVersionEvents;
    static const TextRowLists noVersionInfo;
    static const Texts noActive;
    static const TextRows noNames;
    return ArchiveSource{
        c.fileArray,
        c.teamArray,
        c.allQsTsksArray,
        c.mstrGlblTaskArray,
        c.justTsksArray,
        c.mvInstArray,
        c.mainArraysArr,
        c.cstmArraysArr,
        c.hasCstmOrderArr,
        c.flatCstmHdrArrays,
        c.ssnNmeArray,
        c.whichOrderArr,
        c.ovrDbSsns,
        c.qsEvntsArraysArray ? *c.qsEvntsArraysArray : noCues,
        c.pickupEvents,
        c.isTripletMeterCues,
        c.tnVersionEvents ? *c.tnVersionEvents : noVersionEvents,
        c.tnVersionInfo ? *c.tnVersionInfo : noVersionInfo,
        c.activeTnVersion ? *c.activeTnVersion : noActive,
        c.tnVersionNames ? *c.tnVersionNames : noNames,
    };
}

std::optional<std::string> encodeArchive(const ArchiveSource& s) {
    KeyedArchiveWriter w(ArchiveRootClassWritten);
    const Tally t = tallyOf(s);
    // Done before the first object is added, since reserving only helps ahead of the growth.
    w.reserve(t.values, t.lists);
    w.setObject(k::FileArray, w.value(s.fileArray));
    w.setObject(k::TeamArray, w.value(s.teamArray));
    w.setObject(k::AllQsTsksArray, w.value(s.allQsTsksArray));
    w.setObject(k::MstrGlblTaskArray, w.value(s.mstrGlblTaskArray));
    w.setObject(k::JustTsksArray, w.value(s.justTsksArray));
    w.setObject(k::MvInstArray, w.value(s.mvInstArray));
    w.setObject(k::MainArraysArr, w.value(s.mainArraysArr));
    w.setObject(k::CstmArraysArr, w.value(s.cstmArraysArr));
    encodeOptional(w, k::HasCstmOrderArr, s.hasCstmOrderArr);
    encodeOptional(w, k::FlatCstmHdrArrays, s.flatCstmHdrArrays);
    w.setObject(k::SsnNmeArray, w.value(s.ssnNmeArray));
    w.setObject(k::WhichOrderArr, w.value(s.whichOrderArr));
    w.setInteger(k::OvrDbSsns, s.ovrDbSsns);
    w.setObject(k::QsEvntsArraysArray, w.value(s.qsEvntsArraysArray));
    encodePickups(w, s.pickupEvents);
    encodeTriplets(w, s.isTripletMeterCues);
    w.setObject(k::TnVersionEvents, w.value(s.tnVersionEvents));
    w.setObject(k::TnVersionInfo, w.value(s.tnVersionInfo));
    w.setObject(k::ActiveTnVersion, w.value(s.activeTnVersion));
    w.setObject(k::TnVersionNames, w.value(s.tnVersionNames));
    return w.finish();
}

Expansion expansionOf(const ArchiveSource& s) {
    Expansion e;
    expand(e, s.fileArray);
    expand(e, s.teamArray);
    expand(e, s.allQsTsksArray);
    expand(e, s.mstrGlblTaskArray);
    expand(e, s.justTsksArray);
    expand(e, s.mvInstArray);
    expand(e, s.mainArraysArr);
    expand(e, s.cstmArraysArr);
    expand(e, s.hasCstmOrderArr);
    expand(e, s.flatCstmHdrArrays);
    expand(e, s.ssnNmeArray);
    expand(e, s.whichOrderArr);
    expand(e, s.qsEvntsArraysArray);
    // Pickup rows: a list of the cue's index and the ten cells of its row; triplet rows of two texts.
    e.values += 1 + s.pickupEvents.size();
    // Mirrors `encodePickups`, including the padding: a row shorter than the full cell count is
    // counted with empty texts, each of them one value and no text bytes.
    for (const auto& [cue, row] : s.pickupEvents) {
        e.values += 1 + pickuprow::CellCount;
        expand(e, text::integer(cue));
        for (size_t i = 0; i < tn::CellCount; ++i)
            expand(e, i < row.size() ? row[i] : std::string());
    }
    e.values += 1 + s.isTripletMeterCues.size();
    // A row comes to 5 values: the list, its two members and the two texts themselves. For cue 12
    // with the flag set, the texts add 2 + 4 = 6 bytes.
    for (const auto& [cue, flag] : s.isTripletMeterCues) {
        e.values += 1 + tripletrow::CellCount;
        expand(e, text::integer(cue));
        expand(e, std::string(flag ? "true" : "false"));
    }
    expand(e, s.tnVersionEvents);
    expand(e, s.tnVersionInfo);
    expand(e, s.activeTnVersion);
    expand(e, s.tnVersionNames);
    return e;
}

ArchiveEncodeResult encodeDocument(const ArchiveSource& source, const ArchiveLimits& limits) {
    ArchiveEncodeResult result;
    const Expansion e = expansionOf(source);
    // Counted first: a document over the value limits is refused without building its file.
    if (auto over = expansionLimitText(e, limits)) {
        result.reason = "The document is too large to be opened again once saved: " + *over;
        return result;
    }
    std::optional<std::string> bytes = encodeArchive(source);
    // Our lists share no members, so this holds for every file we write; kept so that a change of the
    // writer cannot save a file that opening would refuse.
    if (auto over = expansionLimitText(e, limits, bytes->size(), referenceWidthOf(*bytes))) {
        result.reason = "The document is too large to be opened again once saved: " + *over;
        return result;
    }
    // A separate limit: contents within the value and text limits can still make a file with too
    // many bytes.
    if (bytes->size() > limits.maxBytes) {
        const auto [size, most] = distinctSizeTexts(bytes->size(), limits.maxBytes);
        result.reason = "The document is too large to be opened again once saved: its file would be " + size +
                        "; a document can be at most " + most + ".";
        return result;
    }
    // The bytes are handed over only after the checks have passed, so a result that carries a
    // reason never carries a file.
    result.bytes = std::move(bytes);
    return result;
}

// A file of exactly `limit` bytes is accepted; nullopt means that there is nothing to refuse.
std::optional<std::string> documentSizeRefusal(uint64_t bytes, uint64_t limit) {
    if (bytes <= limit)
        return std::nullopt;
    return sizeOverLimitText("The file", bytes, "a document", limit);
}

} // namespace tavrine
