/*
 * Keeps a process-wide list of tables that mirror the cue list and passes each sort's permutation
 * on to them. The permutation is also remembered, so that the place of a newly added cue can be
 * read from it afterwards. Snapshots pair each follower with its own rows, which lets an undo step
 * put them back.
 */
#include "state/CueListFollowers.h"

#include "platform/AlertPresenter.h"

#include <algorithm>

namespace tavrine {

namespace {
std::vector<CueListFollower*>& followers() {
    static std::vector<CueListFollower*> list;
    return list;
}
std::vector<size_t>& lastOrder() {
    static std::vector<size_t> order;
    return order;
}
} // namespace

void addCueListFollower(CueListFollower* follower) {
    auto& list = followers();
    if (follower && std::find(list.begin(), list.end(), follower) == list.end())
        list.push_back(follower);
}

void removeCueListFollower(CueListFollower* follower) {
    auto& list = followers();
    list.erase(std::remove(list.begin(), list.end(), follower), list.end());
}

void followCueOrder(const std::vector<size_t>& order) {
    // Stored before the calls, so a follower that asks lastCueOrder() while it follows sees this
    // sort.
    lastOrder() = order;
    // A copy: a follower may install or remove another while it follows.
    const std::vector<CueListFollower*> list = followers();
    for (CueListFollower* follower : list)
        follower->followCueOrder(order);
}

const std::vector<size_t>& lastCueOrder() {
    return lastOrder();
}

void stepSpentAlert() {
    Alert alert;
    alert.messageText = "This change can no longer be undone.";
    alert.informativeText = "The cue list has changed since.";
    alert.buttons = {"OK"};
    AlertPresenter::current().runAlert(alert);
}

size_t addedCuePlace(const std::string& cueId, const std::vector<std::string>& ids) {
    const std::vector<size_t>& order = lastCueOrder();
    // The added cue was the last row sorted, so its old index is size - 1: with order {0, 2, 1}, k
    // = 1 holds 2 and the cue is at 1. A permutation of another length cannot describe these rows,
    // and the ID decides instead.
    if (order.size() == ids.size())
        for (size_t k = 0; k < order.size(); ++k)
            if (order[k] + 1 == order.size())
                return k;
    size_t place = ids.size() - 1;
    for (size_t c = 0; c < ids.size(); ++c)
        if (ids[c] == cueId)
            place = c;
    return place;
}

CueFollowerSnapshots CueFollowerSnapshots::take() {
    CueFollowerSnapshots snapshots;
    for (CueListFollower* follower : followers())
        snapshots.entries_.emplace_back(follower, follower->cueRowsSnapshot());
    return snapshots;
}

void CueFollowerSnapshots::restore() const {
    for (const auto& [follower, rows] : entries_)
        follower->restoreCueRows(rows);
}

} // namespace tavrine
