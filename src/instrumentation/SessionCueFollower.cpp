// The session rows as a follower of the cue list: a re-sort moves every instrument's row of a cue with
// the cue, and a cue-list undo step keeps and restores the rows and the custom headers of its moment.

#include "instrumentation/InstrumentationArrays.h"

#include <any>

#include "state/CueListFollowers.h"

namespace tavrine {

namespace {

struct SessionRowsSnapshot {
    std::vector<SessionRows> sessions;
    std::optional<std::vector<std::vector<std::string>>> customHeaders;
};

class SessionCueFollower : public CueListFollower {
public:
    void followCueOrder(const std::vector<size_t>& order) override {
        const size_t n = order.size(), instruments = inA.mvInstArray.size();
        if (n == 0 || instruments == 0)
            return;
        for (SessionRows& rows : inA.mainArraysArr) {
            if (rows.size() != instruments * n)
                continue;
            SessionRows sorted;
            sorted.reserve(rows.size());
            for (size_t i = 0; i < instruments; ++i)
                for (size_t k = 0; k < n; ++k)
                    sorted.push_back(std::move(rows[i * n + order[k]]));
            rows = std::move(sorted);
        }
    }
    std::any cueRowsSnapshot() const override {
        return SessionRowsSnapshot{inA.mainArraysArr, inA.flatCstmHdrArrays};
    }
    void restoreCueRows(const std::any& snapshot) override {
        if (const auto* kept = std::any_cast<SessionRowsSnapshot>(&snapshot)) {
            inA.mainArraysArr = kept->sessions;
            inA.flatCstmHdrArrays = kept->customHeaders;
        }
    }
};

} // namespace

void installSessionCueFollower() {
    static SessionCueFollower follower;
    addCueListFollower(&follower);
}

} // namespace tavrine
