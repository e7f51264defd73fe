#include "document/ArchiveCodec.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "document/BinaryPlistFormat.h"
#include "document/SiblingJob.h"
#include "document/SizeTexts.h"
#include "document/Utf8Text.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/TextNumbers.h"

namespace tavrine {

namespace k = archivekey;

namespace {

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

const char* archivekey::userWordsFor(std::string_view key) {
    const UserWords* w = userWordsOf(key);
    return w ? w->words : "a part of the document";
}

bool archivekey::userWordsArePlural(std::string_view key) {
    const UserWords* w = userWordsOf(key);
    return w && w->plural;
}

namespace {

// "the team list" as the start of a sentence.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

constexpr int64_t MaxOverdubSessions = 3;
constexpr int64_t CustomOrder = 2; // the highest cue-order code
constexpr const char* DefaultFirstTempo = "120";

// ---- encoding ----

void encodePickups(KeyedArchiveWriter& w, const std::map<int, TnEventRow>& pickups) {
    std::vector<Uid> rows;
    rows.reserve(pickups.size());
    for (const auto& [cue, row] : pickups) {
        // Always the ten cells of an event row, so that reading takes the row back.
        std::vector<Uid> cells{w.text(text::integer(cue))};
        for (size_t i = 0; i < tn::CellCount; ++i)
            cells.push_back(w.text(i < row.size() ? row[i] : std::string()));
        rows.push_back(w.array(cells));
    }
    w.setObject(k::PickupEvents, w.array(rows));
}

void encodeTriplets(KeyedArchiveWriter& w, const std::map<int, bool>& triplets) {
    std::vector<Uid> rows;
    rows.reserve(triplets.size());
    for (const auto& [cue, flag] : triplets)
        rows.push_back(w.array({w.text(text::integer(cue)), w.text(flag ? "true" : "false")}));
    w.setObject(k::IsTripletMeterCues, w.array(rows));
}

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
template <class T> void tally(Tally& t, const std::vector<T>& list) {
    ++t.lists;
    if constexpr (std::is_same_v<T, std::string>)
        t.values += list.size();
    else
        for (const T& element : list)
            tally(t, element);
}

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
    e.textBytes += ascii ? text.size() : 2 * utf16Of(text).size();
}
[[maybe_unused]] void expand(Expansion& e, int64_t) {
    e.values += 1;
}
void expand(Expansion& e, const std::vector<bool>& flags) {
    e.values += 1 + 2 * flags.size();
}
template <class T> void expand(Expansion& e, const std::vector<T>& list) {
    e.values += 1 + list.size();
    for (const T& element : list)
        expand(e, element);
}
template <class T> void expand(Expansion& e, const std::optional<T>& value) {
    if (value)
        expand(e, *value);
}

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
    const uint64_t allowed =
        fileBytes == 0 ? limits.maxDecodedValues : limits.valueAllowance(fileBytes, referenceWidth);
    if (e.values > allowed) {
        const std::string items = "it holds " + countText(e.values) + " " + ItemsCounted + "; ";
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

// Before a value is built: no key and not the whole document may expand beyond the limits. The key that
// expands most is named, so that the user learns where the file went wrong.
std::optional<std::string> expansionRefusal(KeyedArchiveReader& reader, const ArchiveLimits& limits,
                                            uint64_t fileBytes, uint64_t referenceWidth) {
    Expansion total;
    const char* largest = nullptr;
    uint64_t largestValues = 0;
    for (const char* key : k::All) {
        const Expansion e = reader.expansion(key);
        total.values += e.values;
        total.textBytes += e.textBytes;
        if (!largest || e.values > largestValues) {
            largest = key;
            largestValues = e.values;
        }
    }
    const std::optional<std::string> over = expansionLimitText(total, limits, fileBytes, referenceWidth);
    if (!over)
        return std::nullopt;
    std::string reason = "The document is too large to open: " + *over;
    if (largestValues > reader.limits().maxDecodedValues) {
        reason.back() = ';';
        reason += " " + countText(largestValues) + " of them are in " + k::userWordsFor(largest) + ".";
    }
    return reason;
}

// ---- decoding ----

class Decoder {
public:
    explicit Decoder(KeyedArchiveReader& reader) : reader_(reader) {}

    // A required key: missing or of the wrong shape ends the read.
    template <class T> bool required(const char* key, T& out) {
        Decoded<T> d = reader_.decode<T>(key, ArraysAndStrings);
        if (d.status == DecodeStatus::Ok) {
            out = std::move(d.value);
            return true;
        }
        if (d.status == DecodeStatus::Missing)
            failure_ = std::string("The document lacks ") + k::userWordsFor(key) + ".";
        else
            fail(key, d);
        return false;
    }

    // An optional key: missing or of the wrong shape gives nullopt; a damaged archive ends the read. A
    // key of the wrong shape is noted as left out.
    template <class T> std::optional<T> optional(const char* key, AllowedClasses allowed = ArraysAndStrings) {
        Decoded<T> d = reader_.decode<T>(key, allowed);
        note(key, d);
        if (d.status == DecodeStatus::Ok)
            return std::move(d.value);
        return std::nullopt;
    }

    std::optional<int64_t> integer(const char* key) {
        Decoded<int64_t> d = reader_.decodeInteger(key);
        note(key, d);
        return d.status == DecodeStatus::Ok ? std::optional<int64_t>(d.value) : std::nullopt;
    }

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::vector<const char*>& leftOut() const { return leftOut_; }

private:
    template <class T> void fail(const char* key, const Decoded<T>& d) {
        if (!failure_.empty())
            return;
        const std::string what = k::userWordsFor(key);
        if (d.status == DecodeStatus::Damaged)
            failure_ = "The document is damaged in " + what + ": " + d.problem + ".";
        else
            failure_ = capitalised(what) + (k::userWordsArePlural(key) ? " do" : " does") +
                       " not hold what a document stores there: " + d.problem + ".";
    }

    template <class T> void note(const char* key, const Decoded<T>& d) {
        if (d.status == DecodeStatus::Damaged)
            fail(key, d);
        else if (d.status == DecodeStatus::WrongShape)
            leftOut_.push_back(key);
    }

    KeyedArchiveReader& reader_;
    std::string failure_;
    std::vector<const char*> leftOut_;
};

// "The session names and the pickup bars could not be read and were left out; saving the document will
// not keep them."
std::string leftOutNotice(const std::vector<const char*>& keys) {
    if (keys.empty())
        return {};
    std::string parts;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            parts += i + 1 == keys.size() ? " and " : ", ";
        parts += k::userWordsFor(keys[i]);
    }
    const bool plural = keys.size() > 1 || k::userWordsArePlural(keys.front());
    return capitalised(parts) + (plural
                                     ? " could not be read and were left out; saving the document will not "
                                       "keep them."
                                     : " could not be read and was left out; saving the document will not "
                                       "keep it.");
}

template <class T> void padToSessions(std::vector<T>& list, const T& filler) {
    if (list.size() < SessionCount)
        list.resize(SessionCount, filler);
}

// Stored rows from older files: T events carry no meter, and a cue's first event always has a tempo.
void repairEventRows(TextRowLists& cues) {
    for (TextRows& rows : cues)
        for (Texts& row : rows)
            if (row.size() >= tn::CellCount && row[tn::Type] == "T")
                row[tn::Meter].clear();
    for (TextRows& rows : cues)
        if (!rows.empty() && rows.front().size() > tn::Tempo && rows.front()[tn::Tempo].empty())
            rows.front()[tn::Tempo] = DefaultFirstTempo;
}

std::optional<int> cueIndexOf(const std::string& cell) {
    const std::optional<int64_t> k = text::parseInt(cell);
    if (!k || *k < std::numeric_limits<int>::min() || *k > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*k);
}

std::map<int, TnEventRow> pickupsFrom(const std::optional<TextRows>& rows) {
    std::map<int, TnEventRow> pickups;
    for (const Texts& row : rows.value_or(TextRows{})) {
        const std::optional<int> cue =
            row.size() == pickuprow::CellCount ? cueIndexOf(row[pickuprow::CueIndex]) : std::nullopt;
        if (cue)
            pickups[*cue] = TnEventRow(row.begin() + pickuprow::FirstEventCell, row.end());
    }
    return pickups;
}

std::map<int, bool> tripletsFrom(const std::optional<TextRows>& rows) {
    std::map<int, bool> triplets;
    for (const Texts& row : rows.value_or(TextRows{})) {
        const std::optional<int> cue =
            row.size() == tripletrow::CellCount ? cueIndexOf(row[tripletrow::CueIndex]) : std::nullopt;
        if (cue)
            triplets[*cue] = row[tripletrow::Flag] == "true";
    }
    return triplets;
}

void decodeInstrumentation(Decoder& d, ArchiveContents& c) {
    c.hasCstmOrderArr = d.optional<std::vector<bool>>(k::HasCstmOrderArr, ArraysAndNumbers);
    if (c.hasCstmOrderArr)
        c.hasCstmOrderArr->resize(std::max(c.hasCstmOrderArr->size(), SessionCount), false);
    c.flatCstmHdrArrays =
        d.optional<TextRows>(k::FlatCstmHdrArrays).value_or(TextRows(SessionCount, Texts{""}));
    padToSessions(*c.flatCstmHdrArrays, Texts{""});
    c.ssnNmeArray = d.optional<Texts>(k::SsnNmeArray).value_or(Texts(SessionCount));
    padToSessions(c.ssnNmeArray, std::string());
    c.whichOrderArr = d.optional<std::vector<int64_t>>(k::WhichOrderArr, ArraysAndNumbers)
                          .value_or(std::vector<int64_t>(SessionCount, 0));
    padToSessions(c.whichOrderArr, int64_t{0});
    for (int64_t& order : c.whichOrderArr)
        if (order < 0 || order > CustomOrder)
            order = 0;
    c.ovrDbSsns = std::clamp<int64_t>(d.integer(k::OvrDbSsns).value_or(0), 0, MaxOverdubSessions);
}

void decodeTimingNotes(Decoder& d, ArchiveContents& c) {
    c.qsEvntsArraysArray = d.optional<TextRowLists>(k::QsEvntsArraysArray);
    if (c.qsEvntsArraysArray)
        repairEventRows(*c.qsEvntsArraysArray);
    c.pickupEvents = pickupsFrom(d.optional<TextRows>(k::PickupEvents));
    c.isTripletMeterCues = tripletsFrom(d.optional<TextRows>(k::IsTripletMeterCues));
}

// The stored timing-notes versions, the keys read last; decoded on a reader of their own, and so on a
// thread of their own for a large file.
struct DecodedVersions {
    std::optional<TextRowListLists> events;
    std::optional<TextRowLists> info;
    std::optional<Texts> active;
    std::optional<TextRows> names;
    std::string failure;
    std::vector<const char*> leftOut;
};

DecodedVersions decodeVersions(KeyedArchiveReader& reader) {
    Decoder d(reader);
    DecodedVersions v;
    v.events = d.optional<TextRowListLists>(k::TnVersionEvents);
    v.info = d.optional<TextRowLists>(k::TnVersionInfo);
    v.active = d.optional<Texts>(k::ActiveTnVersion);
    v.names = d.optional<TextRows>(k::TnVersionNames);
    v.failure = d.failure();
    v.leftOut = d.leftOut();
    return v;
}

void takeVersions(DecodedVersions&& v, ArchiveContents& c) {
    c.tnVersionEvents = std::move(v.events);
    c.tnVersionInfo = std::move(v.info);
    c.activeTnVersion = std::move(v.active);
    c.tnVersionNames = std::move(v.names);
}

} // namespace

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
    for (const auto& [cue, row] : s.pickupEvents) {
        e.values += 1 + pickuprow::CellCount;
        expand(e, text::integer(cue));
        for (size_t i = 0; i < tn::CellCount; ++i)
            expand(e, i < row.size() ? row[i] : std::string());
    }
    e.values += 1 + s.isTripletMeterCues.size();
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
    if (bytes->size() > limits.maxBytes) {
        const auto [size, most] = distinctSizeTexts(bytes->size(), limits.maxBytes);
        result.reason = "The document is too large to be opened again once saved: its file would be " + size +
                        "; a document can be at most " + most + ".";
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

ArchiveReadResult decodeArchive(std::string_view bytes, const ArchiveLimits& limits) {
    using SiblingUse = KeyedArchiveReader::SiblingUse;
    ArchiveReadResult result;
    std::unique_ptr<KeyedArchiveReader> reader =
        KeyedArchiveReader::openView(bytes, ArchiveRootClass, result.reason, limits);
    if (!reader)
        return result;
    reader->prepareRootKeys(k::All);
    // On a large file the count of what it expands to, the stored versions and the other keys take
    // about as long each: the first two run beside the third, each on a sibling reader, and what was
    // decoded is dropped when the count refuses the file. Otherwise nothing is built before the count.
    // The siblings' tables take about 40 bytes an object: a file of very many objects is read on one
    // thread, so that they never take more than about 40 MB.
    constexpr uint64_t MostObjectsBeside = 1'000'000;
    const bool beside =
        reader->fileBytes() >= limits.concurrentDecodeFromBytes && reader->objectCount() <= MostObjectsBeside;
    std::optional<std::string> refusal;
    SiblingJob counting;
    const auto count = [&refusal, &limits](KeyedArchiveReader& r) {
        refusal = expansionRefusal(r, limits, r.fileBytes(), r.referenceWidth());
    };
    if (!beside || !counting.start(*reader, SiblingUse::Count, count)) {
        count(*reader);
        if (refusal) {
            result.reason = *refusal;
            return result;
        }
    }
    reader->countExpansionsElsewhere(); // the whole document is counted, or being counted
    DecodedVersions versions;
    SiblingJob versionsJob;
    const bool versionsBeside =
        beside && versionsJob.start(*reader, SiblingUse::Decode,
                                    [&versions](KeyedArchiveReader& r) { versions = decodeVersions(r); });
    Decoder d(*reader);
    ArchiveContents c;
    const bool haveRequired =
        d.required(k::FileArray, c.fileArray) && d.required(k::TeamArray, c.teamArray) &&
        d.required(k::AllQsTsksArray, c.allQsTsksArray) &&
        d.required(k::MstrGlblTaskArray, c.mstrGlblTaskArray) &&
        d.required(k::JustTsksArray, c.justTsksArray) && d.required(k::MvInstArray, c.mvInstArray) &&
        d.required(k::MainArraysArr, c.mainArraysArr) && d.required(k::CstmArraysArr, c.cstmArraysArr);
    if (haveRequired) {
        decodeInstrumentation(d, c);
        decodeTimingNotes(d, c);
        if (!versionsBeside)
            versions = decodeVersions(*reader);
    }
    counting.finish();
    versionsJob.finish();
    // The first reason in the order the keys are read: the count, the keys, then the versions.
    if (refusal || d.failed() || (haveRequired && !versions.failure.empty())) {
        result.reason = refusal ? *refusal : d.failed() ? d.failure() : versions.failure;
        return result;
    }
    std::vector<const char*> leftOut = d.leftOut();
    leftOut.insert(leftOut.end(), versions.leftOut.begin(), versions.leftOut.end());
    takeVersions(std::move(versions), c);
    result.contents = std::move(c);
    result.notice = leftOutNotice(leftOut);
    return result;
}

std::optional<std::string> documentSizeRefusal(uint64_t bytes, uint64_t limit) {
    if (bytes <= limit)
        return std::nullopt;
    return sizeOverLimitText("The file", bytes, "a document", limit);
}

} // namespace tavrine
