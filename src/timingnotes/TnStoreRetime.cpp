// After a change of frame rate every event keeps its timecode label: the label is counted again at the
// new rate, which gives the event's new frame count.

#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;

namespace {

// Beyond this a field is no timecode; counting it would run past the frame range.
constexpr int64_t kLargestTcField = 1'000'000;

std::vector<int64_t> tcFields(std::string_view tc, int code) {
    if (code == 3)
        return tcFrmt.splitDfTc(tc);
    std::vector<int64_t> fields;
    size_t start = 0;
    while (start <= tc.size()) {
        size_t end = tc.find(':', start);
        if (end == std::string_view::npos)
            end = tc.size();
        if (auto n = text::parseInt(tc.substr(start, end - start)))
            fields.push_back(*n);
        start = end + 1;
    }
    return fields;
}

// [0] and [1] of a row from its label; false when the label gives no frame count.
bool recount(const TimingNotesArrays& store, TnEventRow& row, int oldCode, int64_t& frame) {
    auto counted = store.atfFromTcText(cell(row, tn::Timecode), oldCode);
    if (!counted)
        return false;
    tnstore::padRow(row);
    frame = *counted;
    row[tn::Frames] = text::frameText(frame);
    row[tn::Timecode] = atfCl.backToSmpte(frame);
    return true;
}

} // namespace

std::optional<int64_t> TimingNotesArrays::atfFromTcText(const std::string& tc, int code) const {
    auto fields = tcFields(tc, code);
    if (fields.size() < 4)
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i)
        if (fields[i] > kLargestTcField || fields[i] < -kLargestTcField)
            return std::nullopt;
    const int64_t minutes = fields[1];
    return atfCl.giveMeAtf(fields[0], minutes / 10, minutes % 10, fields[2], fields[3]);
}

TnEventList TimingNotesArrays::reformatTnEventRows(TnEventList rows, int oldCode) const {
    int64_t frame = 0;
    for (auto& row : rows)
        recount(*this, row, oldCode, frame);
    std::optional<int64_t> base = rows.empty() ? std::nullopt : tnstore::rowFrame(rows.front());
    if (base)
        for (auto& row : rows)
            if (auto g = tnstore::rowFrame(row)) {
                tnstore::padRow(row);
                row[tn::RelTime] = rtCl.giveMeRelT(*base, *g);
            }
    tnstore::sortRowsByFrame(rows);
    return rows;
}

void TimingNotesArrays::reformatAllTnTimecodes(int oldCode) {
    const auto& cueRows = sNA.spNtArray;
    for (size_t q = 0; q < qsEvntsArraysArray.size(); ++q) {
        // A list without a cue row has no Mx In to measure from: its relative times stay.
        std::optional<int64_t> mxIn;
        if (q < cueRows.size())
            mxIn = text::parseInt(cell(cueRows[q], cue::MxInFrames));
        auto rederive = [&](TnEventRow& row) {
            int64_t frame = 0;
            if (recount(*this, row, oldCode, frame) && mxIn)
                row[tn::RelTime] = rtCl.giveMeRelT(*mxIn, frame);
        };
        for (auto& row : qsEvntsArraysArray[q])
            rederive(row);
        tnstore::sortRowsByFrame(qsEvntsArraysArray[q]);
        // The live pickup row is counted again with the events, or its bar would start at a frame of
        // the old rate until the cue is next committed.
        if (auto it = pickupEvents.find(static_cast<int>(q)); it != pickupEvents.end()) {
            rederive(it->second);
            updatePickupEvent(static_cast<int>(q)); // the bar's length in frames changes with the rate
        }
    }
    sizeTnVersionArrays();
    for (auto& versions : tnVersions)
        for (auto& version : versions) {
            version.events = reformatTnEventRows(std::move(version.events), oldCode);
            int64_t frame = 0;
            if (version.pickup)
                recount(*this, *version.pickup, oldCode, frame);
        }
    sortTnCues();
    if (tnDelegate)
        tnDelegate->loadTnData();
}

} // namespace tavrine
