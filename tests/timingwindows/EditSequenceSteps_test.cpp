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
    for (size_t k = users; k < h.size(); ++k) {
        const auto fields = split(h[k], ':');
        perform("am:" + fields.at(0) + ":" + (fields.size() > 1 ? fields[1] : ""));
    }
    view.undo.removeAllActions();
    alerts.clear();
    done.clear();
    undone.clear();
    ran.clear();
    faults.clear();
    offNow = judgeCue(factor()).offRows;
    return true;
}

// ---- the event sheet ----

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
    fill();
    sheet->enterBttnClicked();
    queue.drain();
    if (sOTO.tnInfoVisible)
        sheet->closeTnInfo();
    sheetView.vc = nullptr;
    sheet.reset();
    select({});
    return true;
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

// ---- one edit by its text ----

bool EditSequenceTest::perform(const std::string& op) {
    const auto a = split(op, ':');
    const std::string& kind = a.at(0);
    auto arg = [&](size_t k) { return k < a.size() ? a[k] : std::string(); };
    auto rowOf = [](std::optional<size_t> k) { return std::vector<int>{static_cast<int>(*k)}; };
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
        std::optional<size_t> t;
        for (size_t k = m.value_or(rows().size()); k < rows().size() && !t; ++k)
            if (tmap::isT(rows()[k]))
                t = k;
        return m && t &&
               sheetEnter({static_cast<int>(*m), static_cast<int>(*t)}, [&] { type(tnctl::Beat, arg(2)); });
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
    static const std::map<std::string, std::string> names = {
        {"m", "menu region"},    {"d", "Alt-drag region"},
        {"am", "add M event"},   {"at", "add T event"},
        {"et", "edit M tempo"},  {"de", "edit description"},
        {"mt", "move T event"},  {"ft", "Find Tempo"},
        {"del", "delete"},       {"lock", "tempo lock"},
        {"rr", "remove region"}, {"ls", "Less Slope"},
        {"ms", "More Slope"},    {"cd", "curve drag"},
        {"bd", "beat drag"},     {"ad", "Alt-drag onto hit"},
        {"ts", "tempo search"},  {"bm", "beat marker"},
        {"u", "undo"},           {"r", "redo"}};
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
    if (from.empty()) {
        if (rows() != before)
            faults.push_back({where, {Check::UndoRedo, "with nothing to give back, the rows changed"}});
        return;
    }
    const Done d = from.back();
    from.pop_back();
    to.push_back(d);
    const TnEventList& expected = undo ? d.before : d.after;
    if (rows() == expected)
        return;
    std::string what = "the rows differ from those before the edit";
    for (size_t k = 0; k < std::max(rows().size(), expected.size()); ++k)
        if (k >= rows().size() || k >= expected.size() || rows()[k] != expected[k]) {
            what = "row " + text::integer(int64_t(k)) + " is " +
                   (k < rows().size() ? rowKey(rows()[k]) + " frame " + rows()[k][tn::Frames] : "gone") +
                   " where it was " +
                   (k < expected.size() ? rowKey(expected[k]) + " frame " + expected[k][tn::Frames] : "none");
            break;
        }
    faults.push_back({where, {Check::UndoRedo, (undo ? "undo: " : "redo: ") + what}});
}

void EditSequenceTest::step(const std::string& op, const std::string& where) {
    // A drag region needs a hit at its landing: the user adds one first, as an edit of its own.
    if (const auto a = split(op, ':'); a.size() == 4 && a[0] == "d")
        if (const auto landing = regionLanding(num(a[1]), num(a[2]), num(a[3]));
            landing && !tEventAt(*landing))
            step("at:" + text::integer(*landing), "landing of d");
    const TnEventList before = rows();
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
    if (op == "u" || op == "r") {
        judgeUndoRedo(op == "u", before, place);
    } else if (rows() == before) {
        ++f.refused;
        const size_t said = refusalsShown(alerts.shown(), shown);
        if (view.undo.undoCount() + view.undo.redoCount() != steps)
            faults.push_back({place, {Check::Refusal, "a refused edit left an undo step"}});
        // Entering the result already in place, moving a T event to its own frame, typing the tempo an M
        // event has or dragging beats onto the hit they already reach changes nothing and is no refusal:
        // it may pass without a word.
        const std::string code = split(op, ':').at(0);
        const bool mayBeNoOp =
            (code == "ts" || code == "mt" || code == "et" || code == "bd" || code == "ad") &&
            face.beeps == beeps;
        if (said != 1 && !(said == 0 && mayBeNoOp))
            faults.push_back({place,
                              {Check::Refusal, "a refused edit showed " + text::integer(int64_t(said)) +
                                                   " alerts" + (face.beeps > beeps ? " and beeped" : "")}});
    } else {
        ++f.committed;
        done.push_back({before, rows()});
        const int levels = view.undo.levelsOfUndo();
        if (levels > 0 && done.size() > static_cast<size_t>(levels))
            done.erase(done.begin());
        undone.clear();
    }
    const Judged j = judgeCue(factor());
    f.worst = std::max(f.worst, j.worst);
    bool worse = false;
    for (const auto& key : j.offRows)
        worse = worse || !offNow.count(key);
    f.worsened += worse;
    offNow = j.offRows;
    for (const auto& fault : j.faults)
        faults.push_back({place, fault});
    for (size_t k = before4; k < faults.size(); ++k)
        ++f.faultsByCheck[static_cast<int>(faults[k].fault.check)];
}

} // namespace tavrine::editseq
