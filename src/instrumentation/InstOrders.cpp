// Column headers and cue orders. A header is the cue ID and the session's players total of that cue,
// "1M01 (04)"; its cue ID (the key) is what matches headers to rows and to saved custom texts.
//
// Totals are compared as numbers: a total of 100 sorts above 11, not between 11 and 10 as the "%02d"
// texts would. A custom order is read from its saved texts as a permutation of the current cues, so a
// cue that went or came since it was saved can neither keep a stale header nor be shown twice.

#include "instrumentation/InstrumentationArrays.h"

#include <algorithm>
#include <numeric>

#include "state/SpottingNotesArrays.h"

namespace tavrine {

namespace {

// Derives the headers and cue orders that the session tables show from mainArraysArr, whose cue
// blocks stay chronological. An order is a list of chronological positions, made by sorting the
// totals or by matching saved custom texts, and the same list is applied to rows and headers so
// that columns and cells agree. refreshShownOrders runs the whole chain: it sizes the lists,
// counts the totals into headers, then rebuilds the custom and sorted results from those. The
// accessors at the end only pick a finished list by whichOrderArr, so a change to the rows needs a
// refresh before they are read.
bool validSession(int s) {
    return s >= 0 && static_cast<size_t>(s) < SessionCount;
}

std::string totalText(int64_t total) {
    std::string digits = std::to_string(total);
    return digits.size() < 2 ? std::string(2 - digits.size(), '0') + digits : digits;
}

// Rows of one session with its cue blocks laid out in `order` (chronological positions), written into
// `out` so that its storage is reused from one refresh to the next.
void permuteRows(const SessionRows& main, const std::vector<size_t>& order, size_t instruments,
                 SessionRows& out) {
    const size_t c = order.size();
    if (main.size() != instruments * c) {
        out = main;
        return;
    }
    out.resize(main.size());
    // `out` must not be `main`, or rows would be overwritten before they are read. With order {2,
    // 0, 1}, position 0 of instrument 1 takes main[1 * 3 + 2], row 5.
    for (size_t i = 0; i < instruments; ++i)
        for (size_t p = 0; p < c; ++p)
            out[i * c + p] = main[i * c + order[p]];
}

} // namespace

// Adds up the players of the instruments marked "1" for each cue. Two instruments of 2 and 4
// players over two cues, with marks 1,0 and 1,1, give {6, 4}. The result has one entry per cue
// even for a missing or misfitting session, then all zeros, so callers can index it by cue.
std::vector<int64_t> InstrumentationArrays::cueTotals(int session) const {
    const size_t c = cueCount(), instruments = mvInstArray.size();
    std::vector<int64_t> totals(c, 0);
    if (!validSession(session) || static_cast<size_t>(session) >= mainArraysArr.size())
        return totals;
    const SessionRows& rows = mainArraysArr[static_cast<size_t>(session)];
    if (rows.size() != instruments * c)
        return totals;
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].size() > instssn::Plays && rows[r][instssn::Plays] == "1")
            totals[r % c] += playersCount(rows[r][instssn::Players]);
    return totals;
}

void InstrumentationArrays::makeSsnHdrs() {
    const std::vector<std::string> ids = cueIds();
    const size_t c = ids.size();
    TextAttributes totalFont;
    totalFont.fontSize = 14;
    totPrfrmrsArr.assign(SessionCount, 0);
    flatCmbndHdrArraysArr.resize(SessionCount);
    combinedHdrArraysArr.resize(SessionCount);
    preTotHdrArraysArr.resize(SessionCount);
    for (size_t s = 0; s < SessionCount; ++s) {
        const std::vector<int64_t> totals = cueTotals(static_cast<int>(s));
        flatCmbndHdrArraysArr[s].clear();
        combinedHdrArraysArr[s].resize(c);
        for (size_t q = 0; q < c; ++q) {
            const std::string total = totalText(totals[q]);
            totPrfrmrsArr[s] += totals[q];
            AttributedString& header = combinedHdrArraysArr[s][q];
            // A prepared header is used only if its text still equals the ID at this position,
            // which keeps one cue's styling off another after the cue list changes. The
            // spotting-notes cell, index 15 for cue 3, is tried next, then the bare ID.
            if (q < preTotHdrArraysArr[s].size() && preTotHdrArraysArr[s][q].string() == ids[q])
                header = preTotHdrArraysArr[s][q];
            else if (q * 5 < sNA.snDsplyArray.size() && !sNA.snDsplyArray[q * 5].empty() &&
                     sNA.snDsplyArray[q * 5][0].string() == ids[q])
                header = sNA.snDsplyArray[q * 5][0];
            else
                header = AttributedString(ids[q]);
            header.append(" (" + total + ")", totalFont);
            flatCmbndHdrArraysArr[s].push_back({ids[q], total});
        }
    }
}

