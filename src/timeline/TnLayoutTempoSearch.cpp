// The tempo search from the timeline: the beat selection becomes the search range, a range with fewer
// than two checked hits is refused before anything changes, an M event is made at the start beat when
// there is none, and the window opens through the Timing Notes window. While it is open, each change of
// the selection re-aims it or closes it.
//
// A range the user dragged backwards is searched in beat order: its earlier beat is the start. Without a
// document frame rate no search is offered, since the search grid's end is measured in seconds.

#include "timeline/TnLayoutTempoSearch.h"

#include <cmath>
#include <limits>

#include "platform/AlertPresenter.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/RelTimeCalcs.h"
#include "temposearch/TempoSearchArrays.h"
#include "timeline/StepTempoMap.h"
#include "timeline/TnLayoutHost.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnDelegates.h"

namespace tavrine::timeline {

using tmap::beatOf;
using tmap::frameOf;

namespace {

constexpr double startBeatTolerance = 0.001;

// The selection and the cue's rows as every step of the search reads them.
struct SearchSpan {
    int q = 0;
    const std::vector<TnEventRow>* rows = nullptr;
    bool selected = false;
    double startBeat = 1.0;
    std::optional<double> endBeat; // a range: present and not equal to the start
    double firstBeat = 1.0;
    int64_t cueStart = 0;
    int64_t cueEnd = 0;
};

SearchSpan spanOf(const std::optional<HostBeatSelection>& selection) {
    SearchSpan span;
    span.q = tNA.tnQ;
    span.rows = &tNA.qsEvntsArraysArray[static_cast<size_t>(span.q)];
    const auto& rows = *span.rows;
    if (!rows.empty()) {
        span.firstBeat = beatOf(rows.front()).value_or(1.0);
        span.cueStart = frameOf(rows.front()).value_or(0);
        span.cueEnd = frameOf(rows.back()).value_or(0);
    }
    span.startBeat = span.firstBeat;
    if (selection) {
        span.selected = true;
        span.startBeat = selection->start;
        if (selection->end && *selection->end != selection->start) {
            span.startBeat = std::min(selection->start, *selection->end);
            span.endBeat = std::max(selection->start, *selection->end);
        }
    }
    return span;
}

std::optional<size_t> startIndexOf(const SearchSpan& span) {
    const auto& rows = *span.rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rowCell(rows[i], tn::Type) == "M" &&
            std::abs(beatOf(rows[i]).value_or(-1) - span.startBeat) < startBeatTolerance)
            return i;
    return std::nullopt;
}

int64_t startFrameOf(const SearchSpan& span, std::optional<size_t> startIndex) {
    if (startIndex)
        if (const auto frame = frameOf((*span.rows)[*startIndex]))
            return *frame;
    return beatToFrame(*span.rows, span.startBeat, rtCl.frPsecOr24());
}

// The row whose beat is nearest to the range's end; the earliest of equally near rows.
std::optional<size_t> endIndexOf(const SearchSpan& span) {
    if (!span.endBeat)
        return std::nullopt;
    std::optional<size_t> nearest;
    double distance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < span.rows->size(); ++i) {
        const double d = std::abs(beatOf((*span.rows)[i]).value_or(0) - *span.endBeat);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    return nearest;
}

int64_t endFrameOf(const SearchSpan& span) {
    if (const auto index = endIndexOf(span))
        if (const auto frame = frameOf((*span.rows)[*index]))
            return *frame;
    return span.cueEnd;
}

void writeCueBounds(const SearchSpan& span) {
    tSA.q = span.q;
    tSA.qStartFrms = span.cueStart;
    tSA.qEndFrms = span.cueEnd;
}

void forbidOffsetsUnless(bool allowed) {
    tSA.allowStartOfst = allowed;
    if (!allowed) {
        tSA.ofstEarly = 0;
        tSA.ofstLate = 0;
    }
}

} // namespace

// ---- the link to the window ----------------------------------------------------------------------------

bool TimingNotesTempoSearchLink::visible() const {
    return tSA.tempoSearchVisible && tSA.tmpSrchDlgt != nullptr;
}

