// The edit-sequence table's steps: each edit through the controller a user's action goes through (the
// Timing Notes window, its event sheet, the timeline's host and interaction root, the leeway dialog, the
// tempo search), judged after it runs against the cue's exported file. And settling: an ordinary edit
// leaves a cue's rows standing where the file plays them, and a second changes no frame or beat.

#include "timingwindows/EditSequenceRunner.h"

#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapSmfTiming.h"

namespace tavrine::editseq {

using tnwtest::FakeTnView;

bool EditSequenceTest::startCue(const std::string& head, const std::string& hits) {
    closeAll();
    sheetView.vc = nullptr;
    vc.reset();
    resetProgramWide();
    installTnStoreHooks();
    const auto h = words(head);
    const auto frames = words(hits);
    if (h.size() < 4 || frames.empty())
        return false;
    sOTO.tcType = static_cast<int>(text::parseInt(h[0]).value_or(5));
    rtCl.setFrPsec();
    atfCl.setTcRates();
    mxIn = text::parseInt(h[1]).value_or(1000);
    const int64_t out = text::parseInt(frames.back()).value_or(mxIn + 100);
    setCues({{mxIn, out, std::nullopt, "1M1"}});
    sOTO.prdctnInfo = "AB";
    sOTO.qsCount = 1;
    sOTO.hasTimingNotes = true;
    tNA.makeAllDefaultTn();
    size_t users = 4;
    dotted = h.size() > 4 && h[4] == "dotted";
    users += dotted;
    TnEventList list{tntest::event(mxIn, "M", "Mx In", "1", h[3], h[2])};
    for (size_t k = 0; k < frames.size(); ++k) {
        const bool last = k + 1 == frames.size();
        list.push_back(tntest::event(text::parseInt(frames[k]).value_or(out), "T",
                                     last ? "Mx Out" : "hit " + text::integer(int64_t(k + 1)), "", "", "",
                                     last ? "0" : "1"));
    }
    tNA.qsEvntsArraysArray = {list};
    if (dotted)
        tNA.isTripletMeterCues[0] = true;
    tNA.qMxInTf = mxIn;
    sNA.spNtArray[0][cue::EventCount] = text::integer(static_cast<int64_t>(list.size()));
    testrows::settleAndCommit();
    openFor(0);
    tNA.tnQ = 0;
    host = std::make_unique<timeline::TnLayoutHost>(timeline::TnLayoutHost::Links{&face});
    host->dataSource().onChange = [this] { host->root().dataChanged(); };
    host->root().appear(1200);
    // The user's M events: a meter lasts to Mx Out, and a lock is the timeline's, taken once the event is
    // there.
    for (size_t k = users; k < h.size(); ++k) {
        const auto fields = split(h[k], ':');
        const std::string tempo = fields.size() > 1 ? fields[1] : "";
        if (fields.size() > 2 && !fields[2].empty())
            perform("mc:" + fields[0] + ":" + fields[2] + ":999:" + tempo);
        else
            perform("am:" + fields.at(0) + ":" + tempo);
        if (fields.size() > 3 && fields[3] == "L")
            perform("lock:" + fields[0]);
    }
    view.undo.removeAllActions();
    alerts.clear();
    done.clear();
    undone.clear();
    ran.clear();
    faults.clear();
    offNow = judgeCue(factor()).offRows;
    unfoundNow.clear();
    faultsNow.clear();
    return true;
}

TnEventList EditSequenceTest::shownRows() const {
    TnEventList shown = rows();
    if (const auto pickup = tNA.pickupEvents.find(0); pickup != tNA.pickupEvents.end())
        shown.insert(shown.begin(), pickup->second);
    return shown;
}

// ---- the event sheet ----

// Typing as a user can: nothing into a field the sheet disables; a field `needed` that is disabled
// leaves the sheet to be cancelled.
bool EditSequenceTest::type(size_t control, const std::string& text, bool needed) {
    const auto& c = sheet->state().controls[control];
    if (!c.enabled || !c.editable || !c.shown) {
        blocked = blocked || needed;
        return false;
    }
    return TnInfoTest::type(control, text);
}

bool EditSequenceTest::sheetEnter(std::vector<int> selection, const std::function<void()>& fill) {
    // A command refused before its sheet opens (Find Tempo from between half beats) has said why.
    const size_t segues = services.segues.size();
    select(std::move(selection));
    vc->addOrEditEvnt();
    if (services.segues.size() == segues) {
        select({});
        return true;
    }
    showSheet();
    blocked = false;
    fill();
    if (blocked)
        sheet->cancelAddEdit();
    else
        sheet->enterBttnClicked();
    queue.drain();
    if (sOTO.tnInfoVisible)
        sheet->closeTnInfo();
    sheetView.vc = nullptr;
    sheet.reset();
    select({});
    return !blocked;
}

// ---- the timeline ----

bool EditSequenceTest::timelineReady() {
    queue.advance(1.0);
    host->refreshTimeline();
    queue.drain();
    return true;
}

bool EditSequenceTest::dragOnto(double start, double end, size_t target, bool smooth, int leewayTag) {
    const auto hit = tmap::beatOf(rows().at(target));
    if (!hit)
        return false;
    timelineReady();
    auto& root = host->root();
    const size_t segues = services.segues.size();
    root.beatTap(start, false);
    root.beatTap(end, true);
    root.beatDragChanged(*hit);
    root.beatDragEnded(*hit, smooth, leewayTag != 0, 0);
    queue.drain();
    if (leewayTag != 0 && services.segues.size() > segues && services.segues.back() == "leewaySeg") {
        auto dialog = vc->makeLeewayVC();
        dialog->viewDidLoad();
        dialog->useLeeway(leewayTag);
        dialog->okLeeway();
        queue.drain();
    }
    return true;
}

bool EditSequenceTest::regionAt(double beat) {
    timelineReady();
    host->root().tempoTap(beat, false);
    return host->currentSmoothSelection().has_value();
}

// The Alt drag onto the T event at the frame where the menu's region lands, added through the event sheet
// as a hit of its own where the picture has none.
// Where the menu's region from `start` to `end` reaching `tempo` lands; none outside the cue.
std::optional<int64_t> EditSequenceTest::regionLanding(double start, double end, double tempo) {
    std::optional<double> inForce;
    double at = -1e9;
    for (const auto& row : rows())
        if (const auto b = tmap::beatOf(row);
            tmap::isM(row) && b && tmap::tempoOf(row) && *b < start - 0.005 && *b >= at) {
            at = *b;
            inForce = tmap::tempoOf(row);
        }
    const double from = inForce.value_or(tmap::tempoOf(rows().front()).value_or(120.0));
    const auto anchor = smftiming::TempoReplay(0).frameOfFractionalBeat(start);
    const double quarters = std::round((end - start) * 4.0);
    const double micros = quarters * (15e6 / from + 15e6 / tempo) / 2.0;
    if (!anchor)
        return std::nullopt;
    const int64_t landing = std::llround(*anchor + micros / 1e6 * rtCl.frPsec);
    if (landing >= tmap::frameOf(rows().back()).value_or(0) || landing <= mxIn)
        return std::nullopt;
    return landing;
}

std::optional<size_t> EditSequenceTest::tEventAt(int64_t frame) const {
    for (size_t k = 0; k < rows().size(); ++k)
        if (tmap::isT(rows()[k]) && tmap::frameOf(rows()[k]) == frame)
            return k;
    return std::nullopt;
}

// The drag onto the hit at the landing; a hit missing there is added before, as an edit of its own.
bool EditSequenceTest::dragRegion(double start, double end, double tempo) {
    const auto landing = regionLanding(start, end, tempo);
    const auto t = landing ? tEventAt(*landing) : std::nullopt;
    return t && dragOnto(start, end, *t, true, 0);
}

// ---- the tempo search ----

bool EditSequenceTest::tempoSearch(const std::string& ideal) {
    select({});
    const size_t segues = services.segues.size();
    vc->showTempoSearch();
    if (services.segues.size() == segues)
        return true; // refused with its alert
    searchView.undo = &view.undo;
    search = std::make_unique<TempoSearchViewController>(searchView);
    searchView.onClose = [this] {
        search->viewWillDisappear();
        search->viewDidDisappear();
    };
    search->viewWillAppear();
    search->viewDidAppear();
    search->enterIdealTempo(ideal);
    search->search();
    queue.drain();
    const bool found = search->rowCount(TsTable::MostHits) > 0;
    if (found) {
        search->chooseResult(TsTable::MostHits, 0);
        search->enterResult();
        queue.drain();
    }
    search.reset();
    return found;
}

// ---- the pickup bar ----

// The Timing Notes window's Add Pickup Bar…, its question answered Add with `typed` in its field.
bool EditSequenceTest::addPickupBar(const std::string& typed) {
    if (tNA.pickupEvents.count(0))
        return false; // the menu offers Remove Pickup Bar instead
    select({});
    alerts.type(typed);
    alerts.answer(0);
    vc->addPickupBar();
    return true;
}

// The T event Find Tempo pairs with the M event at row `m`: "hit K" when `hit` names K, else the first
// T event after it.
std::optional<size_t> EditSequenceTest::findTempoEnd(std::optional<size_t> m, const std::string& hit) {
    if (!hit.empty())
        return rowNamed("hit " + hit);
    for (size_t k = m.value_or(rows().size()); k < rows().size(); ++k)
        if (tmap::isT(rows()[k]))
            return k;
    return std::nullopt;
}

// ---- one edit by its text ----

bool EditSequenceTest::perform(const std::string& op) {
    const auto a = split(op, ':');
    const std::string& kind = a.at(0);
    auto arg = [&](size_t k) { return k < a.size() ? a[k] : std::string(); };
    auto rowOf = [this](std::optional<size_t> k) { return std::vector<int>{viewRow(*k)}; };
    if (kind == "m") {
        vc->makeSmoothRegion(num(arg(1)), num(arg(2)), num(arg(3)));
        return true;
    }
    if (kind == "d")
        return dragRegion(num(arg(1)), num(arg(2)), num(arg(3)));
    if (kind == "am")
        return sheetEnter({}, [&] {
            type(tnctl::Beat, arg(1));
            if (!arg(2).empty())
                type(tnctl::Tempo, arg(2));
        });
    if (kind == "mc")
        return sheetEnter({}, [&] {
            type(tnctl::Beat, arg(1));
            if (!arg(4).empty())
                type(tnctl::Tempo, arg(4));
            type(tnctl::Meter, arg(2));
            type(tnctl::Bars, arg(3), false); // offered only where a later meter follows
        });
    if (kind == "pu")
        return addPickupBar(arg(1));
    if (kind == "rp") {
        if (!tNA.pickupEvents.count(0))
            return false;
        select({});
        vc->removePickupBar();
        return true;
    }
    if (kind == "at")
        return sheetEnter({}, [&] {
            type(tnctl::Timecode, tc(text::parseInt(arg(1)).value_or(0)));
            sheet->textDidChange("added " + text::integer(++landings));
        });
    if (kind == "et" || kind == "de") {
        const auto k = rowAtBeat(num(arg(1)), "M");
        return k && sheetEnter(rowOf(k), [&] {
                   if (kind == "et")
                       type(tnctl::Tempo, arg(2));
                   else
                       sheet->textDidChange(rows()[*k][tn::Description] + " edited");
               });
    }
    if (kind == "mt") {
        const auto k = rowNamed("hit " + arg(1));
        return k &&
               sheetEnter(rowOf(k), [&] { type(tnctl::Timecode, tc(text::parseInt(arg(2)).value_or(0))); });
    }
    if (kind == "ft") {
        const auto m = rowAtBeat(num(arg(1)), "M");
        const auto t = findTempoEnd(m, arg(3));
        return m && t && sheetEnter({viewRow(*m), viewRow(*t)}, [&] { type(tnctl::Beat, arg(2)); });
    }
    if (kind == "del") {
        auto k = rowAtBeat(num(arg(1)), "M");
        if (!k)
            k = rowAtBeat(num(arg(1)), "T");
        if (!k || *k == 0 || *k + 1 >= rows().size())
            return false;
        select(rowOf(k));
        vc->deleteTnEvent();
        select({});
        return true;
    }
    if (kind == "lock") {
        timelineReady();
        host->root().beatTap(num(arg(1)), false);
        if (!host->lockToggleEventIndex())
            return false;
        host->toggleTempoLock();
        return true;
    }
    if (kind == "rr") {
        if (!regionAt(num(arg(1))))
            return false;
        host->removeSlopedTempoRegion();
        return true;
    }
    if (kind == "ls" || kind == "ms") {
        if (!regionAt(num(arg(1))))
            return false;
        const auto command =
            kind == "ls" ? timeline::LayoutCommand::SlopeLess : timeline::LayoutCommand::SlopeMore;
        if (!host->commandEnabled(command))
            return false;
        kind == "ls" ? host->slopeLess() : host->slopeMore();
        return true;
    }
    if (kind == "cd") {
        if (!regionAt(num(arg(1))))
            return false;
        host->root().smoothCurveDrag(num(arg(2)), num(arg(3)));
        return true;
    }
    if (kind == "bd" || kind == "ad") {
        const auto t = nearestT(num(arg(3)));
        return t && dragOnto(num(arg(1)), num(arg(2)), *t, kind == "ad",
                             kind == "bd" ? static_cast<int>(num(arg(4))) : 0);
    }
    if (kind == "ts")
        return tempoSearch(arg(1));
    if (kind == "bm") {
        timelineReady();
        host->addBeatMarker(num(arg(1)));
        return true;
    }
    if (kind == "u" || kind == "r") {
        kind == "u" ? view.undo.undo() : view.undo.redo();
        queue.drain();
        return true;
    }
    ADD_FAILURE() << "no such edit: " << op;
    return false;
}

bool EditSequenceTest::runSequence(const std::string& text) {
    const auto parts = split(text, '|');
    if (parts.size() != 3 || !startCue(parts[0], parts[1]))
        return false;
    int n = 0;
    for (const auto& op : words(parts[2]))
        step(op, "edit " + text::integer(++n));
    return true;
}

// ---- judging ----

// The edit kind a text names, for the figures.
std::string kindOf(const std::string& op) {
    static const std::map<std::string, std::string> names = {{"m", "menu region"},
                                                             {"d", "Alt-drag region"},
                                                             {"am", "add M event"},
                                                             {"at", "add T event"},
                                                             {"et", "edit M tempo"},
                                                             {"de", "edit description"},
                                                             {"mt", "move T event"},
                                                             {"ft", "Find Tempo"},
                                                             {"del", "delete"},
                                                             {"lock", "tempo lock"},
                                                             {"rr", "remove region"},
                                                             {"ls", "Less Slope"},
                                                             {"ms", "More Slope"},
                                                             {"cd", "curve drag"},
                                                             {"bd", "beat drag"},
                                                             {"ad", "Alt-drag onto hit"},
                                                             {"ts", "tempo search"},
                                                             {"bm", "beat marker"},
                                                             {"u", "undo"},
                                                             {"r", "redo"},
                                                             {"pu", "add pickup bar"},
                                                             {"rp", "remove pickup bar"},
                                                             {"mc", "meter change"}};
    const auto found = names.find(split(op, ':').at(0));
    return found == names.end() ? op : found->second;
}

namespace {
// Alerts that answer an edit: a question with a choice (Delete's "Remove"/"Cancel") is no refusal.
size_t refusalsShown(const std::vector<Alert>& shown, size_t from) {
    size_t n = 0;
    for (size_t k = from; k < shown.size(); ++k)
        n += shown[k].buttons.size() <= 1;
    return n;
}
} // namespace

void EditSequenceTest::judgeUndoRedo(bool undo, const TnEventList& before, const std::string& where) {
    auto& from = undo ? done : undone;
    auto& to = undo ? undone : done;
    const TnEventList now = shownRows();
    if (from.empty()) {
        if (now != before)
            faults.push_back({where, {Check::UndoRedo, "with nothing to give back, the rows changed"}});
        return;
    }
    const Done d = from.back();
    from.pop_back();
    to.push_back(d);
    const TnEventList& expected = undo ? d.before : d.after;
    if (now == expected)
        return;
    std::string what = "the rows differ from those before the edit";
    for (size_t k = 0; k < std::max(now.size(), expected.size()); ++k)
        if (k >= now.size() || k >= expected.size() || now[k] != expected[k]) {
            what = "row " + text::integer(int64_t(k)) + " is " +
                   (k < now.size() ? rowKey(now[k]) + " frame " + now[k][tn::Frames] : "gone") +
                   " where it was " +
                   (k < expected.size() ? rowKey(expected[k]) + " frame " + expected[k][tn::Frames] : "none");
            break;
        }
    faults.push_back({where, {Check::UndoRedo, (undo ? "undo: " : "redo: ") + what}});
}

// What the cue holds as an edit reaches it, for the figures.
void EditSequenceTest::countCue() {
    ++editsOn["frame rate code " + text::integer(sOTO.tcType)];
    if (tNA.pickupEvents.count(0))
        ++editsOn["a pickup bar"];
    if (dotted)
        ++editsOn["dotted quarters"];
    if (!lockedEvents(rows(), true).empty())
        ++editsOn["a locked tempo"];
    if (std::any_of(rows().begin() + 1, rows().end(),
                    [](const TnEventRow& row) { return tmap::isM(row) && !row[tn::Meter].empty(); }))
        ++editsOn["a meter change"];
}

// What `op` may do to the locked events, read from the rows before it runs.
LockLeave EditSequenceTest::lockLeave(const std::string& op) {
    const auto a = split(op, ':');
    LockLeave leave;
    const std::string& code = a.at(0);
    auto frameOfRow = [this](std::optional<size_t> k) {
        return k ? tmap::frameOf(rows()[*k]) : std::nullopt;
    };
    if (code == "lock" && a.size() > 1)
        leave.ownBeat = num(a[1]);
    if (code == "de" && a.size() > 1)
        leave.describedBeat = num(a[1]);
    if ((code == "bd" || code == "ad") && a.size() > 3) {
        leave.endBeat = num(a[2]);
        // With leeway the beat lands beside its hit, as the leeway chosen puts it.
        if (code == "ad" || a.size() < 5 || num(a[4]) == 0)
            leave.hitFrame = frameOfRow(nearestT(num(a[3])));
        if (code == "bd")
            leave.tempoFrom = num(a[1]);
    }
    if (code == "d" && a.size() > 3) {
        leave.endBeat = num(a[2]);
        leave.hitFrame = regionLanding(num(a[1]), num(a[2]), num(a[3]));
    }
    if (code == "ft" && a.size() > 2) {
        leave.endBeat = num(a[2]);
        leave.hitFrame = frameOfRow(findTempoEnd(rowAtBeat(num(a[1]), "M"), a.size() > 3 ? a[3] : ""));
        leave.tempoFrom = num(a[1]);
    }
    return leave;
}

// The runs of generated beats a quarter apart: each, from its middle, is a region the timeline's
// commands find, selection and Remove Sloped Tempo Region alike.
std::vector<Fault> EditSequenceTest::judgeRegionsFound() {
    std::vector<double> beats;
    for (const auto& row : rows())
        if (const auto b = tmap::isGeneratedBeat(row) ? tmap::beatOf(row) : std::nullopt)
            beats.push_back(*b);
    std::sort(beats.begin(), beats.end());
    std::vector<Fault> found;
    std::set<std::string> unfound;
    timelineReady();
    for (size_t first = 0; first < beats.size();) {
        size_t last = first;
        while (last + 1 < beats.size() && beats[last + 1] - beats[last] < 0.26)
            ++last;
        if (last > first) {
            const double middle = std::round((beats[first] + beats[last]) / 2 * 4) / 4;
            host->root().tempoTap(middle, false);
            const auto& s = host->currentSmoothSelection();
            const std::string span = text::fixed2(beats[first]) + "-" + text::fixed2(beats[last]);
            if (!s || !host->commandEnabled(timeline::LayoutCommand::RemoveSlopedTempoRegion) ||
                middle < s->startBeat - 0.005 || middle > s->selectionEndBeat + 0.005) {
                // A region left unfound by an earlier edit is that edit's fault, told once.
                if (!unfoundNow.count(span))
                    found.push_back({Check::Found, "the region of generated beats " + span +
                                                       " is not found on the timeline from beat " +
                                                       text::fixed2(middle)});
                unfound.insert(span);
            }
        }
        first = last + 1;
    }
    host->root().backgroundTap();
    unfoundNow = std::move(unfound);
    return found;
}

namespace {
// The edits that set a range and clear the tempos after it, and the range's end beat.
std::optional<double> clearingEnd(const std::string& op) {
    const auto a = split(op, ':');
    const std::string& code = a.at(0);
    // A range that ends before it starts sets no range.
    if ((code == "m" || code == "d" || code == "ad" || code == "bd" || code == "ft") && a.size() > 2 &&
        num(a[2]) > num(a[1]))
        return num(a[2]);
    return std::nullopt;
}

bool showsTempoLocked(const std::vector<Alert>& shown, size_t from) {
    for (size_t k = from; k < shown.size(); ++k)
        if (shown[k].messageText == "Tempo Locked")
            return true;
    return false;
}
} // namespace

void EditSequenceTest::step(const std::string& op, const std::string& where) {
    // A drag region needs a hit at its landing: the user adds one first, as an edit of its own.
    if (const auto a = split(op, ':'); a.size() == 4 && a[0] == "d")
        if (const auto landing = regionLanding(num(a[1]), num(a[2]), num(a[3]));
            landing && !tEventAt(*landing))
            step("at:" + text::integer(*landing), "landing of d");
    const TnEventList before = shownRows();
    const TnEventList rowsBefore = rows();
    countCue();
    const LockLeave leave = lockLeave(op);
    const size_t steps = view.undo.undoCount() + view.undo.redoCount();
    const size_t shown = alerts.shown().size();
    const int beeps = face.beeps;
    const std::string kind = kindOf(op);
    KindFigures& f = figures[kind];
    const std::string place = where + " " + op;
    ran.push_back(op);
    if (!perform(op)) {
        ++f.notOffered;
        ran.back() += "(not offered)";
        return;
    }
    queue.drain();
    const size_t before4 = faults.size();
    const bool undoOrRedo = op == "u" || op == "r";
    bool committed = false;
    if (undoOrRedo) {
        judgeUndoRedo(op == "u", before, place);
    } else if (shownRows() == before) {
        ++f.refused;
        const size_t said = refusalsShown(alerts.shown(), shown);
        if (view.undo.undoCount() + view.undo.redoCount() != steps)
            faults.push_back({place, {Check::Refusal, "a refused edit left an undo step"}});
        // Entering the result already in place, moving a T event to its own frame, typing the tempo an M
        // event has, dragging beats onto the hit they already reach or a Find Tempo that finds the tempo
        // the start event has changes nothing and is no refusal: it may pass without a word.
        const std::string code = split(op, ':').at(0);
        const bool mayBeNoOp = (code == "ts" || code == "mt" || code == "et" || code == "bd" ||
                                code == "ad" || code == "d" || code == "ft") &&
                               face.beeps == beeps;
        if (said != 1 && !(said == 0 && mayBeNoOp))
            faults.push_back({place,
                              {Check::Refusal, "a refused edit showed " + text::integer(int64_t(said)) +
                                                   " alerts" + (face.beeps > beeps ? " and beeped" : "")}});
    } else {
        ++f.committed;
        committed = true;
        if (showsTempoLocked(alerts.shown(), shown))
            faults.push_back(
                {place, {Check::Refusal, "the edit showed \"Tempo Locked\" and changed the rows"}});
        done.push_back({before, shownRows()});
        const int levels = view.undo.levelsOfUndo();
        if (levels > 0 && done.size() > static_cast<size_t>(levels))
            done.erase(done.begin());
        undone.clear();
    }
    const auto reach = committed && leave.tempoFrom && leave.endBeat && leave.hitFrame
                           ? endBeatReach(factor(), *leave.tempoFrom, *leave.endBeat, *leave.hitFrame)
                           : std::nullopt;
    if (!undoOrRedo)
        for (auto& fault : judgeLocks(rowsBefore, rows(), leave, reach))
            faults.push_back({place, std::move(fault)});
    const Judged j = judgeCue(factor(), committed ? clearingEnd(op) : std::nullopt);
    f.worst = std::max(f.worst, j.worst);
    bool worse = false;
    for (const auto& key : j.offRows)
        worse = worse || !offNow.count(key);
    f.worsened += worse;
    offNow = j.offRows;
    for (const auto& fault : j.faults)
        faults.push_back({place, fault});
    // A region undo or redo gives back is judged where it was made.
    for (auto& fault : judgeRegionsFound())
        if (!undoOrRedo)
            faults.push_back({place, std::move(fault)});
    // The figures count what this edit brought: a fault the rows showed before it is an earlier edit's.
    std::set<std::string> now;
    bool brought = false;
    for (size_t k = before4; k < faults.size(); ++k) {
        const auto& fault = faults[k].fault;
        // A row off its frame is the same fault however far off it is now.
        const std::string key =
            text::integer(static_cast<int>(fault.check)) + " " +
            (fault.check == Check::Placed ? fault.text.substr(0, fault.text.find(" plays ")) : fault.text);
        now.insert(key);
        // Undo and redo give back rows judged before: they bring only what the undo check finds.
        faults[k].brought = !faultsNow.count(key) && (!undoOrRedo || fault.check == Check::UndoRedo);
        if (faults[k].brought) {
            ++f.faultsByCheck[static_cast<int>(fault.check)];
            brought = true;
        }
    }
    f.faulty += brought;
    faultsNow = std::move(now);
}

} // namespace tavrine::editseq
