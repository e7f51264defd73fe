// The result table of the selected candidate and the entry of the result into the cue.
//
// The entry writes the cue's events and its cue row together and only then sorts the cue list, so the
// timing notes move with their cue; the cue is then found again by where the sort put it, not by the
// index it had. Its undo step keeps the cue rows and the timing notes of the moment before, so undoing
// brings back both the events and the Mx In.

#include <algorithm>
#include <memory>

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "platform/UndoManager.h"
#include "state/CueListFollowers.h"
#include "state/MxSwitches.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapEditLocks.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

const char* const entryStepName = "Enter Search Result";
const char* const nothingToEnter = "Choose a search result to enter.";
const char* const cueGone = "The searched cue is no longer in the cue list.";
const char* const checkMark = "\u221A";

std::optional<ColorRole> rowColor(const TnEventRow& row, int64_t searchStart) {
    const std::string& hit = row[tn::Hit];
    if (hit == srhit::Landed)
        return ColorRole::Green;
    if (hit == srhit::NearlyLanded)
        return ColorRole::Yellow;
    const auto frame = text::parseInt(row[tn::Frames]);
    if (hit == "1" && frame && *frame > searchStart)
        return ColorRole::Red;
    return std::nullopt;
}

// One state of the cue list and timing notes, with the index the searched cue has in it and in the
// state it replaces, so that the windows following the cue follow it back and forth.
struct EntryState {
    std::vector<CueRow> cueRows;
    TnSnapshot timingNotes;
    int cue = 0;
    int otherCue = 0;
    CueFollowerSnapshots followers; // task and session rows of the same moment
};

void registerEntryStep(UndoManager& undo, std::shared_ptr<const EntryState> state);

// The cue list, its followers and the timing notes as `state` holds them, shown again.
void showEntryState(const EntryState& state) {
    sNA.sortSpNtArray(state.cueRows);
    state.followers.restore();
    // The cue list is restored first: its sort moves the store, which the snapshot then replaces whole.
    tNA.restoreTnSnapshot(state.timingNotes);
    if (tSA.q == state.otherCue)
        tSA.q = state.cue;
    if (tNA.tnQ == state.otherCue)
        tNA.tnQ = state.cue;
    tNA.notifyTimelineDataDidChange(std::nullopt);
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    NotificationCenter::defaultCenter().post(notification::updateMe);
}

void restoreEntryState(UndoManager& undo, const EntryState& state) {
    sOTO.undoRedoType = entryStepName;
    registerEntryStep(
        undo, std::make_shared<const EntryState>(EntryState{sNA.spNtArray, tNA.tnSnapshot(), state.otherCue,
                                                            state.cue, CueFollowerSnapshots::take()}));
    showEntryState(state);
}

void registerEntryStep(UndoManager& undo, std::shared_ptr<const EntryState> state) {
    undo.setLevelsOfUndo(StateOfTheOnion::maxUndoLevels);
    undo.registerStep(entryStepName, [&undo, state] { restoreEntryState(undo, *state); });
}

// The cue's events as the result makes them: field by field when no row was added or removed, else the
// result rows whole; every hit code becomes a checked hit again.
std::vector<TnEventRow> enteredEvents(const std::vector<TnEventRow>& live,
                                      const std::vector<TnEventRow>& result) {
    std::vector<TnEventRow> events = result.size() == live.size() ? live : result;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].size() < tn::CellCount)
            events[i].resize(tn::CellCount);
        for (size_t f = 0; f < tn::CellCount && f < result[i].size(); ++f)
            events[i][f] = result[i][f];
        if (events[i][tn::Hit] != "0")
            events[i][tn::Hit] = "1";
    }
    return events;
}

// The cue row with the Mx In of the moved first event; Mx Out, sync point and texts stay.
CueRow movedCueRow(const CueRow& row, int64_t mxIn, size_t eventCount) {
    auto frameAt = [&](size_t index) { return text::parseInt(cueCell(row, index)).value_or(0); };
    const std::string& hasSp = cueCell(row, cue::HasSp);
    if (hasSp == "yesSp" || hasSp == "noSp")
        sOTO.cueHasSp = hasSp == "yesSp";
    sNA.buildCueArray(mxIn, frameAt(cue::MxOutFrames), cueCell(row, cue::CueId), cueCell(row, cue::Title),
                      cueCell(row, cue::InDescription), cueCell(row, cue::OutDescription),
                      cueCell(row, cue::Note), cueCell(row, cue::Usage), frameAt(cue::SpFrames),
                      cueCell(row, cue::SpDescription), sOTO.cueHasSp, cueCell(row, cue::MxType),
                      static_cast<int>(eventCount));
    return sNA.cueArray;
}

} // namespace

std::string TempoSearchArrays::giveMePicEdtText(int64_t type) {
    switch (type) {
    case 1:
        return "Cut";
    case 2:
        return "SOD";
    case 3:
        return "MOD";
    case 4:
        return "EOD";
    default:
        return "~~~";
    }
}

