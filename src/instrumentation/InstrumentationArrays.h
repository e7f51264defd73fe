#pragma once
// The instruments and sections of the picture and the four recording sessions that say which of them
// play in which cue. Only the fields the document file carries are declared so far; they must survive
// open and save before the instrumentation window exists.
//
//   session   0 is the main session, 1-3 the overdub sessions; every per-session list has four entries
//   players   "1" a single instrument, above 1 a section of that many players, "0" a sequencer or audio
//             track
//   order     how a session lists its cues: 0 chronological, 1 sorted, 2 custom

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instrumentation/AddEditCheckInst.h"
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

using SessionRows = std::vector<InstSsnRow>;

class InstrumentationArrays {
public:
    AddEditCheckInst* inDelegate = nullptr; // the instrumentation window, once its view has loaded
    // ---- saved with the document ----
    std::vector<InstMvRow> mvInstArray;
    std::vector<SessionRows> mainArraysArr; // no sessions at all until the first instrument or a read
    std::vector<SessionRows> cstmArraysArr = std::vector<SessionRows>(SessionCount, SessionRows(1));
    std::optional<std::vector<bool>> hasCstmOrderArr = std::vector<bool>(SessionCount, false);
    std::optional<std::vector<std::vector<std::string>>> flatCstmHdrArrays =
        std::vector<std::vector<std::string>>(SessionCount);
    std::vector<std::string> ssnNmeArray = std::vector<std::string>(SessionCount);
    std::vector<int64_t> whichOrderArr = std::vector<int64_t>(SessionCount, 0);
    int64_t ovrDbSsns = 0; // overdub sessions shown, 0 to 3

    // ---- session names and dates ----
    // A named session is linked to the global task of the same name and takes its date from it.
    // Session names and global-task names are one name space, compared as exact text.
    std::vector<std::string> ssnDateArray = std::vector<std::string>(SessionCount); // derived, not saved
    int64_t ssnNmDtToDelete = -1; // the session whose name and date go with its removed global task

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

// Installs the session rows as a follower of the cue list; every file that includes this header does
// it once before `main`.
void installSessionCueFollower();
inline const bool sessionCueFollowerInstalled_ = (installSessionCueFollower(), true);

} // namespace tavrine
