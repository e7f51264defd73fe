/*
 * Carries one cue edit from typed frames to moved rows. setCnfrmDifs compares the typed timings
 * with the stored row, cnfrmEditedQ works out the edited cue's own timings, cnfrmOthrQs moves its
 * neighbours, and tnConformEdit packs the results for the timing notes. The first two read the
 * stored row, so they must run before it is overwritten. The steps also share sOTO.cueHasSp, which
 * every row shift may change, so cnfrmEditedQ has to come before cnfrmOthrQs.
 */
#include "cueeditor/EditCalcs.h"

#include <optional>
#include <vector>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueId.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// The values are the change indexes themselves, and cnfrmEditedQ compares them by size, so their
// order matters.
enum Change { NoChange = 0, InChange, SpChange, OutChange, InSpChange, SpOutChange, InOutChange, AllChange };

bool inList(int row) {
    return row >= 0 && static_cast<size_t>(row) < sNA.spNtArray.size();
}

std::optional<int64_t> frameCell(const CueRow& row, size_t index) {
    return text::parseInt(cueCell(row, index));
}

// frame - offset, when it stays at 0 or above.
std::optional<int64_t> lessOffset(int64_t frame, int64_t offset) {
    int64_t moved = 0;
    // The overflow test comes first, since a signed subtraction that overflows has no defined
    // result.
    if (__builtin_sub_overflow(frame, offset, &moved) || moved < 0)
        return std::nullopt;
    return moved;
}

// Whether the row's Mx In, Mx Out and (with a sync point) sync frame stay at 0 or above.
bool rowCanShift(const CueRow& row, int64_t offset) {
    // A row whose In or Out is not a number cannot be shifted. shiftQRow relies on this when it
    // dereferences both values without another test.
    const auto in = frameCell(row, cue::MxInFrames);
    const auto out = frameCell(row, cue::MxOutFrames);
    if (!in || !out || !lessOffset(*in, offset) || !lessOffset(*out, offset))
        return false;
    if (cueCell(row, cue::HasSp) != "yesSp")
        return true;
    // An unreadable sync frame counts as 0, so any positive offset is refused for such a row.
    return lessOffset(frameCell(row, cue::SpFrames).value_or(0), offset).has_value();
}

// The rows after (step 1) or before (step -1) `row` whose reel is `reel`, up to the first of another.
std::vector<int> reelRows(int row, int step, const std::string& reel) {
    std::vector<int> rows;
    // Rows come nearest first: from row 5, step -1 gives 4, 3, 2. Cues of the same reel beyond a
    // cue of another reel are not reached.
    for (int i = row + step; inList(i); i += step) {
        if (cueid::giveMeReel(cueCell(sNA.spNtArray[i], cue::CueId)) != reel)
            break;
        rows.push_back(i);
    }
    return rows;
}

} // namespace

void EditCalcs::setCnfrmDifs(int row, int64_t newIn, int64_t newSp, int64_t newOut) {
    if (!inList(row))
        return;
    const CueRow& r = sNA.spNtArray[row];
    auto difference = [&](size_t index, int64_t typed) { return frameCell(r, index).value_or(0) - typed; };
    // The latest changed timing drives the conform: sync for In+sync, Out for every change that
    // includes Out. Only that difference is written and the other two keep their values. A stored
    // Out of 240 typed as 288 gives -48.
    switch (sOTO.tcChngesIdx) {
    case InChange:
        cnfrmDif1 = difference(cue::MxInFrames, newIn);
        tNA.diffCntrl = 1;
        break;
    case SpChange:
    case InSpChange:
        cnfrmDif2 = difference(cue::SpFrames, newSp);
        tNA.diffCntrl = 2;
        break;
    case OutChange:
    case SpOutChange:
    case InOutChange:
    case AllChange:
        cnfrmDif3 = difference(cue::MxOutFrames, newOut);
        tNA.diffCntrl = 3;
        break;
    default:
        break;
    }
}