void TempoSearchArrays::makeSrDsplyArray() {
    srDsplyArray.assign(tNA.srchRsltArray.size(), SrDsplyRow(srd::CellCount, sNA.noS));
    for (size_t i = 0; i < tNA.srchRsltArray.size(); ++i) {
        const TnEventRow& row = tNA.srchRsltArray[i];
        SrDsplyRow& cells = srDsplyArray[i];
        cells[srd::Timecode] = MxSwitches::semiBold(row[tn::Timecode]);
        cells[srd::RelTime] = MxSwitches::semiBold(row[tn::RelTime]);
        const int64_t picEdit = text::parseInt(row[tn::PicEdtType]).value_or(0);
        cells[srd::PicEdit] = MxSwitches::plainCentered(giveMePicEdtText(picEdit));
        cells[srd::Description] = MxSwitches::semiBold(row[tn::Description]);
        cells[srd::Beat] = MxSwitches::semiBold(row[tn::Beat]);
        cells[srd::Meter] = MxSwitches::plainCentered(row[tn::Meter]);
        cells[srd::Tempo] = MxSwitches::plainCentered(row[tn::Tempo]);
    }
    for (size_t i = 0; i < tNA.srchRsltArray.size(); ++i) {
        const TnEventRow& row = tNA.srchRsltArray[i];
        if (row[tn::Hit] == "0")
            continue;
        SrDsplyRow& cells = srDsplyArray[i];
        cells[srd::Hit] = MxSwitches::plainCentered(checkMark);
        if (const auto color = rowColor(row, frmSrchStart))
            for (auto& cell : cells)
                cell.modifyAll([&](TextAttributes& attributes) { attributes.color = *color; });
    }
}

std::string TempoSearchArrays::enterSrchRslt(UndoManager* undo) {
    entryLocked = false;
    if (tNA.srchRsltArray.empty() || tNA.srchRsltArray[0].size() < tn::CellCount)
        return nothingToEnter;
    const auto newFirst = text::parseInt(tNA.srchRsltArray[0][tn::Frames]);
    if (!newFirst)
        return nothingToEnter;
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() ||
        static_cast<size_t>(q) >= sNA.spNtArray.size())
        return cueGone;
    const int searched = q;
    const std::vector<TnEventRow>& live = tNA.qsEvntsArraysArray[searched];
    const auto oldFirst =
        live.empty() || live[0].empty() ? std::nullopt : text::parseInt(live[0][tn::Frames]);

    auto before = std::make_shared<EntryState>(
        EntryState{sNA.spNtArray, tNA.tnSnapshot(), searched, searched, CueFollowerSnapshots::take()});
    const std::vector<TnEventRow> events = enteredEvents(live, tNA.srchRsltArray);
    const auto locks = editLocks(tNA, searched);

    // Events and cue row are written together before the sort, so the store follows its cue.
    tNA.qsEvntsArraysArray[searched] = events;
    std::vector<CueRow> rows = sNA.spNtArray;
    const std::string count = text::integer(static_cast<int64_t>(events.size()));
    int entered = searched;
    if (oldFirst != newFirst) {
        rows[searched] = movedCueRow(rows[searched], *newFirst, events.size());
        const std::vector<size_t> order = sNA.sortSpNtArray(std::move(rows));
        if (!sOTO.hasTimingNotes)
            tNA.followCueListOrder(order);
        for (size_t k = 0; k < order.size(); ++k)
            if (order[k] == static_cast<size_t>(searched))
                entered = static_cast<int>(k);
    } else if (cueCell(rows[searched], cue::EventCount) != count) {
        rows[searched].resize(std::max(rows[searched].size(), cue::CellCount));
        rows[searched][cue::EventCount] = count;
        sNA.spNtArray = rows;
        sOTO.buildFileArray(sNA.spNtArray);
    }

    tNA.qsEvntsArraysArray[static_cast<size_t>(entered)] = events;
    if (auto refusal = tNA.commitEdit(entered, locks)) {
        before->otherCue = entered;
        showEntryState(*before);
        q = searched;
        entryLocked = true;
        return *refusal;
    }
    tNA.notifyTimelineDataDidChange(entered);
    if (tNA.tnDelegate)
        tNA.tnDelegate->loadTnData();
    MainQueue::main().post([entered] { tNA.notifyTimelineDataDidChange(entered); });
    q = entered;
    if (tNA.tnQ == searched)
        tNA.tnQ = entered;

    before->otherCue = entered;
    // A result entered again, or one that settles to the rows the cue had, changes nothing: no step.
    if (undo && tNA.changedSince(before->timingNotes, before->cueRows)) {
        sOTO.undoRedoType = entryStepName;
        registerEntryStep(*undo, std::move(before));
    }
    return {};
}

} // namespace tavrine
