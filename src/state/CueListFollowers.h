#pragma once
// Tables that keep one entry per cue in cue-list order: the timing-notes store, the cue-based task rows
// and the recording-session rows. They follow every re-sort of the cue list, and an undo step that puts
// cue rows back puts each follower's own rows of that moment back with them (one shared pre-edit copy
// would hand a second undo the rows of another state of the cue list).
//
// Added and deleted cues reach the followers as cue operations (`StateOfTheOnion::sendQOperation`);
// a re-sort reaches them here, before the operation, as the permutation the sort applied.

#include <any>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tavrine {

class CueListFollower {
public:
    virtual ~CueListFollower() = default;

    // The cue rows were re-sorted: the cue now at k was at order[k] of the rows handed to the sort. A
    // follower whose per-cue entries are not `order.size()` (a cue is being added or was just
    // removed) leaves them: the cue operation that follows says where the cue went.
    virtual void followCueOrder(const std::vector<size_t>& order) = 0;

    // The follower's rows as an undo step keeps them, and putting such a copy back.
    virtual std::any cueRowsSnapshot() const = 0;
    virtual void restoreCueRows(const std::any& snapshot) = 0;
};

// Followers are installed once for the run (not owned) and are not state of a document.
void addCueListFollower(CueListFollower* follower);
void removeCueListFollower(CueListFollower* follower);

// Called by the cue list after each sort.
void followCueOrder(const std::vector<size_t>& order);
// The permutation of the last sort: where an added cue (the last row handed to the sort) went.
const std::vector<size_t>& lastCueOrder();
// The place of the cue just added among the cues whose IDs are `ids`: the last sort had it as its last
// row. Without such a sort behind us (a caller that sorted nothing), the last cue bearing the ID.
size_t addedCuePlace(const std::string& cueId, const std::vector<std::string>& ids);

// An undo step whose rows belong to another cue list than the one now open cannot be put back: the
// user is told why it did nothing.
void stepSpentAlert();

// Every follower's rows at one moment.
class CueFollowerSnapshots {
public:
    static CueFollowerSnapshots take();
    // Puts every kept copy back; call after the cue rows are back and sorted.
    void restore() const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<CueListFollower*, std::any>> entries_;
};

} // namespace tavrine
