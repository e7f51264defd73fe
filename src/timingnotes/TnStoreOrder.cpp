// Default timing notes and keeping the store in the order of the cue list.

#include <algorithm>
#include <numeric>
#include <utility>

#include "state/AtfCalcs.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TnStoreHooks.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::cell;

namespace {

// The order key of a cue's list: the frame of its first event; an empty list (or one whose first frame
// does not read) goes first.
std::optional<int64_t> firstFrame(const TnEventList& list) {
    return list.empty() ? std::nullopt : tnstore::rowFrame(list.front());
}

bool isPermutation(const std::vector<size_t>& order, size_t n) {
    if (order.size() != n)
        return false;
    std::vector<bool> seen(n, false);
    for (size_t i : order) {
        if (i >= n || seen[i])
            return false;
        seen[i] = true;
    }
    return true;
}

template <class Value>
std::map<int, Value> rekeyByCue(const std::map<int, Value>& old, const std::vector<size_t>& order) {
    std::map<int, Value> moved;
    for (size_t k = 0; k < order.size(); ++k)
        if (auto it = old.find(static_cast<int>(order[k])); it != old.end())
            moved.emplace(static_cast<int>(k), it->second);
    return moved;
}

// Smooth-region keys carry their cue's index; they follow the cue like the pickup rows do.
template <class Value>
std::map<std::string, Value> rekeySmooth(const std::map<std::string, Value>& old,
                                         const std::vector<size_t>& order) {
    std::vector<int> newIndexOf(order.size(), -1);
    for (size_t k = 0; k < order.size(); ++k)
        newIndexOf[order[k]] = static_cast<int>(k);
    std::map<std::string, Value> moved;
    for (const auto& [key, value] : old) {
        auto parts = tnstore::splitSmoothKey(key);
        if (!parts || static_cast<size_t>(parts->q) >= newIndexOf.size())
            continue;
        moved.emplace(tnstore::smoothKey(newIndexOf[parts->q], parts->beat), value);
    }
    return moved;
}

template <class T> std::vector<T> permuted(std::vector<T>& old, const std::vector<size_t>& order) {
    std::vector<T> moved;
    moved.reserve(order.size());
    for (size_t i : order)
        moved.push_back(std::move(old[i]));
    return moved;
}

class StoreHooks : public TnStoreHooks {
public:
    void sortTnCues(const std::vector<size_t>& order) override { tNA.followCueListOrder(order); }
    NoteLabelSets tnVersionOmittedFields(size_t q) const override {
        auto [locked, dimmed] = tNA.tnVersionOmittedFields(q > INT32_MAX ? -1 : static_cast<int>(q));
        return {locked, dimmed};
    }
};

} // namespace

void installTnStoreHooks() {
    // Built on first use: the installer runs during start-up, in no particular order with other files.
    static StoreHooks hooks;
    setTnStoreHooks(&hooks);
}

void TimingNotesArrays::reorderTnCues(const std::vector<size_t>& order) {
    sizeTnVersionArrays();
    if (!isPermutation(order, qsEvntsArraysArray.size()))
        return;
    qsEvntsArraysArray = permuted(qsEvntsArraysArray, order);
    tnVersions = permuted(tnVersions, order);
    activeTnVersion = permuted(activeTnVersion, order);
    tnVersionNames = permuted(tnVersionNames, order);
    pickupEvents = rekeyByCue(pickupEvents, order);
    isTripletMeterCues = rekeyByCue(isTripletMeterCues, order);
    smoothSlopeStates = rekeySmooth(smoothSlopeStates, order);
    smoothCurvePins = rekeySmooth(smoothCurvePins, order);
}

void TimingNotesArrays::sortTnCues() {
    sizeTnVersionArrays();
    std::vector<size_t> order(qsEvntsArraysArray.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        auto fa = firstFrame(qsEvntsArraysArray[a]), fb = firstFrame(qsEvntsArraysArray[b]);
        return fb && (!fa || *fa < *fb);
    });
    if (std::is_sorted(order.begin(), order.end()))
        return;
    reorderTnCues(order);
}

void TimingNotesArrays::followCueListOrder(const std::vector<size_t>& order) {
    const auto& rows = sNA.spNtArray;
    const size_t n = qsEvntsArraysArray.size();
    if (n != order.size() || n != rows.size() || !isPermutation(order, n)) {
        sortTnCues();
        return;
    }
    // How many cues find their own list at their index, with the lists as they stand or moved.
    auto matches = [&](auto listAt) {
        size_t count = 0;
        for (size_t k = 0; k < n; ++k)
            count += firstFrame(listAt(k)) == text::parseInt(cell(rows[k], cue::MxInFrames));
        return count;
    };
    const size_t asTheyStand = matches([&](size_t k) -> const TnEventList& { return qsEvntsArraysArray[k]; });
    const size_t moved =
        matches([&](size_t k) -> const TnEventList& { return qsEvntsArraysArray[order[k]]; });
    // A cue edit puts the store in the new order before the cue list is sorted; moving it a second
    // time would hand cues each other's timing notes. A cue whose Mx In changed without its events
    // matches neither way, so the others decide.
    if (asTheyStand == n || moved < asTheyStand) {
        sortTnCues();
        return;
    }
    reorderTnCues(order);
}

TnEventList TimingNotesArrays::defaultTnEvents(int q) {
    if (!tnstore::indexIn(q, sNA.spNtArray.size()))
        return {};
    const CueRow& row = sNA.spNtArray[q];
    auto frameOf = [&](size_t index) { return text::parseInt(cell(row, index)).value_or(0); };
    const int64_t inFrame = frameOf(cue::MxInFrames);
    // Default events carry no picture edit, whatever the event sheet last left in `picEdtType`.
    const int keptPicEdtType = std::exchange(picEdtType, 0);
    TnEventList events;
    events.push_back(
        makeTnEventRow(inFrame, inFrame, 0, cell(row, cue::InDescription), "1", "4/4", "120", 0, "M"));
    if (cell(row, cue::HasSp) == "yesSp")
        events.push_back(makeTnEventRow(inFrame, frameOf(cue::SpFrames), 0, cell(row, cue::SpDescription), "",
                                        "", "", 0, "T"));
    events.push_back(makeTnEventRow(inFrame, frameOf(cue::MxOutFrames), 0, cell(row, cue::OutDescription), "",
                                    "", "", 0, "T"));
    picEdtType = keptPicEdtType;
    tnstore::sortRowsByFrame(events);
    return events;
}

void TimingNotesArrays::refreshAllTnCues() {
    auto& rows = sNA.spNtArray;
    for (size_t q = 0; q < qsEvntsArraysArray.size(); ++q) {
        auto& events = qsEvntsArraysArray[q];
        if (events.empty())
            continue;
        const auto origin = tnstore::rowFrame(events.front());
        if (q < rows.size()) {
            tnstore::padRow(events.front());
            events.front()[tn::Description] = cell(rows[q], cue::InDescription);
        }
        for (auto& event : events) {
            auto frame = tnstore::rowFrame(event);
            if (!frame)
                continue;
            tnstore::padRow(event);
            event[tn::Timecode] = atfCl.backToSmpte(*frame);
            if (origin)
                event[tn::RelTime] = rtCl.giveMeRelT(*origin, *frame);
        }
        tnstore::sortRowsByFrame(events);
    }
    sortTnCues();
    if (tnDelegate)
        tnDelegate->loadTnData();
}

} // namespace tavrine
