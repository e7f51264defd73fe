#pragma once
// The program-wide state: the document header, the document body that is archived, the cue count and
// selection, the flags by which the windows coordinate, the cue edit in progress, the page layout of
// the printed lists and the name of the undo step about to be registered. Windows read and write the
// fields directly; the object enforces nothing about them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/HeaderRow.h"

namespace tavrine {

// A page rectangle of a printed list, in points.
struct PageRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PageRect&) const = default;
};

// Cue operations passed on to the tables that follow the cue list (tasks, sessions).
namespace cueop {
inline constexpr int Added = 1;          // the new cue's ID; its row is already in the list
inline constexpr int Deleted = 2;        // the deleted cue's ID; `sOTO.dltdArrRow` holds its index
inline constexpr int Edited = 3;         // the edited cue's ID; its row is in its new place
inline constexpr int UndoneOrRedone = 4; // empty ID; the cue rows of a snapshot were restored
} // namespace cueop

// Receivers of cue operations. Project management and instrumentation install theirs when they are
// built in; they are not state of a document, so resetting the program-wide models keeps them.
using CueOperationReceiver = std::function<void(const std::string& cueId, int code)>;
void setTaskCueOperationReceiver(CueOperationReceiver receiver);
void setSessionCueOperationReceiver(CueOperationReceiver receiver);

class StateOfTheOnion {
public:
    bool firstSaveHappened = false; // read or written once: spotting-notes undo is registered from then on
    std::string prdctnInfo;         // header Production
    std::string wrkPrntInfo;        // header Workprint
    std::string cmpsrInfo;          // header Composer
    std::string edtrInfo;           // header Editor
    // Header Date, "MM/dd/yyyy HH:mm": the stamp of the document's file as last read or successfully
    // saved, what "Saved:" and the printouts show. Only reading the file or saving it changes it.
    std::string dateStr;
    int tcType = 0; // frame-rate code 0-6 (state/FrameRate.h)
    std::string crrntFileName;
    std::string mvSmpteStrt;           // timecode of the movie's first frame
    std::string mvStartAbsTotFrms;     // its frame count, "%.7d"
    std::string mvPrgrmStrt;           // timecode of the program start, empty while none is set
    std::string mvPrgrmStrtAbsTotFrms; // its frame count, "%.7d"
    bool hasTimingNotes = false;
    bool tnAdded = false; // events were added beyond a cue's default ones
    bool hasMovie = false;
    std::string tempISOadrs; // timecode the movie window hands to an In/sync/Out entry
    bool tempQhasSp = false;
    int whichOfISO = 0;
    std::string mvUrlStr;
    int qsCount = 0;
    int64_t preRollSecs = 0;
    bool allowInstSort = false;
    bool fileClosing = false;
    bool willQuit = false;
    bool quittingNow = false;
    bool mqlVisible = false;
    bool fileOpening = false;
    bool qInfoVisible = false;
    bool editQVisible = false;
    bool mvVisible = false;
    bool timeLineVisible = false;
    bool mvWasOpen = false;
    bool wfHasOpnd = false;
    bool instHasOpnd = false;
    bool sclHasOpnd = false;
    bool tmNtHasOpnd = false;
    bool mvHasOpnd = false;
    bool sclVisible = false;
    bool qTsksPopulated = false; // cue operations reach the task tables
    bool qInstPopulated = false; // cue operations reach the session tables
    std::string tcName;          // name of the frame-rate code, from setTcName
    bool inChng = false;         // the cue edit in progress changed Mx In
    bool spChng = false;         // ... the sync point
    bool outChng = false;        // ... Mx Out
    int tcChngesIdx = 0;         // which of the three changed, 0-7 (setTcChngesIdx)
    bool tcFrmtChngWasCalled = false;
    HeaderRow mvArray;                               // the header row last built
    std::vector<std::vector<std::string>> fileArray; // header row, then every cue row in list order
    bool slctnExsts = false;
    int slctdArrRow = -1; // -1 when no cue row is selected
    std::vector<std::string> slctdQ;
    int dltdArrRow = -1;
    bool doingTotMx = false;     // durations are formatted as totals (hours form)
    bool tcChngChecking = false; // validation of a frame-rate change uses the previous code
    std::vector<double> pageHeightsArr;
    double totHt = 0;
    double tblHt = 0;
    std::vector<PageRect> pageRects;
    double mqlTotHt = 0;
    double mqlTblHt = 0;
    std::vector<double> mqlPageHeightsArr;
    std::vector<PageRect> mqlPageRects;
    bool undoRedoHappening = false;
    std::string undoRedoType; // action name of the undo step about to be registered
    bool instantiateWf = false;
    bool instantiateInst = false;
    bool instantiateMv = false;
    bool instantiateScl = false;
    bool instantiateTmNt = false;
    bool wfDsplysLoaded = false;
    bool instDsplyLoaded = false;
    bool tnDsplyLoaded = false;
    bool mvDsplyLoaded = false;
    bool sclDsplyLoaded = false;
    bool hasNoteItems = false;
    bool noteItmSlctd = false;
    bool settingFrmAddrs = false;
    bool settingPrgrmStart = false;
    bool unsavedGlblData = false; // data exist that are not saved (a document needs a cue to be written)
    bool ssnNmeSlctd = false;
    bool cueHasSp = false;
    bool doingTimngNotes = false;
    int previousCueTn = 0;
    // The Timing Notes window works on a cue and shows it. Its close button clears only the first flag,
    // so a window closed that way is not open.
    bool timingNotesOpen() const { return doingTimngNotes && tnDsplyLoaded; }
    bool tnSlctnExsts = false;
    bool editingEvent = false;
    bool tnInfoVisible = false;
    bool tempoSearching = false;
    bool inProb = false; // cue info entries that failed validation
    bool spProb = false;
    bool outProb = false;
    bool inEdProb = false; // cue editor entries that failed validation
    bool spEdProb = false;
    bool outEdProb = false;
    bool tcChngProb = false;
    bool mvStrtProb = false;
    bool tnProb = false;
    int qOperation = 0;

    static constexpr int maxUndoLevels = 4;

    // Header data entered while the document has no cue cannot be written: mark them unsaved.
    void countQs(const std::vector<CueRow>& cueRows);
    int setTcChngesIdx();
    std::string setTcName();
    // Takes `stamp` as the document's date: `dateStr` and, once there is one, the header row's date
    // cell. Returns `dateStr`.
    std::string setDateStr(const std::string& stamp);
    std::string tnYesStr() const;

    // Re-pads the movie and program start frame texts and stores the row in `mvArray`. The date cell
    // keeps the file's stamp: a rebuild is an edit, not a save.
    HeaderRow buildMvArray();
    // The header row followed by `cueRows` (the cue list in its order), stored in `fileArray`.
    std::vector<std::vector<std::string>> buildFileArray(const std::vector<CueRow>& cueRows);

    // Sets the header fields back from a stored header row. A row too short to be a header, or whose
    // frame-rate code is not 0-6, is refused (false) and changes nothing.
    bool setHeaderFromRow(const HeaderRow& row);

    // Passes one cue operation (cueop::) on to the task tables, then the session tables, when each
    // is populated.
    void sendQOperation(const std::string& cueId, int code);
};

TAVRINE_PROGRAM_WIDE(StateOfTheOnion, sOTO);

} // namespace tavrine
