// The session rows following the cue list. A re-sort moves every instrument's row of a cue with the
// cue (the follower below), so an edit that moves a cue past its neighbour takes its marks along; an
// added cue gets an unmarked row for every instrument at its place; a deleted cue's rows go; every row
// takes the ID of its cue. A custom order's saved texts follow the same way: each text keeps its place
// and takes the ID its cue now has, a deleted cue's text goes and an added cue's text is appended.
//
// Undo and redo of a cue change put back the rows and custom texts the step kept (each step owns its
// copy), so the operation that follows them only rebuilds what is derived.

#include "instrumentation/InstrumentationArrays.h"

#include <any>
#include <cstdio>

#include "platform/Log.h"
#include "state/CueListFollowers.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

struct SessionRowsSnapshot {
    std::vector<InstMvRow> instruments;
    std::vector<SessionRows> sessions;
    std::optional<std::vector<HeaderTexts>> customTexts;
    std::optional<std::vector<bool>> hasCustom;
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
        return SessionRowsSnapshot{inA.mvInstArray, inA.mainArraysArr, inA.flatCstmHdrArrays,
                                   inA.hasCstmOrderArr};
    }
    void restoreCueRows(const std::any& snapshot) override {
        if (const auto* kept = std::any_cast<SessionRowsSnapshot>(&snapshot)) {
            inA.mvInstArray = kept->instruments;
            inA.mainArraysArr = kept->sessions;
            inA.flatCstmHdrArrays = kept->customTexts;
            inA.hasCstmOrderArr = kept->hasCustom;
            inA.instNameCount = static_cast<int64_t>(inA.mvInstArray.size());
        }
    }
};

// The cue IDs the rows carry, in their positions (instrument 0's block).
std::vector<std::string> rowCueIds(size_t cues) {
    std::vector<std::string> ids;
    if (inA.mainArraysArr.empty())
        return ids;
    const SessionRows& rows = inA.mainArraysArr[0];
    for (size_t q = 0; q < cues && q < rows.size(); ++q)
        ids.push_back(rows[q].empty() ? std::string() : rows[q][instssn::CueId]);
    return ids;
}

bool rowsSized(size_t cues) {
    const size_t instruments = inA.mvInstArray.size();
    if (inA.mainArraysArr.size() != SessionCount)
        return false;
    for (const SessionRows& rows : inA.mainArraysArr)
        if (rows.size() != instruments * cues)
            return false;
    return true;
}

void remapCustomTexts(const std::vector<std::string>& oldIds, const std::vector<std::string>& newIds,
                      InstrumentationArrays::HeaderChange change) {
    if (!inA.flatCstmHdrArrays)
        return;
    for (HeaderTexts& texts : *inA.flatCstmHdrArrays)
        texts = InstrumentationArrays::remapHdrTexts(texts, oldIds, newIds, change);
}

} // namespace

HeaderTexts InstrumentationArrays::remapHdrTexts(const HeaderTexts& texts,
                                                 const std::vector<std::string>& oldIds,
                                                 const std::vector<std::string>& newIds,
                                                 HeaderChange change) {
    HeaderTexts out;
    for (const std::string& text : texts) {
        const std::string key = headerKey(text);
        const std::string suffix = text.substr(key.size());
        size_t j = 0;
        while (j < oldIds.size() && oldIds[j] != key)
            ++j;
        if (j == oldIds.size())
            continue;
        if (change.kind == HeaderChange::Kind::Insertion && j >= change.at)
            ++j;
        if (change.kind == HeaderChange::Kind::Removal) {
            if (j == change.at)
                continue;
            if (j > change.at)
                --j;
        }
        if (j < newIds.size())
            out.push_back(newIds[j] + suffix);
    }
    return out;
}

void InstrumentationArrays::syncSsnsWithQs(const std::string& cueId, int code) {
    fitSessionLists();
    const std::vector<std::string> ids = cueIds();
    const size_t c = ids.size(), instruments = mvInstArray.size();
    using Kind = HeaderChange::Kind;
    if (code == cueop::Added && c > 0 && rowsSized(c - 1)) {
        const size_t p = addedCuePlace(cueId, ids);
        const std::vector<std::string> oldIds = rowCueIds(c - 1);
        for (SessionRows& rows : mainArraysArr)
            for (size_t i = 0; i < instruments; ++i)
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i * c + p),
                            {ids[p], mvInstArray[i][instmv::Name], mvInstArray[i][instmv::Players], "0"});
        if (instruments > 0) {
            remapCustomTexts(oldIds, ids, {Kind::Insertion, p});
            for (HeaderTexts& texts : *flatCstmHdrArrays)
                texts.push_back(ids[p] + " (00)");
        }
    } else if (code == cueop::Deleted && rowsSized(c + 1) && sOTO.dltdArrRow >= 0 &&
               static_cast<size_t>(sOTO.dltdArrRow) <= c) {
        const size_t d = static_cast<size_t>(sOTO.dltdArrRow);
        const std::vector<std::string> oldIds = rowCueIds(c + 1);
        for (SessionRows& rows : mainArraysArr)
            for (size_t i = 0; i < instruments; ++i)
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i * c + d));
        if (instruments > 0)
            remapCustomTexts(oldIds, ids, {Kind::Removal, d});
    } else if (code == cueop::Edited && rowsSized(c) && instruments > 0) {
        // The sort has already moved the rows with their cues: a text takes the ID of the cue now at
        // the place its former ID holds in the rows.
        remapCustomTexts(rowCueIds(c), ids, {Kind::Replacement, 0});
    }
    if (code >= cueop::Added && code <= cueop::Edited && instruments > 0 && c > 0)
        for (SessionRows& rows : mainArraysArr)
            for (size_t r = 0; r < rows.size() && rows.size() == instruments * c; ++r)
                rows[r][instssn::CueId] = ids[r % c];
    instNameCount = static_cast<int64_t>(instruments);
    if (auto note = checkSsnLayout())
        logLine(logcat::instrumentation, *note);
    refreshShownOrders();
    for (size_t s = 0; s < SessionCount; ++s)
        makeInstQsDsply(static_cast<int>(s), shownRows(static_cast<int>(s)));
}

void installSessionCueFollower() {
    static SessionCueFollower follower;
    addCueListFollower(&follower);
    setSessionCueOperationReceiver(
        [](const std::string& cueId, int code) { inA.syncSsnsWithQs(cueId, code); });
}

} // namespace tavrine
