// Cue-based task rows following the cue list. A re-sort moves each cue's rows with the cue (the
// follower below); an added cue gets a blank row in every task at its place; a deleted cue's rows go;
// every row takes the ID of its cue. Undo and redo of a cue change put back the rows the step kept, so
// the operation that follows them only refreshes the cells.

#include "projects/WorkFlowArrays.h"

#include <any>

#include "state/CueListFollowers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

WfTaskRow blankTaskRow(const std::string& cueId, const std::string& name) {
    return {cueId, name, "", "", wfflag::DueNo, "", wfflag::DoneNo, ""};
}

struct TaskRowsSnapshot {
    std::vector<WfTaskRow> rows;
    std::vector<std::string> names;
};

class TaskCueFollower : public CueListFollower {
public:
    void followCueOrder(const std::vector<size_t>& order) override {
        const size_t n = order.size(), tasks = wFA.justTsksArray.size();
        auto& rows = wFA.allQsTsksArray;
        if (tasks == 0 || n == 0 || rows.size() != tasks * n)
            return;
        bool moved = false;
        std::vector<WfTaskRow> sorted;
        sorted.reserve(rows.size());
        for (size_t t = 0; t < tasks; ++t)
            for (size_t k = 0; k < n; ++k) {
                moved = moved || order[k] != k;
                sorted.push_back(std::move(rows[t * n + order[k]]));
            }
        rows = std::move(sorted);
        if (moved) {
            wFA.makeQsTsksDsply();
            wFA.styleQsTsksDsply();
        }
    }
    std::any cueRowsSnapshot() const override {
        return TaskRowsSnapshot{wFA.allQsTsksArray, wFA.justTsksArray};
    }
    void restoreCueRows(const std::any& snapshot) override {
        if (const auto* kept = std::any_cast<TaskRowsSnapshot>(&snapshot)) {
            wFA.allQsTsksArray = kept->rows;
            wFA.justTsksArray = kept->names;
            wFA.qTaskCount = static_cast<int64_t>(wFA.justTsksArray.size());
            wFA.makeQsTsksDsply();
            wFA.styleQsTsksDsply();
        }
    }
};

} // namespace

void WorkFlowArrays::refreshCueIds(std::vector<WfTaskRow>& rows, const std::vector<std::string>& ids) const {
    const size_t n = ids.size();
    for (size_t i = 0; n > 0 && i < rows.size(); ++i) {
        rows[i].resize(std::max(rows[i].size(), wftask::CellCount));
        rows[i][wftask::CueId] = ids[i % n];
    }
}

void WorkFlowArrays::syncTsksWithQs(const std::string& cueId, int code) {
    const std::vector<std::string> ids = cueIds();
    const size_t n = ids.size(), tasks = justTsksArray.size();
    std::vector<WfTaskRow> rows = allQsTsksArray;
    // The rows before the change: one cue fewer after an add, one more after a delete.
    const size_t before = code == cueop::Added ? n - (n > 0) : code == cueop::Deleted ? n + 1 : n;
    const bool inStep = rows.size() == tasks * before && (code != cueop::Added || n > 0);
    if (code == cueop::Added && inStep) {
        const size_t p = addedCuePlace(cueId, ids);
        for (size_t t = 0; t < tasks; ++t)
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(t * n + p),
                        blankTaskRow(ids[p], justTsksArray[t]));
    } else if (code == cueop::Deleted && inStep) {
        const size_t p = sOTO.dltdArrRow >= 0 ? static_cast<size_t>(sOTO.dltdArrRow) : before;
        if (p < before)
            for (size_t t = 0; t < tasks; ++t)
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(t * n + p));
    }
    if (code >= cueop::Added && code <= cueop::Edited) {
        refreshCueIds(rows, ids);
        allQsTsksArray = std::move(rows);
    }
    // Every cue change reaches us as it happens, and a damaged file is mended when it is read; rows
    // that still do not fit are rebuilt rather than indexed past their end.
    checkTaskLayout();
    qTaskCount = static_cast<int64_t>(justTsksArray.size());
    makeQsTsksDsply();
    styleQsTsksDsply();
}

void installTaskCueFollower() {
    static TaskCueFollower follower;
    addCueListFollower(&follower);
    setTaskCueOperationReceiver([](const std::string& cueId, int code) { wFA.syncTsksWithQs(cueId, code); });
}

} // namespace tavrine
