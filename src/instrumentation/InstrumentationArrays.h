#pragma once
// The instruments and sections of the picture and the four recording sessions that say which of them
// play in which cue.
//
//   session   0 is the main session, 1-3 the overdub sessions; every per-session list has four entries
//   players   "1" a single instrument, above 1 a section of that many players, "0" a sequencer or audio
//             track
//   order     how a session lists its cues: 0 chronological, 1 sorted (by players total, largest first),
//             2 custom (an order the user dragged)
//
// The chronological rows `mainArraysArr` are the truth; the sorted and custom rows and every header are
// derived from them (and, for the custom order, from its saved header texts) and rebuilt after every
// change, so a session shown in another order never draws marks of rows that have since moved.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrumentation/AddEditCheckInst.h"
#include "platform/AttributedString.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramWide.h"

namespace tavrine {

inline constexpr size_t SessionCount = 4;

// One instrument or section.
using InstMvRow = std::vector<std::string>;
namespace instmv {
inline constexpr size_t Name = 0;
inline constexpr size_t Players = 1;
inline constexpr size_t CellCount = 2;
} // namespace instmv

// One instrument in one cue of one session; a session's rows are instrument-major (instrument i and cue
// q at i × cue count + q).
using InstSsnRow = std::vector<std::string>;
namespace instssn {
inline constexpr size_t CueId = 0;
inline constexpr size_t Name = 1;
inline constexpr size_t Players = 2;
inline constexpr size_t Plays = 3; // "1" / "0"
inline constexpr size_t CellCount = 4;
} // namespace instssn

namespace instorder {
inline constexpr int64_t Chronological = 0;
inline constexpr int64_t Sorted = 1;
inline constexpr int64_t Custom = 2;
} // namespace instorder

// The largest players count the instrument sheet takes.
inline constexpr int64_t MaxPlayers = 999;

using SessionRows = std::vector<InstSsnRow>;
using StyledHeaders = std::vector<AttributedString>;
using HeaderTexts = std::vector<std::string>;

// The cue ID part of a header text "1M01 (04)": the text before the first " (".
std::string headerKey(const std::string& header);
// A players text as a count: a whole number 0-999; anything else (a damaged file) counts 0.
int64_t playersCount(const std::string& players);

class InstrumentationArrays {
public:
    AddEditCheckInst* inDelegate = nullptr; // the instrumentation window, once its view has loaded
    bool addEdtInstOpen = false;
    AttributedString qId;
    InstMvRow oneInstMvArray;
    // ---- saved with the document ----
    std::vector<InstMvRow> mvInstArray;
    InstSsnRow oneInstQsArray;
    std::vector<std::vector<AttributedString>> instQsDsplyArray; // scratch; the grids are built in place
    std::vector<SessionRows> preEditBigQsInstArrays = std::vector<SessionRows>(SessionCount, SessionRows(1));
    int64_t instNameCount = 0;
    bool instEdit = false;
    int64_t instRow = 0;
    int64_t players = 0;
    int64_t rowForSlctd = 0;
    std::vector<int64_t> totPrfrmrsArr = std::vector<int64_t>(SessionCount, 0);
    // Per session and cue: [cue ID, players total text].
    std::vector<std::vector<std::vector<std::string>>> flatCmbndHdrArraysArr =
        std::vector<std::vector<std::vector<std::string>>>(SessionCount, {{}});
    std::vector<bool> srtdTruOrFArr = std::vector<bool>(SessionCount, false);
    std::vector<bool> drggdTruOrFArr = std::vector<bool>(SessionCount, false);
    int64_t ovrDbSsns = 0;                  // overdub sessions shown, 0 to 3
    std::vector<SessionRows> mainArraysArr; // no sessions at all until the first instrument or a read
    std::vector<SessionRows> allSrtdArraysArr = std::vector<SessionRows>(SessionCount, SessionRows(1));
    std::vector<SessionRows> cstmArraysArr = std::vector<SessionRows>(SessionCount, SessionRows(1));
    std::optional<std::vector<bool>> hasCstmOrderArr = std::vector<bool>(SessionCount, false);
    std::vector<StyledHeaders> chronHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
    std::vector<StyledHeaders> allSrtdHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
    std::optional<std::vector<StyledHeaders>> cstmHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
    std::vector<HeaderTexts> flatChronHdrArrays = std::vector<HeaderTexts>(SessionCount);
    std::vector<HeaderTexts> flatAllSrtdHdrArrays = std::vector<HeaderTexts>(SessionCount);
    std::optional<std::vector<HeaderTexts>> flatCstmHdrArrays = std::vector<HeaderTexts>(SessionCount);
    std::optional<std::vector<HeaderTexts>> preEditFlatCstmHdrArrays = std::vector<HeaderTexts>(SessionCount);
    std::vector<StyledHeaders> preTotHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
    std::vector<StyledHeaders> combinedHdrArraysArr = std::vector<StyledHeaders>(SessionCount);
    std::vector<std::vector<std::vector<AttributedString>>> allinstQsDsplyArraysArr =
        std::vector<std::vector<std::vector<AttributedString>>>(SessionCount, {{}});
    std::vector<std::string> ssnNmeArray = std::vector<std::string>(SessionCount);
    // ---- session names and dates ----
    // A named session is linked to the global task of the same name and takes its date from it.
    // Session names and global-task names are one name space, compared as exact text.
    std::vector<std::string> ssnDateArray = std::vector<std::string>(SessionCount); // derived, not saved
    int64_t ssnNmDtToDelete = -1; // the session whose name and date go with its removed global task
    std::vector<int64_t> whichOrderArr = std::vector<int64_t>(SessionCount, 0);
    bool applyingSavedOrder = false;
    std::vector<std::vector<std::string>> xportArray;
    int64_t thisTblVuClkd = 0;