void EditCalcs::cnfrmEditedQ(int64_t newIn, int64_t newSp, int64_t newOut, int scope, int row, int changeIdx,
                             int64_t origIn, int64_t origSp, int64_t origOut, int64_t dif1, int64_t dif2,
                             int64_t dif3) {
    origInAtf = origIn;
    origSpAtf = origSp;
    origOutAtf = origOut;
    // Compares the stored row with the edit's flag, so the row must still hold its state from
    // before the edit.
    const bool hadSp = inList(row) && cueCell(sNA.spNtArray[row], cue::HasSp) == "yesSp";
    anchorPresenceChanged = hadSp != sOTO.cueHasSp;
    auto set = [this](int64_t in, int64_t sp, int64_t out) {
        newInAtf = in;
        newSpAtf = sp;
        newOutAtf = out;
    };
    // For the edited cue itself, scopes 3 and 4 act like 1 and 2; the later cues are left to
    // cnfrmOthrQs. With scope 4, timings 100, 150, 200 and Out typed as 224, dif3 is -24 and the
    // new timings are 124, 174, 224.
    const bool rest = scope == 1 || scope == 3;
    const bool all = scope == 2 || scope == 4;
    // The typed timings stand as they are when nothing else moves, or when only later cues follow
    // an edit that includes Out.
    if (scope == 0 || (scope == 5 && changeIdx >= OutChange && changeIdx != InSpChange))
        set(newIn, newSp, newOut);
    else if ((rest || scope == 6) && changeIdx == InChange)
        set(newIn, origSp - dif1, origOut - dif1);
    else if (rest && (changeIdx == SpChange || changeIdx == InSpChange))
        set(newIn, newSp, origOut - dif2);
    else if ((all || scope == 6) && changeIdx == SpChange)
        set(origIn - dif2, newSp, origOut - dif2);
    else if ((all || scope == 6) && changeIdx == OutChange)
        set(origIn - dif3, origSp - dif3, newOut);
}

bool EditCalcs::cnfrmOthrQs(int changeIdx, int scope, int row, const std::string& reel, int64_t dif1,
                            int64_t dif2, int64_t dif3) {
    switch (changeIdx) {
    case InChange:
        diff = dif1;
        break;
    case SpChange:
    case InSpChange:
        diff = dif2;
        break;
    case OutChange:
    case SpOutChange:
    case InOutChange:
    case AllChange:
        diff = dif3;
        break;
    default:
        diff = 0;
        break;
    }
    std::vector<int> rows;
    if (scope == 6)
        rows = reelRows(row, -1, reel);
    // Scopes 0 to 2 leave the list empty, so the call succeeds with only `diff` set. The edited
    // row itself is in neither part of the list.
    if (scope >= 3 && scope <= 6) {
        auto later = reelRows(row, 1, reel);
        rows.insert(rows.end(), later.begin(), later.end());
    }
    // All rows are tested before the first one changes; testing and shifting in one loop could
    // leave the reel half moved.
    for (int i : rows)
        if (!rowCanShift(sNA.spNtArray[i], diff))
            return false;
    for (int i : rows)
        shiftQRow(i, diff);
    return true;
}

bool EditCalcs::shiftQRow(int row, int64_t offset) {
    if (!inList(row) || !rowCanShift(sNA.spNtArray[row], offset))
        return false;
    const CueRow r = sNA.spNtArray[row];
    // Must run before buildCueArray, which takes the shifted frames and sOTO.cueHasSp that this
    // call sets. The flag keeps this row's value afterwards.
    setShiftedAtfs(row, *frameCell(r, cue::MxInFrames), frameCell(r, cue::SpFrames).value_or(0),
                   *frameCell(r, cue::MxOutFrames), offset, cueCell(r, cue::HasSp));
    // An event count that is unreadable, negative or too large for an int becomes 0.
    const auto count = frameCell(r, cue::EventCount).value_or(0);
    sNA.buildCueArray(newInInt, newOutInt, cueCell(r, cue::CueId), cueCell(r, cue::Title),
                      cueCell(r, cue::InDescription), cueCell(r, cue::OutDescription), cueCell(r, cue::Note),
                      cueCell(r, cue::Usage), newSpInt, cueCell(r, cue::SpDescription), sOTO.cueHasSp,
                      cueCell(r, cue::MxType),
                      count >= 0 && count <= INT32_MAX ? static_cast<int>(count) : 0);
    sNA.spNtArray[row] = sNA.cueArray;
    return true;
}

