/*
 * Checks timecode texts and runs the editors' alerts, handing each outcome back as a bool or as a
 * flag on shared state. checkTcAdrs returns nothing: a bad text raises an alert and then a flag in
 * sOTO picked by field number. Here the flags are only raised, so a caller lowers its flag before
 * the check and reads it after, as commitTc does. The alerts that ask a question return whether
 * the caller may go on.
 */
#include "cueeditor/ErrorCatching.h"

#include "cueeditor/EditCalcs.h"
#include "platform/AlertPresenter.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

namespace {

constexpr int dropFrameCode = 3;

// The highest frame number of a second at a frame-rate code; none when no rate is set.
std::optional<int64_t> lastFrame(int code) {
    switch (code) {
    case 1:
    case 5:
        return 23;
    case 2:
    case 3:
    case 6:
        return 29;
    case 4:
        return 24;
    default:
        return std::nullopt;
    }
}

// Codes 4 to 6 belong to the Edit Cue window, which passes 3 plus its field number: the sync
// field, 2, gives 5 and so spEdProb. For a code outside 1 to 9 the alert still shows but no flag
// is raised.
bool* problemFlag(int field) {
    switch (field) {
    case 1:
        return &sOTO.inProb;
    case 2:
        return &sOTO.spProb;
    case 3:
        return &sOTO.outProb;
    case 4:
        return &sOTO.inEdProb;
    case 5:
        return &sOTO.spEdProb;
    case 6:
        return &sOTO.outEdProb;
    case 7:
        return &sOTO.tcChngProb;
    case 8:
        return &sOTO.mvStrtProb;
    case 9:
        return &sOTO.tnProb;
    default:
        return nullptr;
    }
}

} // namespace

// readCode decides how the text is split, rangeCode which limits the parts must meet. With
// rangeCode 3, 00:01:00:01 is refused, while 00:01:00:02 and 00:10:00:00 pass.
bool ErrorCatching::tcAdrsIsValid(const std::string& text, int readCode, int rangeCode) const {
    const auto parts = tcFrmt.splitTc(text, readCode);
    // Must come before the parts are indexed; framesOf also counts on it when it reads four parts
    // of its own split.
    if (parts.size() < 4)
        return false;
    const int64_t h = parts[0], m = parts[1], s = parts[2], f = parts[3];
    if (h < 0 || m < 0 || s < 0 || f < 0 || h > 23 || m > 59 || s > 59)
        return false;
    // Without a known rate the frame number has no upper limit here.
    if (const auto last = lastFrame(rangeCode); last && f > *last)
        return false;
    // Drop-frame counting skips frames 0 and 1 at the start of every minute but each tenth.
    return !(rangeCode == dropFrameCode && m % 10 != 0 && s == 0 && f < 2);
}

void ErrorCatching::checkTcAdrs(const std::string& text, int field) {
    if (!tcAdrsIsValid(text, sOTO.tcType, sOTO.tcType))
        invalidTcAlert(field);
}

void ErrorCatching::invalidTcAlert(int field) {
    AlertPresenter::current().runAlert(
        {"Invalid Timecode Address",
         "please try again, or if changing the timecode format, check the timings.",
         {},
         false,
         false});
    if (bool* flag = problemFlag(field))
        *flag = true;
}

bool ErrorCatching::cnfrmToMvStrtAlert() {
    // Stays raised after Conform or Stay, and is lowered again on any other answer.
    edCl.chngingMvStrt = true;
    const int answer =
        AlertPresenter::current().runAlert({"Should cue addresses conform to the movie's new timecode?",
                                            "Or should they stay where they are?",
                                            {"Conform", "Stay", "Cancel"},
                                            false,
                                            true});
    if (answer == 0 || answer == 1) {
        edCl.cnfrmToMvStrt = answer == 0;
        return true;
    }
    edCl.chngingMvStrt = false;
    edCl.cnfrmToMvStrt = false;
    return false;
}

bool ErrorCatching::rmvOthrVrsnsAlert(int q, const std::string& actionText) {
    // With fewer than two versions nothing would be lost, so the edit goes on unasked.
    if (tNA.tnVersionNumbers(q).size() < 2)
        return true;
    const int answer = AlertPresenter::current().runAlert(
        {actionText + " removes this cue's other Timing Notes versions.",
         "All versions of a cue share the same T events. Only the version you're viewing (" +
             tNA.activeTnVersionName(q) + ") will be kept. You can undo this.",
         {"Remove Other Versions", "Cancel"},
         false,
         true});
    return answer == 0;
}

// True means the edit is blocked, the reverse of rmvOthrVrsnsAlert, where true lets it go on.
bool ErrorCatching::tempoLockedAlert(const std::optional<std::string>& refusal) {
    if (!refusal)
        return false;
    AlertPresenter::current().runAlert({"Tempo Locked", *refusal, {"OK"}, false, true});
    return true;
}

// Only informs: putting the fields back is left to the caller, as in EditCueSession::badTiming.
void ErrorCatching::badTimingAlert() {
    AlertPresenter::current().runAlert(
        {"Your timing doesn't work.",
         "Either it's out of order with other Spotting Notes, or it would need "
         "deletion of a Timing Note T event.",
         {},
         false,
         false});
}

} // namespace tavrine
