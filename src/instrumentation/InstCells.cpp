// Instruments and the session cells: adding, editing and removing an instrument with its rows in all
// four sessions, the display grid of a session, switching one cell, and the check of the layout that
// every other operation relies on.

#include "instrumentation/InstrumentationArrays.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/Log.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

// Holds each session as one flat list of rows, grouped by instrument and, within an instrument, by
// cue in cue-list order: with c cues, row r belongs to instrument r / c and cue r % c. Adding,
// editing and removing change the instrument list and the matching blocks in the sessions
// together, then refresh the derived headers and orders. Switching a cell writes one mark and
// leaves that refresh to the delegate if there is one. On loading, the layout is checked, and
// rebuilt if needed, before the lists are sized and the instruments counted.
std::string headerKey(const std::string& header) {
    const auto cut = header.find(" (");
    return cut == std::string::npos ? header : header.substr(0, cut);
}

// Text that is no number, a negative value or one above MaxPlayers counts as 0 instead of being
// clamped, so a bad entry adds nothing to the totals.
int64_t playersCount(const std::string& players) {
    const auto value = text::parseInt(players);
    if (!value || *value < 0 || *value > MaxPlayers)
        return 0;
    return *value;
}

size_t InstrumentationArrays::cueCount() {
    return sNA.spNtArray.size();
}

// A cue row too short to hold an ID still gives an entry, an empty one, because callers use the
// index as the cue's position; leaving it out would shift every later cue.
std::vector<std::string> InstrumentationArrays::cueIds() {
    std::vector<std::string> ids;
    ids.reserve(sNA.spNtArray.size());
    for (const CueRow& row : sNA.spNtArray)
        ids.push_back(row.size() > cue::CueId ? row[cue::CueId] : std::string());
    return ids;
}

void InstrumentationArrays::tellReloadInst() const {
    if (inDelegate)
        inDelegate->reloadInstTable();
}

void InstrumentationArrays::tellChangeBttn() const {
    if (inDelegate)
        inDelegate->changeBttnTitle();
}

void InstrumentationArrays::countInsts() {
    instNameCount = static_cast<int64_t>(mvInstArray.size());
    if (instNameCount >= 1)
        sOTO.qInstPopulated = true;
}

void InstrumentationArrays::addNewInst(const std::string& name, const std::string& playersText) {
    // The count from before this addition decides: at zero the sessions start again from empty
    // lists, so instNameCount must be up to date or existing marks are lost.
    if (instNameCount == 0 || mainArraysArr.size() != SessionCount)
        mainArraysArr.assign(SessionCount, SessionRows());
    oneInstMvArray = {name, playersText};
    mvInstArray.push_back(oneInstMvArray);
    instNameCount = static_cast<int64_t>(mvInstArray.size());
    tellReloadInst();
    const std::vector<std::string> ids = cueIds();
    for (SessionRows& rows : mainArraysArr)
        for (const std::string& id : ids) {
            oneInstQsArray = {id, name, playersText, "0"};
            rows.push_back(oneInstQsArray);
        }
    // Comes after the rows are in every session: cueTotals gives zeros while a session's size
    // differs from instruments times cues.
    refreshShownOrders();
}

void InstrumentationArrays::editInst(size_t row, const std::string& name, const std::string& playersText) {
    if (row >= mvInstArray.size())
        return;
    mvInstArray[row] = {name, playersText};
    const size_t c = cueCount();
    rowForSlctd = static_cast<int64_t>(row * c);
    for (SessionRows& rows : mainArraysArr)
        for (size_t q = 0; q < c && row * c + q < rows.size(); ++q) {
            rows[row * c + q][instssn::Name] = name;
            rows[row * c + q][instssn::Players] = playersText;
        }
    refreshShownOrders();
}

// Erases the instrument's whole block from each session, rows 4 to 7 for instrument 1 with 4 cues,
// which moves later blocks up in step with the list. It registers no undo step, so the caller has
// to do that first.
bool InstrumentationArrays::removeInst(size_t row) {
    if (row >= mvInstArray.size())
        return false;
    const size_t c = cueCount();
    mvInstArray.erase(mvInstArray.begin() + static_cast<std::ptrdiff_t>(row));
    for (SessionRows& rows : mainArraysArr)
        if (rows.size() >= (row + 1) * c)
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row * c),
                       rows.begin() + static_cast<std::ptrdiff_t>((row + 1) * c));
    instNameCount = static_cast<int64_t>(mvInstArray.size());
    refreshShownOrders();
    return true;
}

// Any cue order may be passed in `rows`: the name and players are read from the first row of each
// block, and they are alike throughout the block.
void InstrumentationArrays::makeInstQsDsply(int session, const SessionRows& rows) {
    if (session < 0 || static_cast<size_t>(session) >= SessionCount)
        return;
    const size_t c = cueCount(), instruments = mvInstArray.size();
    allinstQsDsplyArraysArr.resize(SessionCount);
    // Built in the grid the session already has, so that a refresh after every toggle reuses its cells.
    auto& grid = allinstQsDsplyArraysArr[static_cast<size_t>(session)];
    grid.resize(instruments);
    AttributedString cell;
    for (size_t i = 0; i < instruments; ++i) {
        grid[i].resize(c);
        const size_t b = i * c;
        if (b >= rows.size() || rows[b].size() < instssn::CellCount)
            cell = sNA.noS;
        else
            cell.assign(rows[b][instssn::Name] + " (" + rows[b][instssn::Players] + ")");
        for (AttributedString& shown : grid[i])
            if (!(shown == cell))
                shown = cell;
    }
    if (inDelegate)
        inDelegate->reloadSsnTables();
}

