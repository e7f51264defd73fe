// Reading the document archive. Every file, whatever its size, is counted whole before anything is
// built from it, so that a hostile one is refused at the cost of its count, and then read on the
// caller's thread.

#include <algorithm>
#include <limits>

#include "document/ArchiveCodec.h"
#include "document/ArchiveCodecParts.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/TextNumbers.h"

namespace tavrine {

namespace k = archivekey;

namespace {

constexpr int64_t MaxOverdubSessions = 3;
constexpr int64_t CustomOrder = 2; // the highest cue-order code
constexpr const char* DefaultFirstTempo = "120";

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
            failure_ = archivecodec::capitalised(what) + (k::userWordsArePlural(key) ? " do" : " does") +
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
    return archivecodec::capitalised(parts) +
           (plural ? " could not be read and were left out; saving the document will not "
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

// The stored timing-notes versions, the keys read last.
void decodeVersions(Decoder& d, ArchiveContents& c) {
    c.tnVersionEvents = d.optional<TextRowListLists>(k::TnVersionEvents);
    c.tnVersionInfo = d.optional<TextRowLists>(k::TnVersionInfo);
    c.activeTnVersion = d.optional<Texts>(k::ActiveTnVersion);
    c.tnVersionNames = d.optional<TextRows>(k::TnVersionNames);
}

// The keys up to the stored versions; false when a required key is missing or unreadable.
bool decodeMainKeys(Decoder& d, ArchiveContents& c) {
    const bool haveRequired =
        d.required(k::FileArray, c.fileArray) && d.required(k::TeamArray, c.teamArray) &&
        d.required(k::AllQsTsksArray, c.allQsTsksArray) &&
        d.required(k::MstrGlblTaskArray, c.mstrGlblTaskArray) &&
        d.required(k::JustTsksArray, c.justTsksArray) && d.required(k::MvInstArray, c.mvInstArray) &&
        d.required(k::MainArraysArr, c.mainArraysArr) && d.required(k::CstmArraysArr, c.cstmArraysArr);
    if (haveRequired) {
        decodeInstrumentation(d, c);
        decodeTimingNotes(d, c);
    }
    return haveRequired;
}

// Each key counted again (from what the whole count learnt) before it is built, the running count going
// on from key to key; the read ends at the first reason, in the order the keys are read, or gives the
// contents with the parts left out.
ArchiveReadResult decodeCounted(KeyedArchiveReader& reader) {
    Decoder d(reader);
    ArchiveContents c;
    if (decodeMainKeys(d, c) && !d.failed())
        decodeVersions(d, c);
    ArchiveReadResult result;
    if (d.failed()) {
        result.reason = d.failure();
        return result;
    }
    result.contents = std::move(c);
    result.notice = leftOutNotice(d.leftOut());
    return result;
}

ArchiveReadResult decodeWhole(std::string_view bytes, const ArchiveLimits& limits) {
    ArchiveReadResult result;
    std::unique_ptr<KeyedArchiveReader> reader =
        KeyedArchiveReader::openView(bytes, ArchiveRootClass, result.reason, limits);
    if (!reader)
        return result;
    reader->prepareRootKeys(k::All);
    // The whole file counted before any of it is built, whatever its size.
    if (auto refusal =
            archivecodec::expansionRefusal(*reader, limits, reader->fileBytes(), reader->referenceWidth())) {
        result.reason = *refusal;
        return result;
    }
    return decodeCounted(*reader);
}

} // namespace

ArchiveReadResult decodeArchive(std::string_view bytes, const ArchiveLimits& limits) {
    return decodeWhole(bytes, limits);
}

} // namespace tavrine
