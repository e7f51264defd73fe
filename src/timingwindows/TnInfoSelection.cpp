// What the event sheet knows of the events it loaded: whether the edited event is the cue's first, last
// or sync event, its description with and without the anchor mark, which fields the selection leaves
// open, the cue's descriptions kept in step, and the entry type the typed fields ask for.

#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapRows.h"
#include "timingwindows/TnInfoViewController.h"

namespace tavrine {

// ---- which event is selected ----

bool TnInfoViewController::slctdIsFirstEvnt() const {
    // Compares the index alone, without looking at the store, so it also holds when the cue has no
    // events. Code that needs the row must still test loadedRow().
    return loadedEvent_ == 0;
}

// Adds one to the index instead of taking one from the size: in a list of five events index 4
// gives 5 and matches. A lone event is both first and last, which is why setFldsForSlctn tests for
// the first event before the last.
bool TnInfoViewController::slctdIsLastEvnt() const {
    const auto* rows = events();
    return rows && static_cast<size_t>(loadedEvent_) + 1 == rows->size();
}

bool TnInfoViewController::slctdIsSpEvnt() const {
    if (q_ < 0 || static_cast<size_t>(q_) >= sNA.spNtArray.size())
        return false;
    const auto& cueRow = sNA.spNtArray[static_cast<size_t>(q_)];
    const auto* r = loadedRow();
    // The sync frame counts only while the cue is flagged "yesSp", and only a T event can match
    // it, so an M event on the same frame is not the sync event.
    if (!r || cueRow[cue::HasSp] != "yesSp" || rowCell(*r, tn::Type) != "T")
        return false;
    const auto frame = text::parseInt(rowCell(*r, tn::Frames));
    const auto sync = text::parseInt(cueRow[cue::SpFrames]);
    // Both cells must parse before they are compared; two unreadable cells are not a match.
    return frame && sync && *frame == *sync;
}

// The mark is put in front for display and is not written to the row here; dscrptWithoutAnchr
// takes it off again. A missing row gives an empty description.
std::string TnInfoViewController::dscrptWithAnchr() const {
    const auto* r = loadedRow();
    const std::string description = r ? rowCell(*r, tn::Description) : std::string();
    return slctdIsSpEvnt() ? SpottingNotesArrays::anchr + " " + description : description;
}

std::string TnInfoViewController::dscrptWithoutAnchr(const std::string& text) {
    const std::string& anchor = SpottingNotesArrays::anchr;
    // The mark with its space is tried first, otherwise the description would keep a leading
    // space. One mark at most is removed.
    if (text.starts_with(anchor + " "))
        return text.substr(anchor.size() + 1);
    if (text.starts_with(anchor))
        return text.substr(anchor.size());
    return text;
}

void TnInfoViewController::setTempoFldForBt() {
    // Reads the text in the Beat field, not the stored row, so loadEditedRow must have filled the
    // field first. Text that is no number locks the tempo.
    const auto beat = text::parseDouble(c(tnctl::Beat).text);
    // A beat outside the integer range has no whole part to test; it cannot take a tempo here.
    const bool on = beat && *beat > -1e9 && *beat < 1e9 && tNA.isWholeOrHalfBt(q_, *beat);
    c(tnctl::Tempo).enabled = on;
    c(tnctl::TapPad).shown = on;
}

void TnInfoViewController::setFldsForSlctn() {
    const auto* r = loadedRow();
    // The pair case comes before the row test because it needs nothing from the row. The
    // single-event cases below lock the beat, whereas here it stays enabled.
    if (loadedSelectedRows_ == 2) {
        c(tnctl::Timecode).editable = false;
        c(tnctl::Description).editable = true;
        c(tnctl::Beat).enabled = true;
        c(tnctl::Meter).enabled = false;
        c(tnctl::Tempo).enabled = false;
        c(tnctl::TapPad).shown = false;
        c(tnctl::Hit).enabled = true;
        c(tnctl::PicEdit).enabled = true;
        c(tnctl::Leeway).shown = true;
        changed();
        return;
    }
    // Returns without touching a control or telling the view; viewDidAppear and reloadTnInfo call
    // changed() themselves afterwards.
    if (loadedSelectedRows_ != 1 || !r)
        return;
    c(tnctl::Leeway).shown = false;
    const bool smooth = tmap::isGeneratedBeat(*r);
    // Sets the switches that the single-event cases share. The tap pad follows the tempo and the
    // hit box follows the picture edit, so neither pair can drift apart. Whether a field is
    // editable is left to each case.
    auto set = [this](bool tc, bool meter, bool tempo, bool pic) {
        c(tnctl::Timecode).enabled = tc;
        c(tnctl::Beat).enabled = false;
        c(tnctl::Meter).enabled = meter;
        c(tnctl::Tempo).enabled = tempo;
        c(tnctl::TapPad).shown = tempo;
        c(tnctl::PicEdit).enabled = pic;
        c(tnctl::Hit).enabled = pic;
    };
    if (slctdIsFirstEvnt()) {
        set(false, true, false, true);
        c(tnctl::Description).editable = !rowCell(*r, tn::Description).starts_with(tmap::generatedBeatPrefix);
        // Must run after set(), which has just switched the tempo off; the beat decides whether it
        // comes back on.
        setTempoFldForBt();
        // Must come last: for a cue with a pickup bar it overrules both the meter opened by set()
        // and the tempo that setTempoFldForBt may have opened.
        if (tNA.pickupEvents.count(q_)) {
            c(tnctl::Meter).enabled = false;
            c(tnctl::Tempo).enabled = false;
            c(tnctl::TapPad).shown = false;
        }
    } else if (slctdIsSpEvnt() || slctdIsLastEvnt()) {
        set(false, false, false, true);
        c(tnctl::Description).editable = true;
    } else if (rowCell(*r, tn::Type) == "T") {
        set(true, false, false, true);
        // An ordinary T event is the one case here with an open timecode. A sync event is also of
        // type T, but the branch above has already caught it and kept its timecode locked.
        c(tnctl::Description).editable = true;
    } else if (rowCell(*r, tn::Type) == "M") {
        set(false, true, false, false);
        // A generated quarter beat keeps the description the smooth region gave it.
        c(tnctl::Description).editable = !smooth;
        setTempoFldForBt();
    }
    changed();
}

void TnInfoViewController::syncQDscrpts() {
    if (q_ < 0 || static_cast<size_t>(q_) >= sNA.spNtArray.size() || !events())
        return;
    const auto& rows = *events();
    // A single event would be written as both the cue's In and its Out description, so the cue row
    // is left alone.
    if (rows.size() < 2)
        return;
    auto& cueRow = sNA.spNtArray[static_cast<size_t>(q_)];
    const std::string first = rowCell(rows.front(), tn::Description);
    // A generated description on the first event does not replace the cue's own In description.
    if (!first.starts_with(tmap::generatedBeatPrefix))
        cueRow[cue::InDescription] = first;
    cueRow[cue::OutDescription] = rowCell(rows.back(), tn::Description);
    if (cueRow[cue::HasSp] != "yesSp")
        return;
    const auto sync = text::parseInt(cueRow[cue::SpFrames]);
    // The first T event on the sync frame wins. When none matches, the cue keeps the sync
    // description it had.
    for (const auto& row : rows) {
        const auto frame = text::parseInt(rowCell(row, tn::Frames));
        if (rowCell(row, tn::Type) == "T" && frame && sync && *frame == *sync) {
            cueRow[cue::SpDescription] = rowCell(row, tn::Description);
            return;
        }
    }
}

// ---- entry types ----

std::optional<int> TnInfoViewController::addEntryTypeIdx() {
    if (const auto* rows = events(); rows && !rows->empty())
        tNA.tempoStr = rowCell(rows->front(), tn::Tempo);
    tcEntered_ = !c(tnctl::Timecode).text.empty();
    // A beat of exactly "1" counts as not typed, so a timecode with beat "1" still gives type 1,
    // while "1" alone gives no type.
    btEntered_ = !c(tnctl::Beat).text.empty() && c(tnctl::Beat).text != "1";
    meterEntered_ = !c(tnctl::Meter).text.empty();
    tempoEntered_ = !c(tnctl::Tempo).text.empty();
    // The meter is not tested in these rules: a timecode with a meter is still type 1, and a meter
    // alone matches nothing.
    if (tcEntered_ && !btEntered_ && !tempoEntered_)
        return 1;
    if (btEntered_ && !tcEntered_ && !tempoEntered_)
        return 2;
    if (btEntered_ && tempoEntered_ && !tcEntered_)
        return 3;
    return std::nullopt;
}

std::optional<int> TnInfoViewController::editEntryTypeIdx() {
    if (const auto* rows = events(); rows && !rows->empty())
        tNA.tempoStr = rowCell(rows->front(), tn::Tempo);
    // The flags are used as they stand, not read from the fields as addEntryTypeIdx does: an
    // edited event's fields are filled by loading, and filled text is not typed text.
    if (editing_ && tcEntered_ && !btEntered_ && !tempoEntered_)
        return 5;
    // Tested before the pair, so two selected events with a typed tempo give type 6, not 7.
    if (!tcEntered_ && !btEntered_ && (tempoEntered_ || meterEntered_))
        return 6;
    if (loadedPair_.size() == 2)
        return 7;
    // A typed meter has already left as type 6, so this is reached when none of the four fields
    // was typed.
    if (!tcEntered_ && !btEntered_ && !tempoEntered_)
        return 8;
    return std::nullopt;
}

} // namespace tavrine