// Marks the session as sorted and not dragged but leaves whichOrderArr to the caller. The rows are
// sorted by fresh totals, while the headers are taken from the chronological ones, which must
// already be built.
void InstrumentationArrays::sortSsnQs(int session) {
    if (!validSession(session))
        return;
    fitSessionLists();
    const size_t s = static_cast<size_t>(session), c = cueCount();
    srtdTruOrFArr.resize(SessionCount);
    drggdTruOrFArr.resize(SessionCount);
    srtdTruOrFArr[s] = true;
    drggdTruOrFArr[s] = false;
    const std::vector<int64_t> totals = cueTotals(session);
    std::vector<size_t> order(c);
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps cues with equal totals in chronological order: totals {3, 11, 100, 11}
    // give positions {2, 1, 3, 0}.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return totals[a] > totals[b]; });
    if (s < mainArraysArr.size())
        permuteRows(mainArraysArr[s], order, mvInstArray.size(), allSrtdArraysArr[s]);
    if (chronHdrArraysArr[s].size() != c || flatChronHdrArrays[s].size() != c)
        return;
    allSrtdHdrArraysArr[s].resize(c);
    flatAllSrtdHdrArrays[s].resize(c);
    for (size_t p = 0; p < c; ++p) {
        allSrtdHdrArraysArr[s][p] = chronHdrArraysArr[s][order[p]];
        flatAllSrtdHdrArrays[s][p] = flatChronHdrArrays[s][order[p]];
    }
}

// Every cue position appears exactly once. With IDs A, B, C, D and saved texts for B, X, A, the
// matches give 1 and 0, X finds nothing, and the unmatched C and D follow: {1, 0, 2, 3}.
std::vector<size_t> InstrumentationArrays::customOrder(int session) const {
    const std::vector<std::string> ids = cueIds();
    std::vector<size_t> order;
    std::vector<bool> placed(ids.size(), false);
    if (flatCstmHdrArrays && validSession(session) &&
        static_cast<size_t>(session) < flatCstmHdrArrays->size())
        for (const std::string& text : (*flatCstmHdrArrays)[static_cast<size_t>(session)]) {
            const std::string key = headerKey(text);
            for (size_t q = 0; q < ids.size(); ++q)
                if (!placed[q] && ids[q] == key) {
                    placed[q] = true;
                    order.push_back(q);
                    break;
                }
        }
    for (size_t q = 0; q < ids.size(); ++q)
        if (!placed[q])
            order.push_back(q);
    return order;
}

void InstrumentationArrays::makeCstmHdrs(int session) {
    if (!validSession(session) || !flatCstmHdrArrays)
        return;
    fitSessionLists();
    const size_t s = static_cast<size_t>(session), c = cueCount();
    // Without cues the saved texts are left untouched, so an empty cue list does not wipe a custom
    // order here.
    if (c == 0 || chronHdrArraysArr[s].size() != c || flatChronHdrArrays[s].size() != c)
        return;
    // Must be worked out before the loop below, which overwrites the very texts customOrder reads.
    // The new texts carry the current totals in that same order.
    const std::vector<size_t> order = customOrder(session);
    flatCstmHdrArrays->resize(SessionCount);
    HeaderTexts& texts = (*flatCstmHdrArrays)[s];
    texts.resize(c);
    for (size_t p = 0; p < c; ++p)
        texts[p] = flatChronHdrArrays[s][order[p]];
    if (cstmHdrArraysArr) {
        cstmHdrArraysArr->resize(SessionCount);
        (*cstmHdrArraysArr)[s].resize(c);
        for (size_t p = 0; p < c; ++p)
            (*cstmHdrArraysArr)[s][p] = chronHdrArraysArr[s][order[p]];
    }
}