void EditCalcs::setShiftedAtfs(int /*row*/, int64_t inAtf, int64_t spAtf, int64_t outAtf, int64_t offset,
                               const std::string& spFlag) {
    // Subtracting a negative offset moves later: 100 - (-48) = 148.
    newInInt = inAtf - offset;
    newSpInt = spAtf - offset; // a row without a sync point is rebuilt with "0" whatever this gives
    newOutInt = outAtf - offset;
    if (spFlag == "yesSp")
        sOTO.cueHasSp = true;
    else if (spFlag == "noSp")
        sOTO.cueHasSp = false;
}

bool EditCalcs::shiftAllQs(int64_t offset) {
    const auto& rows = sNA.spNtArray;
    for (const auto& row : rows)
        if (!rowCanShift(row, offset))
            return false;
    const bool withNotes = sOTO.hasTimingNotes;
    if (withNotes) {
        // Events with an empty or unreadable frame are passed over here and again in the loop that
        // shifts them, so they cannot block the move.
        for (const auto& events : tNA.qsEvntsArraysArray)
            for (const auto& event : events)
                if (auto frame = text::parseInt(event.empty() ? std::string() : event[tn::Frames]);
                    frame && !lessOffset(*frame, offset))
                    return false;
        // The versions take the opposite sign, and INT64_MIN has no positive counterpart. This
        // call comes after the other tests because it moves the versions itself; a later refusal
        // would leave them shifted alone.
        if (offset == INT64_MIN || !tNA.shiftAllTnVersionFrames(-offset))
            return false;
    }
    const size_t count = rows.size();
    for (size_t i = 0; i < count; ++i)
        shiftQRow(static_cast<int>(i), offset);
    if (withNotes) {
        // Events are matched to cues by index, so the loop stops at the shorter of the two lists.
        for (size_t q = 0; q < count && q < tNA.qsEvntsArraysArray.size(); ++q) {
            for (auto& event : tNA.qsEvntsArraysArray[q]) {
                auto frame = text::parseInt(event.empty() ? std::string() : event[tn::Frames]);
                if (!frame)
                    continue;
                // A short event is widened first, so that the cells written below exist.
                if (event.size() < tn::CellCount)
                    event.resize(tn::CellCount);
                event[tn::Frames] = text::frameText(*frame - offset);
                event[tn::Timecode] = atfCl.backToSmpte(*frame - offset);
            }
        }
    }
    chngingMvStrt = false;
    cnfrmToMvStrt = false;
    sNA.sortSpNtArray(sNA.spNtArray);
    return true;
}

TnConformEdit EditCalcs::tnConformEdit() const {
    // The first five values are given by position and must follow the member order of
    // TnConformEdit. `diff` comes from cnfrmOthrQs and the timings from cnfrmEditedQ, so both must
    // have run for this edit.
    TnConformEdit edit{origInAtf, newInAtf, origOutAtf, newOutAtf, anchorPresenceChanged};
    edit.origSpAtf = origSpAtf;
    edit.newSpAtf = newSpAtf;
    edit.diff = diff;
    edit.qIdReel = qIdReel;
    edit.spJustCreated = spJustCreated;
    edit.spJustRemoved = spJustRemoved;
    return edit;
}

} // namespace tavrine
