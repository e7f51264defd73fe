#pragma once
// The values a document file holds, one field per archive key, in the shapes the archive stores.
// Reading yields a fresh `ArchiveContents`; only when the whole file has been read are the models
// replaced from it, so a bad file never leaves the open document half-filled.
//
//   texts      std::vector<std::string>
//   rows       a list of texts (cue rows, task rows, event rows, ...)
//   row lists  a list of rows (per cue: its event rows; per session: its rows)

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine {

using Texts = std::vector<std::string>;
using TextRows = std::vector<Texts>;
using TextRowLists = std::vector<TextRows>;
using TextRowListLists = std::vector<TextRowLists>;

// The archive's keys, in the order they are written and read.
namespace archivekey {
inline constexpr const char* FileArray = "fileArray";
inline constexpr const char* TeamArray = "teamArray";
inline constexpr const char* AllQsTsksArray = "allQsTsksArray";
inline constexpr const char* MstrGlblTaskArray = "mstrGlblTaskArray";
inline constexpr const char* JustTsksArray = "justTsksArray";
inline constexpr const char* MvInstArray = "mvInstArray";
inline constexpr const char* MainArraysArr = "mainArraysArr";
inline constexpr const char* CstmArraysArr = "cstmArraysArr";
inline constexpr const char* HasCstmOrderArr = "hasCstmOrderArr";
inline constexpr const char* FlatCstmHdrArrays = "flatCstmHdrArrays";
inline constexpr const char* SsnNmeArray = "ssnNmeArray";
inline constexpr const char* WhichOrderArr = "whichOrderArr";
inline constexpr const char* OvrDbSsns = "ovrDbSsns";
inline constexpr const char* QsEvntsArraysArray = "qsEvntsArraysArray";
inline constexpr const char* PickupEvents = "pickupEvents";
inline constexpr const char* IsTripletMeterCues = "isTripletMeterCues";
inline constexpr const char* TnVersionEvents = "tnVersionEvents";
inline constexpr const char* TnVersionInfo = "tnVersionInfo";
inline constexpr const char* ActiveTnVersion = "activeTnVersion";
inline constexpr const char* TnVersionNames = "tnVersionNames";

inline constexpr const char* All[] = {
    FileArray,          TeamArray,       AllQsTsksArray, MstrGlblTaskArray,  JustTsksArray,
    MvInstArray,        MainArraysArr,   CstmArraysArr,  HasCstmOrderArr,    FlatCstmHdrArrays,
    SsnNmeArray,        WhichOrderArr,   OvrDbSsns,      QsEvntsArraysArray, PickupEvents,
    IsTripletMeterCues, TnVersionEvents, TnVersionInfo,  ActiveTnVersion,    TnVersionNames,
};

// What a key holds, in the words of the windows that show it ("the team list"), for messages.
const char* userWordsFor(std::string_view key);
// Whether those words are plural ("the task names"), for the verb that follows them.
bool userWordsArePlural(std::string_view key);
} // namespace archivekey

// The class the root object is recorded under; any module name reads.
inline constexpr const char* ArchiveRootClass = "ArraysToSaveLoad";
inline constexpr const char* ArchiveRootClassWritten = "Tavrine.ArraysToSaveLoad";

// A pickup bar in the archive: the cue index as decimal text, then the cue's pickup event row.
namespace pickuprow {
inline constexpr size_t CueIndex = 0;
inline constexpr size_t FirstEventCell = 1;
inline constexpr size_t CellCount = 1 + tn::CellCount;
} // namespace pickuprow

// A triplet-meter flag in the archive: the cue index as decimal text, then "true" or "false".
namespace tripletrow {
inline constexpr size_t CueIndex = 0;
inline constexpr size_t Flag = 1;
inline constexpr size_t CellCount = 2;
} // namespace tripletrow

struct ArchiveContents {
    TextRows fileArray; // the header row, then the cue rows
    TextRows teamArray;
    TextRows allQsTsksArray;
    TextRows mstrGlblTaskArray;
    Texts justTsksArray;
    TextRows mvInstArray;
    TextRowLists mainArraysArr;
    TextRowLists cstmArraysArr;
    std::optional<std::vector<bool>> hasCstmOrderArr;
    std::optional<TextRows> flatCstmHdrArrays; // always present after a read
    Texts ssnNmeArray;
    std::vector<int64_t> whichOrderArr;
    int64_t ovrDbSsns = 0;
    std::optional<TextRowLists> qsEvntsArraysArray; // absent: the store keeps what it holds
    std::map<int, TnEventRow> pickupEvents;
    std::map<int, bool> isTripletMeterCues;
    // The four version values, handed to the timing-notes store as read (each may be absent).
    std::optional<TextRowListLists> tnVersionEvents;
    std::optional<TextRowLists> tnVersionInfo;
    std::optional<Texts> activeTnVersion;
    std::optional<TextRows> tnVersionNames;

    bool operator==(const ArchiveContents&) const = default;
};

// What the encoder reads: the models' fields in place, so that saving copies nothing.
struct ArchiveSource {
    const TextRows& fileArray;
    const TextRows& teamArray;
    const TextRows& allQsTsksArray;
    const TextRows& mstrGlblTaskArray;
    const Texts& justTsksArray;
    const TextRows& mvInstArray;
    const TextRowLists& mainArraysArr;
    const TextRowLists& cstmArraysArr;
    const std::optional<std::vector<bool>>& hasCstmOrderArr;
    const std::optional<TextRows>& flatCstmHdrArrays;
    const Texts& ssnNmeArray;
    const std::vector<int64_t>& whichOrderArr;
    int64_t ovrDbSsns;
    const TextRowLists& qsEvntsArraysArray;
    const std::map<int, TnEventRow>& pickupEvents;
    const std::map<int, bool>& isTripletMeterCues;
    const TextRowListLists& tnVersionEvents;
    const TextRowLists& tnVersionInfo;
    const Texts& activeTnVersion;
    const TextRows& tnVersionNames;
};

// A source over decoded (or hand-built) contents; absent values are written as empty lists.
ArchiveSource sourceOf(const ArchiveContents& contents);

} // namespace tavrine