    // ---- the cue list as the sessions see it ----
    static size_t cueCount();
    static std::vector<std::string> cueIds();

    // ---- instruments and cells (InstCells.cpp) ----
    void tellReloadInst() const;
    void tellChangeBttn() const;
    void countInsts();
    void addNewInst(const std::string& name, const std::string& playersText);
    void editInst(size_t row, const std::string& name, const std::string& playersText);
    // Removes instrument `row` and its rows in every session; false when there is no such row.
    bool removeInst(size_t row);
    void makeInstQsDsply(int session, const SessionRows& rows);
    // Switches one cell of the chronological rows; false when the identifier names no row.
    bool instOnOff(int session, const std::string& identifier, int state);
    // Checks that every session holds instruments × cues rows of four fields; otherwise rebuilds the
    // rows from the instruments and cues, keeping every mark found on its cue. Returns a console text
    // when it had to rebuild.
    std::optional<std::string> checkSsnLayout();
    std::optional<std::string> checkSsnLayout(const std::vector<std::string>& ids);
    // After a document is read: the rows checked against the cue IDs the file holds, and the cue
    // changes passed on from now on when there is an instrument.
    void documentRead(const std::vector<std::string>& cueIdsOfFile);

    // ---- headers and orders (InstOrders.cpp) ----
    void makeSsnHdrs();
    void sortSsnQs(int session);
    void applyCstmOrders();
    void makeCstmHdrs(int session);
    void makeCstmRows(int session);
    void setOrderFlags();
    bool swapInstRows(int row, int step);
    bool swapSsnInstRows(int session, int row, int step);
    // The custom order of a session as chronological cue positions: every saved text found once, in its
    // saved place, then the cues it does not name in chronological order.
    std::vector<size_t> customOrder(int session) const;
    // The players total of every cue of a session, chronological.
    std::vector<int64_t> cueTotals(int session) const;
    // Gives every per-session list its four entries (lists read from a file may be short).
    void fitSessionLists();
    // Rebuilds totals, chronological headers and each session's shown order after a change.
    void refreshShownOrders();
    // The rows and header texts of the order session s shows.
    const SessionRows& shownRows(int session) const;
    const HeaderTexts& shownHeaderTexts(int session) const;
    const StyledHeaders& shownHeaders(int session) const;

    // ---- following the cue list (SessionCueFollower.cpp) ----
    void syncSsnsWithQs(const std::string& cueId, int code);
    struct HeaderChange {
        enum class Kind { Insertion, Removal, Replacement } kind = Kind::Replacement;
        size_t at = 0;
    };
    static HeaderTexts remapHdrTexts(const HeaderTexts& texts, const std::vector<std::string>& oldIds,
                                     const std::vector<std::string>& newIds, HeaderChange change);

    // ---- session CSV (SessionCsv.cpp) ----
    void makeXportArray();
    std::string xportCellTxt(int session, int instrument, int column, const SessionRows& rows) const;
    std::string sessionCsvBytes() const;
    // Builds the table and writes it to `path` (already carrying its extension); nullopt on success.
    std::optional<ExportProblem> writeXportCsv(const std::string& path);

    // ---- session names and dates (SessionNames.cpp) ----
    // True when `name` is borne by a session other than `skipSession` or a global task other than
    // `skipGlobal`.
    bool ssnOrGlblNameUsed(const std::string& name, std::optional<int> skipSession,
                           std::optional<int> skipGlobal) const;
    void nameInUseAlert(const std::string& name) const;
    // The session bearing global task g's name (the last one), or -1.
    int ssnForGlbl(int g) const;
    // Each session's date from its linked task: the completed date when set, else the due date; a
    // session linked to no task has no date.
    void ssnDatesFromGlbls();
    void showSsnNmsDts() const;

    // Names or renames session s from its name field's text; false when nothing changed (an empty or
    // unchanged name, or one in use, which the alert reports).
    bool nameSession(int s, const std::string& typed);
    // Deletes session s's name and date, with the global task linked to it, as one undo step.
    void deleteSessionNameDate(int s);
};

TAVRINE_PROGRAM_WIDE(InstrumentationArrays, inA);

// Installs the session rows as a follower of the cue list and as the receiver of cue operations;
// every file that includes this header does it once before `main`.
void installSessionCueFollower();
inline const bool sessionCueFollowerInstalled_ = (installSessionCueFollower(), true);

} // namespace tavrine