// Uses customOrder as makeCstmHdrs does, so that rows and headers follow the same permutation.
void InstrumentationArrays::makeCstmRows(int session) {
    if (!validSession(session) || static_cast<size_t>(session) >= mainArraysArr.size())
        return;
    fitSessionLists();
    const size_t s = static_cast<size_t>(session);
    permuteRows(mainArraysArr[s], customOrder(session), mvInstArray.size(), cstmArraysArr[s]);
}

void InstrumentationArrays::applyCstmOrders() {
    const int64_t performers = std::accumulate(totPrfrmrsArr.begin(), totPrfrmrsArr.end(), int64_t{0});
    if (mvInstArray.empty() && performers <= 0)
        return;
    const size_t c = cueCount();
    fitSessionLists();
    if (cstmHdrArraysArr)
        *cstmHdrArraysArr = chronHdrArraysArr;
    for (size_t s = 0; s < SessionCount; ++s) {
        if (chronHdrArraysArr[s].size() < c)
            continue;
        if (flatCstmHdrArrays && !(*flatCstmHdrArrays)[s].empty()) {
            makeCstmHdrs(static_cast<int>(s));
        } else if (flatCstmHdrArrays) {
            (*flatCstmHdrArrays)[s] = flatChronHdrArrays[s];
            if (hasCstmOrderArr)
                (*hasCstmOrderArr)[s] = false;
        }
    }
}

// At most one of the two flags is set for a session, and both are false for the chronological
// order. An order value outside the known range leaves the session's flags as they were.
void InstrumentationArrays::setOrderFlags() {
    srtdTruOrFArr.resize(SessionCount);
    drggdTruOrFArr.resize(SessionCount);
    for (size_t s = 0; s < SessionCount && s < whichOrderArr.size(); ++s)
        if (whichOrderArr[s] >= instorder::Chronological && whichOrderArr[s] <= instorder::Custom) {
            srtdTruOrFArr[s] = whichOrderArr[s] == instorder::Sorted;
            drggdTruOrFArr[s] = whichOrderArr[s] == instorder::Custom;
        }
}

// Swaps the list entries alone. swapSsnInstRows has to follow for every session, or the rows would
// stand under the wrong instrument.
bool InstrumentationArrays::swapInstRows(int row, int step) {
    const int other = row + step;
    if (row < 0 || other < 0 || static_cast<size_t>(row) >= mvInstArray.size() ||
        static_cast<size_t>(other) >= mvInstArray.size())
        return false;
    std::swap(mvInstArray[static_cast<size_t>(row)], mvInstArray[static_cast<size_t>(other)]);
    return true;
}

bool InstrumentationArrays::swapSsnInstRows(int session, int row, int step) {
    if (!validSession(session) || static_cast<size_t>(session) >= mainArraysArr.size())
        return false;
    const size_t c = cueCount();
    SessionRows& rows = mainArraysArr[static_cast<size_t>(session)];
    const int other = row + step;
    if (row < 0 || other < 0 || (static_cast<size_t>(std::max(row, other)) + 1) * c > rows.size())
        return false;
    const size_t a = static_cast<size_t>(row) * c, b = static_cast<size_t>(other) * c;
    // The cue ID is not swapped, as both rows of a pair belong to the same cue.
    for (size_t q = 0; q < c; ++q)
        for (size_t f = instssn::Name; f <= instssn::Plays; ++f)
            std::swap(rows[a + q][f], rows[b + q][f]);
    makeInstQsDsply(session, rows);
    return true;
}

// Resizing keeps entries that exist, and the three optional lists hold a value afterwards, so
// later code can dereference them. mainArraysArr is not sized here, which is why other methods
// check its length themselves.
void InstrumentationArrays::fitSessionLists() {
    // Lists read from a file may be short; every per-session list has four entries from here on.
    whichOrderArr.resize(SessionCount, instorder::Chronological);
    srtdTruOrFArr.resize(SessionCount);
    drggdTruOrFArr.resize(SessionCount);
    allSrtdArraysArr.resize(SessionCount);
    cstmArraysArr.resize(SessionCount);
    chronHdrArraysArr.resize(SessionCount);
    allSrtdHdrArraysArr.resize(SessionCount);
    flatChronHdrArrays.resize(SessionCount);
    flatAllSrtdHdrArrays.resize(SessionCount);
    ssnNmeArray.resize(SessionCount);
    ssnDateArray.resize(SessionCount);
    if (!hasCstmOrderArr)
        hasCstmOrderArr = std::vector<bool>(SessionCount, false);
    hasCstmOrderArr->resize(SessionCount);
    if (flatCstmHdrArrays)
        flatCstmHdrArrays->resize(SessionCount);
    else
        flatCstmHdrArrays = std::vector<HeaderTexts>(SessionCount);
    if (cstmHdrArraysArr)
        cstmHdrArraysArr->resize(SessionCount);
    else
        cstmHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
}