// The identifier is "instrument,cue" with zero-based chronological positions: "2,5" with 10 cues
// is row 2 * 10 + 5 = 25. Any nonzero state sets the mark, and false means nothing was changed.
bool InstrumentationArrays::instOnOff(int session, const std::string& identifier, int state) {
    const auto comma = identifier.find(',');
    if (session < 0 || static_cast<size_t>(session) >= mainArraysArr.size() || comma == std::string::npos)
        return false;
    const auto i = text::parseInt(std::string_view(identifier).substr(0, comma));
    const auto q = text::parseInt(std::string_view(identifier).substr(comma + 1));
    const size_t c = cueCount();
    // The cue needs its own bound, as a row index alone would hide the error: "1,4" with 4 cues
    // would give row 8, the first row of instrument 2.
    if (!i || !q || *i < 0 || *q < 0 || static_cast<size_t>(*q) >= c ||
        static_cast<size_t>(*i) >= mvInstArray.size())
        return false;
    SessionRows& rows = mainArraysArr[static_cast<size_t>(session)];
    const size_t r = static_cast<size_t>(*i) * c + static_cast<size_t>(*q);
    if (r >= rows.size())
        return false;
    thisTblVuClkd = session;
    // Assigned as one character: g++ 12 at -O2 takes a short literal put here for an overlapping copy.
    rows[r][instssn::Plays].assign(1, state ? '1' : '0');
    // The window's refresh rebuilds the headers and the shown orders; without it the model does.
    if (inDelegate)
        inDelegate->deselectInstRefresh();
    else
        refreshShownOrders();
    return true;
}

// Works on the IDs passed in rather than on the open cue list. A mismatch is logged and loading
// goes on with the rebuilt rows; headers and shown orders are not refreshed here.
void InstrumentationArrays::documentRead(const std::vector<std::string>& cueIdsOfFile) {
    if (auto note = checkSsnLayout(cueIdsOfFile))
        logLine(logcat::instrumentation, *note);
    fitSessionLists();
    countInsts();
}

std::optional<std::string> InstrumentationArrays::checkSsnLayout() {
    return checkSsnLayout(cueIds());
}

// Gives nothing if the rows already fit, otherwise rebuilds them and returns the text to report.
std::optional<std::string> InstrumentationArrays::checkSsnLayout(const std::vector<std::string>& ids) {
    const size_t c = ids.size(), instruments = mvInstArray.size();
    for (InstMvRow& inst : mvInstArray)
        inst.resize(instmv::CellCount);
    if (instruments == 0 && mainArraysArr.empty())
        return std::nullopt;
    bool inStep = mainArraysArr.size() == SessionCount;
    for (size_t s = 0; inStep && s < SessionCount; ++s) {
        const SessionRows& rows = mainArraysArr[s];
        inStep = rows.size() == instruments * c;
        // The size test above also guards the modulo: with no cues only an empty list passes, so r
        // % 0 is not reached.
        for (size_t r = 0; inStep && r < rows.size(); ++r)
            inStep = rows[r].size() == instssn::CellCount && rows[r][instssn::CueId] == ids[r % c];
    }
    if (inStep) {
        // Name and players follow the instrument list; a damaged file may disagree.
        for (SessionRows& rows : mainArraysArr)
            for (size_t r = 0; r < rows.size(); ++r) {
                rows[r][instssn::Name] = mvInstArray[r / c][instmv::Name];
                rows[r][instssn::Players] = mvInstArray[r / c][instmv::Players];
            }
        return std::nullopt;
    }
    // Rebuild: every mark found is kept on the cue (by ID) and instrument (by name) its row names.
    std::vector<SessionRows> rebuilt(SessionCount);
    for (size_t s = 0; s < SessionCount; ++s) {
        std::set<std::pair<std::string, std::string>> played;
        if (s < mainArraysArr.size())
            for (const InstSsnRow& row : mainArraysArr[s])
                if (row.size() > instssn::Plays && row[instssn::Plays] == "1")
                    played.emplace(row[instssn::Name], row[instssn::CueId]);
        for (size_t i = 0; i < instruments; ++i)
            for (size_t q = 0; q < c; ++q) {
                const std::string& name = mvInstArray[i][instmv::Name];
                rebuilt[s].push_back({ids[q], name, mvInstArray[i][instmv::Players],
                                      played.count({name, ids[q]}) ? "1" : "0"});
            }
    }
    mainArraysArr = std::move(rebuilt);
    return "The recording sessions did not match the instruments and cues of the document; they were "
           "rebuilt from them, keeping every mark found on its cue.";
}

} // namespace tavrine
