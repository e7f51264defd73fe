/*
 * Judges whether timecode texts name real frames, alerts when one does not, and carries the
 * document's timings over to a new frame-rate code. Typed entries, counts and conversion all go
 * through tcAdrsIsValid, which splits a text at one code and tests its frame number at another. A
 * format change counts the bad timings first; the conversion then relies on sOTO.tcType already
 * holding the new code, while the old one is passed in to read the texts.
 */
#include "spotting/CueTimecodeChecks.h"

#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TimingNotesArrays.h"

#include <optional>

namespace tavrine::tccheck {

namespace {

// In drop-frame, 00:01:00:00 is refused but 00:10:00:00 passes, since 10 % 10 is 0. An unknown
// code accepts any frame number.
bool frameExists(int64_t minutes, int64_t seconds, int64_t frames, int code) {
    switch (code) {
    case rate::Fps23976:
    case rate::Fps24:
        return frames < 24;
    case rate::Fps2997Nd:
    case rate::Fps30:
        return frames <= 29;
    case rate::Fps25:
        return frames < 25;
    case rate::Fps2997Df:
        // Labels 00 and 01 are skipped at the start of every minute not divisible by ten.
        return frames <= 29 && !(seconds == 0 && frames < 2 && minutes % 10 != 0);
    default:
        return true;
    }
}

// The frame count of a timecode text read at `readCode`, counted at the code in force; none when the
// text is not a valid address there.
std::optional<int64_t> atfOfText(const std::string& text, int readCode) {
    // Passing this check also guarantees the four fields indexed below.
    if (!tcAdrsIsValid(text, readCode, sOTO.tcType))
        return std::nullopt;
    const auto f = tcFrmt.splitTc(text, readCode);
    // Minutes go in as tens and units: 47 is passed as 4 and 7.
    return atfCl.giveMeAtf(f[0], f[1] / 10, f[1] % 10, f[2], f[3]);
}

int countBad(const std::vector<TnEventRow>& rows, int oldCode, int newCode) {
    int bad = 0;
    // A row too short to have a timecode cell is checked as an empty text instead of being read
    // past its end.
    for (const auto& row : rows)
        if (!tcAdrsIsValid(row.size() > tn::Timecode ? row[tn::Timecode] : std::string(), oldCode, newCode))
            ++bad;
    return bad;
}

} // namespace

// With two codes, 00:00:10:24 read at 25 fps fails when checked at 24, where frames end at 23.
bool tcAdrsIsValid(const std::string& text, int readCode, int checkCode) {
    const auto f = tcFrmt.splitTc(text, readCode);
    if (f.size() < 4)
        return false;
    // Negative fields would slip through the upper limits below.
    for (int i = 0; i < 4; ++i)
        if (f[i] < 0)
            return false;
    if (f[0] >= 24 || f[1] > 59 || f[2] > 59)
        return false;
    return frameExists(f[1], f[2], f[3], checkCode);
}

void invalidTcAlert(int field) {
    AlertPresenter::current().runAlert(
        Alert{"Invalid Timecode Address",
              "please try again, or if changing the timecode format, check the timings.",
              {}});
    // The flag is only raised here, so a form must lower it before checking the field again.
    if (field == MxInField)
        sOTO.inProb = true;
    else if (field == SyncField)
        sOTO.spProb = true;
    else if (field == MxOutField)
        sOTO.outProb = true;
}

bool checkTcAdrs(const std::string& text, int field) {
    if (tcAdrsIsValid(text, sOTO.tcType, sOTO.tcType))
        return true;
    invalidTcAlert(field);
    return false;
}

void badTimingAlert() {
    AlertPresenter::current().runAlert(Alert{
        "Your timing doesn\u2019t work.",
        "Either it\u2019s out of order with other Spotting Notes, or it would need deletion of a Timing Note "
        "T event.",
        {}});
}

int giveMeBadTmngsCount(int oldCode, int newCode) {
    int bad = 0;
    for (const auto& row : sNA.spNtArray) {
        bad += !tcAdrsIsValid(cueCell(row, cue::MxInTc), oldCode, newCode);
        bad += !tcAdrsIsValid(cueCell(row, cue::MxOutTc), oldCode, newCode);
        // Whatever the sync cell holds is ignored unless the cue has a sync point.
        if (cueCell(row, cue::HasSp) == "yesSp")
            bad += !tcAdrsIsValid(cueCell(row, cue::SpTc), oldCode, newCode);
    }
    if (!sOTO.hasTimingNotes)
        return bad;
    for (const auto& rows : tNA.qsEvntsArraysArray)
        bad += countBad(rows, oldCode, newCode);
    // An event kept both live and in a version counts once in each place.
    for (const auto& versions : tNA.tnVersions)
        for (const auto& version : versions)
            bad += countBad(version.events, oldCode, newCode);
    return bad;
}

void cnvrtTmngsToNewTcFrmt(int oldCode) {
    // Comes before the loop, which counts frames at the code in force.
    atfCl.setTcRates();
    std::vector<CueRow> rows;
    rows.reserve(sNA.spNtArray.size());
    for (const auto& row : sNA.spNtArray) {
        const bool hasSp = cueCell(row, cue::HasSp) == "yesSp";
        // The caller counted the bad timings first; a text that still cannot be read keeps its frames.
        const int64_t oldIn = text::parseInt(cueCell(row, cue::MxInFrames)).value_or(0);
        const int64_t oldOut = text::parseInt(cueCell(row, cue::MxOutFrames)).value_or(0);
        const int64_t oldSp = text::parseInt(cueCell(row, cue::SpFrames)).value_or(0);
        const int64_t in = atfOfText(cueCell(row, cue::MxInTc), oldCode).value_or(oldIn);
        const int64_t out = atfOfText(cueCell(row, cue::MxOutTc), oldCode).value_or(oldOut);
        const int64_t sp = hasSp ? atfOfText(cueCell(row, cue::SpTc), oldCode).value_or(oldSp) : 0;
        const int count = static_cast<int>(text::parseInt(cueCell(row, cue::EventCount)).value_or(0));
        // The rebuilt row is left in sNA.cueArray, so it must be copied out before the next cue
        // overwrites it.
        sNA.buildCueArray(in, out, cueCell(row, cue::CueId), cueCell(row, cue::Title),
                          cueCell(row, cue::InDescription), cueCell(row, cue::OutDescription),
                          cueCell(row, cue::Note), cueCell(row, cue::Usage), sp,
                          cueCell(row, cue::SpDescription), hasSp, cueCell(row, cue::MxType), count);
        rows.push_back(sNA.cueArray);
    }
    // Rows are handed over only after the loop, which is still reading spNtArray until then.
    sNA.sortSpNtArray(std::move(rows));
    if (sOTO.hasTimingNotes)
        tNA.reformatAllTnTimecodes(oldCode);
    sOTO.tcFrmtChngWasCalled = false;
}

} // namespace tavrine::tccheck