// Headers come first because the custom and sorted ones are permutations of the chronological
// ones. Call it after any change to marks, players or instruments.
void InstrumentationArrays::refreshShownOrders() {
    const size_t c = cueCount();
    fitSessionLists();
    makeSsnHdrs();
    chronHdrArraysArr = combinedHdrArraysArr;
    for (size_t s = 0; s < SessionCount; ++s) {
        flatChronHdrArrays[s].resize(c);
        for (size_t q = 0; q < c; ++q)
            flatChronHdrArrays[s][q] = combinedHdrArraysArr[s][q].string();
    }
    for (size_t s = 0; s < SessionCount; ++s) {
        const int session = static_cast<int>(s);
        if (!(*hasCstmOrderArr)[s]) {
            // Until the user makes one, the custom order is the chronological one.
            if (flatCstmHdrArrays)
                (*flatCstmHdrArrays)[s] = flatChronHdrArrays[s];
            if (cstmHdrArraysArr)
                (*cstmHdrArraysArr)[s] = chronHdrArraysArr[s];
        } else {
            makeCstmHdrs(session);
        }
        // Only the rows of the order in use are rebuilt; sorted rows of a session that shows
        // another order may be out of date until sortSsnQs runs.
        if (whichOrderArr[s] == instorder::Sorted) {
            // sortSsnQs sets both flags, but a refresh is no choice of order, so their earlier
            // values are put back.
            const bool sorted = srtdTruOrFArr[s], dragged = drggdTruOrFArr[s];
            sortSsnQs(session);
            srtdTruOrFArr[s] = sorted;
            drggdTruOrFArr[s] = dragged;
        } else if (whichOrderArr[s] == instorder::Custom) {
            makeCstmRows(session);
        }
    }
}

// Returns a reference into the model, or to a shared empty list, so it is good only until the
// lists change. An order that is neither sorted nor custom falls back to the chronological rows.
const SessionRows& InstrumentationArrays::shownRows(int session) const {
    static const SessionRows none;
    if (!validSession(session) || static_cast<size_t>(session) >= mainArraysArr.size() ||
        static_cast<size_t>(session) >= whichOrderArr.size())
        return none;
    const size_t s = static_cast<size_t>(session);
    if (whichOrderArr[s] == instorder::Sorted)
        return allSrtdArraysArr[s];
    if (whichOrderArr[s] == instorder::Custom)
        return cstmArraysArr[s];
    return mainArraysArr[s];
}

// The chronological and sorted lists are indexed without a size check, so fitSessionLists must
// have run before.
const HeaderTexts& InstrumentationArrays::shownHeaderTexts(int session) const {
    static const HeaderTexts none;
    if (!validSession(session) || static_cast<size_t>(session) >= whichOrderArr.size())
        return none;
    const size_t s = static_cast<size_t>(session);
    if (whichOrderArr[s] == instorder::Sorted)
        return flatAllSrtdHdrArrays[s];
    if (whichOrderArr[s] == instorder::Custom)
        return flatCstmHdrArrays && s < flatCstmHdrArrays->size() ? (*flatCstmHdrArrays)[s] : none;
    return flatChronHdrArrays[s];
}

// Position p here heads the cue at offset p of each instrument block in shownRows once
// refreshShownOrders has run.
const StyledHeaders& InstrumentationArrays::shownHeaders(int session) const {
    static const StyledHeaders none;
    if (!validSession(session) || static_cast<size_t>(session) >= whichOrderArr.size())
        return none;
    const size_t s = static_cast<size_t>(session);
    if (whichOrderArr[s] == instorder::Sorted)
        return allSrtdHdrArraysArr[s];
    if (whichOrderArr[s] == instorder::Custom)
        return cstmHdrArraysArr && s < cstmHdrArraysArr->size() ? (*cstmHdrArraysArr)[s] : none;
    return chronHdrArraysArr[s];
}

} // namespace tavrine
