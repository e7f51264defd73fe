#pragma once
// The checks and alerts that the cue editor shares with the other windows that enter cue timings and
// timing-notes events: valid timecode addresses per frame rate, and the questions and refusals of a
// cue edit.

#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramWide.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine {

// The entry fields whose refused timecode raises a problem flag of the state object (`checkTcAdrs`).
namespace tcfield {
inline constexpr int MxIn = 1; // the cue info window's fields
inline constexpr int Sync = 2;
inline constexpr int MxOut = 3;
inline constexpr int MxInEdit = 4; // the cue editor's fields
inline constexpr int SyncEdit = 5;
inline constexpr int MxOutEdit = 6;
inline constexpr int TcChange = 7;
inline constexpr int MovieStart = 8;
inline constexpr int TnEvent = 9;
} // namespace tcfield

// The windows that can have put beat events past the open cue's Mx Out. Without a tempo search or an
// event sheet attached there is no result to hold back and no change to take back.
class BeatsPastMxOutSources {
public:
    virtual ~BeatsPastMxOutSources() = default;
    // Whether `rows` are the tempo search's chosen result.
    virtual bool isTempoSearchResult(const std::vector<TnEventRow>&) const { return false; }
    // Keeps the tempo search's result from being entered.
    virtual void disableResultEntry() {}
    // The cue open in the event sheet, which snapshotted the stores before its change; none without one.
    virtual std::optional<int> eventSheetCue() const { return std::nullopt; }
};

enum class BeatsPastMxOut { None, ResultHeldBack, ChangeUndone, Reported };

class ErrorCatching {
public:
    int slctdQ = -1; // the cue row the cue editor works on; -1 before any

    // Whether `text`, read as a timecode at `readCode`, is a valid address at `rangeCode`.
    bool tcAdrsIsValid(const std::string& text, int readCode, int rangeCode) const;
    // Checks a typed address at the document's frame rate; an invalid one is reported and raises the
    // problem flag of entry field `field` (1-9), which the caller reads and clears.
    void checkTcAdrs(const std::string& text, int field);

    void invalidTcAlert(int field);
    // The movie start changed: true to go on ("Conform" or "Stay", recorded in `edCl`), false to cancel.
    bool cnfrmToMvStrtAlert();
    // Asked before an action that drops cue q's other timing-notes versions; true to go on.
    bool rmvOthrVrsnsAlert(int q, const std::string& actionText);
    // Shows a lock refusal; true when there was one (the caller stops).
    bool tempoLockedAlert(const std::optional<std::string>& refusal);
    void badTimingAlert();
    // M events of `rows` at or after the open cue's Mx Out are reported once. Rows that are the tempo
    // search's result are held back; rows that are the event sheet's live cue have its change undone
    // from the snapshots it took before changing anything: the cue list and every timing-notes store.
    BeatsPastMxOut chkBeatsAfterMxOut(const std::vector<TnEventRow>& rows, BeatsPastMxOutSources& sources);
    // A change of cue q that the lock rule refused (`TimingNotesArrays::brokenLock` on its settled rows):
    // the "Tempo Locked" alert, then the change undone from the same snapshots. True when it was refused.
    bool lockedChangeUndone(int q, const std::optional<std::string>& refusal);

    // After a frame-rate change (the new code already in `sOTO.tcType`): every cue's timecode texts
    // keep their labels and take the frame counts of the new rate, then the timing notes follow. The
    // caller has refused the change when a timing is not valid at the new rate; a row whose text still
    // does not read as a timecode is left as it was.
    void cnvrtTmngsToNewTcFrmt(int oldCode);
};

TAVRINE_PROGRAM_WIDE(ErrorCatching, errCtch);

} // namespace tavrine
