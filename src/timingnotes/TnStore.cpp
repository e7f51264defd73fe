#include <algorithm>
#include <numeric>

#include "platform/NotificationCenter.h"
#include "state/AtfCalcs.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

namespace tnstore {

void sortRowsByFrame(std::vector<TnEventRow>& rows) {
    // Each frame text is read once, not at every comparison: commits of long cues sort often.
    std::vector<std::optional<int64_t>> frames(rows.size());
    std::transform(rows.begin(), rows.end(), frames.begin(),
                   [](const TnEventRow& row) { return rowFrame(row); });
    auto before = [&](size_t a, size_t b) { return frames[b] && (!frames[a] || *frames[a] < *frames[b]); };
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<TnEventRow> sorted;
    sorted.reserve(rows.size());
    for (size_t from : order)
        sorted.push_back(std::move(rows[from]));
    rows = std::move(sorted);
}

std::optional<SmoothKey> splitSmoothKey(const std::string& key) {
    auto sep = key.find('_');
    if (sep == std::string::npos)
        return std::nullopt;
    auto q = text::parseInt(std::string_view(key).substr(0, sep));
    if (!q || *q < 0 || *q > INT32_MAX)
        return std::nullopt;
    return SmoothKey{static_cast<int>(*q), key.substr(sep + 1)};
}

std::string smoothKey(int q, const std::string& beat) {
    return text::integer(q) + "_" + beat;
}

} // namespace tnstore

TnEventRow TimingNotesArrays::makeTnEventRow(int64_t inFrame, int64_t frame, int /*picEdtTypeUnused*/,
                                             const std::string& description, const std::string& beatText,
                                             const std::string& meter, const std::string& tempoText, int hit,
                                             const std::string& type) {
    evntTfStr = text::frameText(frame);
    backToSmpteEvnt = atfCl.backToSmpte(frame);
    evntRelTm = rtCl.giveMeRelT(inFrame, frame);
    TnEventRow row(tn::CellCount);
    row[tn::Frames] = evntTfStr;
    row[tn::Timecode] = backToSmpteEvnt;
    row[tn::RelTime] = evntRelTm;
    row[tn::PicEdtType] = text::integer(picEdtType);
    row[tn::Description] = description;
    row[tn::Beat] = beatText;
    row[tn::Meter] = type == "T" ? std::string() : meter;
    row[tn::Tempo] = tempoText;
    row[tn::Hit] = text::integer(hit);
    row[tn::Type] = type;
    return row;
}

void TimingNotesArrays::refreshTnCue(int q, TnEventList rows) {
    // An index that names no cue has nothing to commit; announcing it would send the timeline after a
    // cue that does not exist.
    if (q < 0 || static_cast<size_t>(q) >= qsEvntsArraysArray.size())
        return;
    for (auto& row : rows)
        tnstore::padRow(row);
    // The cue's first M event is its Mx In: every conversion measures from row 0, so no other row may
    // take its place, even one whose frame reads lower or not at all.
    if (!rows.empty() && tnstore::isType(rows.front(), "M")) {
        TnEventList rest(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
        tnstore::sortRowsByFrame(rest);
        rows.resize(1);
        rows.insert(rows.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    } else {
        tnstore::sortRowsByFrame(rows);
    }
    qsEvntsArraysArray[q] = std::move(rows);
    updatePickupEvent(q);
    // The old table goes before the new one is built, so that the allocator reuses its cells: a long
    // cue's table holds hundreds of thousands of them.
    tnDsplyArray.clear();
    tnDsplyArray.shrink_to_fit();
    tnDsplyArray = makeTnDsplyArray(q);
    notifyTimelineDataDidChange(q);
}

void TimingNotesArrays::notifyTimelineDataDidChange(std::optional<int> q) {
    UserInfo userInfo;
    if (q)
        userInfo["cueIndex"] = static_cast<int64_t>(*q);
    NotificationCenter::defaultCenter().post(notification::timelineDataDidChange, &tNA, userInfo);
}

} // namespace tavrine