void TimingNotesTempoSearchLink::close() {
    if (tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->tmpSrchClose();
}

bool TimingNotesTempoSearchLink::canOpen() const {
    return tNA.tnDelegate != nullptr;
}

void TimingNotesTempoSearchLink::open() {
    if (tNA.tnDelegate)
        tNA.tnDelegate->performSegueForTempoSearch();
}

void TimingNotesTempoSearchLink::updateOfstPups() {
    if (tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->updateOfstPups();
}

void TimingNotesTempoSearchLink::clearSrchRslts() {
    if (tSA.tmpSrchDlgt)
        tSA.tmpSrchDlgt->clearSrchRslts();
}

// ---- the host's commands -------------------------------------------------------------------------------

void TnLayoutHost::contextTempoSearch() {
    if (smooth_ || !cueIsOpen() || tNA.qsEvntsArraysArray[static_cast<size_t>(tNA.tnQ)].empty())
        return;
    const SearchSpan span = spanOf(beats_);
    writeCueBounds(span);
    const int64_t startFrame = startFrameOf(span, startIndexOf(span));
    const int64_t endFrame = span.endBeat ? endFrameOf(span) : span.cueEnd;
    // Counted before any beat marker is made: a refused search leaves the cue as it was.
    if (tSA.giveMeChkdHitCount(span.q, startFrame, endFrame) < 2) {
        showNotEnoughHitsAlert();
        return;
    }
    std::optional<size_t> startIndex = startIndexOf(span);
    if (!startIndex) {
        const auto marker = addBeatMarker(span.startBeat);
        if (!marker)
            return;
        startIndex = static_cast<size_t>(*marker);
    }
    forbidOffsetsUnless(tSA.ofstSrchAllowed(span.q, !span.selected, *startIndex == 0));
    setTempoSearchRange();
    links_.tempoSearch->open();
}

void TnLayoutHost::setTempoSearchRange() {
    if (!cueIsOpen())
        return;
    const SearchSpan span = spanOf(beats_);
    writeCueBounds(span);
    const auto startIndex = startIndexOf(span);
    const int64_t startFrame = startFrameOf(span, startIndex);
    tSA.srchStrtBt = span.startBeat;
    tSA.frmSrchStart = startFrame;
    tNA.slctdEvent = startIndex ? static_cast<int>(*startIndex) : 0;
    if (!span.endBeat) {
        tNA.tnSlctdArray.clear();
        tSA.frmSrchEnd = tSA.qEndFrms;
        tSA.limitSearch = span.selected;
    } else {
        const auto endIndex = endIndexOf(span);
        tNA.slctdEvent = endIndex ? static_cast<int>(*endIndex) : 0;
        tNA.tnSlctdArray = {startIndex ? static_cast<int>(*startIndex) : 0, tNA.slctdEvent};
        tSA.frmSrchEnd = endFrameOf(span);
        tSA.limitSearch = true;
    }
    tSA.myFrms = tSA.frmSrchEnd - startFrame;
    tSA.lastSrchdBt = tSA.giveMeLastSrchdBt(tSA.myFrms);
}

bool TnLayoutHost::timelineTempoSearchAllowed() const {
    if (smooth_ || !cueIsOpen() || tNA.qsEvntsArraysArray[static_cast<size_t>(tNA.tnQ)].empty())
        return false;
    rtCl.setFrPsec();
    if (!(rtCl.frPsec > 0))
        return false;
    if (!beats_)
        return tSA.tmpoSrchAllowed(tNA.tnQ, true, std::nullopt, false);
    return tSA.tmpoSrchAllowed(tNA.tnQ, false, spanOf(beats_).startBeat, true);
}

void TnLayoutHost::updateAllowStartOfst() {
    if (!cueIsOpen())
        return;
    const SearchSpan span = spanOf(beats_);
    if (!span.selected)
        forbidOffsetsUnless(tSA.ofstSrchAllowed(span.q, true, true));
    else
        forbidOffsetsUnless(tSA.ofstSrchAllowed(
            span.q, false, std::abs(span.startBeat - span.firstBeat) < startBeatTolerance));
}

void TnLayoutHost::refreshOpenTempoSearch() {
    TempoSearchLink& window = *links_.tempoSearch;
    if (!window.visible())
        return;
    if (!timelineTempoSearchAllowed()) {
        window.close();
        return;
    }
    setTempoSearchRange();
    if (tSA.giveMeChkdHitCount(tNA.tnQ, tSA.frmSrchStart, tSA.frmSrchEnd) < 2) {
        showNotEnoughHitsAlert();
        window.close();
        return;
    }
    window.updateOfstPups();
    window.clearSrchRslts();
}

void TnLayoutHost::showNotEnoughHitsAlert() {
    Alert alert;
    alert.messageText = "Not Enough Checked Hits";
    alert.informativeText =
        "Tempo Search needs at least 2 events checked in the Hit column within the search "
        "range. Check at least 2 Hits and try again.";
    alert.buttons = {"OK"};
    alert.windowModal = links_.face->hasWindow();
    AlertPresenter::current().runAlert(alert);
}

} // namespace tavrine::timeline
