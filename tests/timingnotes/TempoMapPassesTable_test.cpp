// The two passes over a seeded table of generated cues without smooth regions, judged as a sequencer hears
// the cue: its tempo-map MIDI file is built and read back, and every T event's cue point and every user M
// event's marker, timed through the file's own tempo events from its SMPTE offset, must lie within half a
// frame of the event's frame. A T event is exempt only where no beat of two decimals plays within half a
// frame of its frame (a very slow tempo).
//
// TAVRINE_PASS_TABLE_REPORT=1 prints the table's figures and its faults one a line instead of failing on
// each event; the table fails all the same when it found one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "exports/TempoMapSmf.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/SettledCue.h"
#include "timingnotes/SmfReadBack.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

struct PlainCue {
    int code = code24;
    int64_t mxIn = 0;
    bool triplet = false; // counted in dotted quarters
    TnEventList rows;
};

void useCue(const PlainCue& cue) {
    sOTO.tcType = cue.code;
    rtCl.setFrPsec();
    atfCl.setTcRates();
    CueRow spotted(cue::CellCount);
    spotted[cue::MxInFrames] = text::frameText(cue.mxIn);
    spotted[cue::MxInTc] = atfCl.backToSmpte(cue.mxIn);
    spotted[cue::CueId] = "1M1";
    spotted[cue::EventCount] = text::integer(static_cast<int64_t>(cue.rows.size()));
    sNA.spNtArray = {spotted};
    tNA.qsEvntsArraysArray = {cue.rows};
    tNA.pickupEvents.clear();
    tNA.isTripletMeterCues[0] = cue.triplet;
    tNA.qMxInTf = cue.mxIn;
}

// Beat 1 at a tempo of 30 to 999 (now and then the top), a meter of 4/4, 3/4, 5/4 or 6/8 (in dotted
// quarters), user M events with and without tempos on whole, half, quarter and third beats, T events on
// random frames and Mx Out last.
PlainCue generate(testsmf::Dice& dice) {
    static const int codes[] = {code23976, code2997, 3, code25, code24, 6};
    static const char* meters[] = {"4/4", "3/4", "5/4", "6/8"};
    static const double fractions[] = {0.0, 0.5, 0.25, 0.75, 0.33, 0.67};
    static const char* userMeters[] = {"3/4", "2/4", "7/8", "4/4"};
    auto tempo = [&dice] {
        return dice.chance(0.05)
                   ? 999.0
                   : std::round(std::exp(std::log(30.0) + dice.unit() * std::log(999.0 / 30.0)) * 100.0) /
                         100.0;
    };
    PlainCue cue;
    cue.code = dice.pick(codes);
    cue.mxIn = dice.between(1000, 800000);
    const std::string meter = dice.pick(meters);
    cue.triplet = meter == "6/8";
    useCue(cue);
    const double first = tempo();
    cue.rows = {mEvent("1", text::fixed2(first), cue.mxIn, meter, "Mx In")};
    const int64_t length = dice.between(100, 3000);
    const double lastBeat = 1.0 + static_cast<double>(length) / rtCl.frPsec * first / 60.0;
    // In beat order, as a commit leaves them.
    std::map<double, TnEventRow> users;
    const int64_t userCount = dice.between(0, 4);
    for (int64_t k = 0; k < userCount; ++k) {
        const double whole = static_cast<double>(dice.between(1, std::max<int64_t>(2, int64_t(lastBeat))));
        const double beat = whole + dice.pick(fractions);
        const bool withTempo = dice.chance(0.65);
        if (beat > 1.0 && !users.count(beat))
            users[beat] = mEvent(text::fixed2(beat), withTempo ? text::fixed2(tempo()) : "", 0,
                                 withTempo && dice.chance(0.7) ? "" : dice.pick(userMeters),
                                 "M " + text::integer(k + 1));
    }
    for (const auto& [beat, row] : users)
        cue.rows.push_back(row);
    const int64_t hits = dice.between(2, 8);
    for (int64_t k = 0; k < hits; ++k)
        cue.rows.push_back(tEvent(cue.mxIn + dice.between(1, length - 1), "", "T " + text::integer(k + 1)));
    cue.rows.push_back(tEvent(cue.mxIn + length, "", "Mx Out"));
    return cue;
}

struct Judged {
    std::vector<std::string> faults;
    int tEvents = 0, mEvents = 0, exempt = 0;
    double worstT = 0, worstM = 0;
};

void judgeCue(const PlainCue& cue, Judged& judged) {
    const auto built = tnSMF.buildCueSmf(0, false);
    if (!built.refusal.empty())
        return judged.faults.push_back("the export refused: " + built.refusal);
    const auto file = testsmf::readSmf(built.bytes);
    if (!file)
        return judged.faults.push_back("the file does not read back");
    std::string expected = atfCl.backToSmpte(cue.mxIn);
    std::replace(expected.begin(), expected.end(), ';', ':');
    char offset[32];
    std::snprintf(offset, sizeof offset, "%02d:%02d:%02d:%02d", file->hours, file->minutes, file->seconds,
                  file->frames);
    if (offset != expected || file->subframes != 0)
        return judged.faults.push_back(std::string("the file starts at ") + offset + " for " + expected);
    const double fps = rtCl.frPsec;
    const double factor = cue.triplet ? 1.5 : 1.0;
    // The beat at tick 0, from the marker the file writes for the Mx In on its beat.
    const auto base = testsmf::baseBeatFromFile(*file, "Mx In", 1.0, factor);
    if (!base)
        return judged.faults.push_back("the file has no marker for the Mx In");
    auto played = [&](double tick) {
        return static_cast<double>(cue.mxIn) + testsmf::secondsAt(*file, tick) * fps;
    };
    for (const auto& row : tNA.qsEvntsArraysArray[0]) {
        const std::string& description = row[tn::Description];
        const bool user = tmap::isM(row) && description.starts_with("M ");
        if (!user && !tmap::isT(row))
            continue;
        const auto mark = file->texts.find(description);
        if (mark == file->texts.end()) {
            judged.faults.push_back("no marker or cue point for " + description);
            continue;
        }
        const double frame = static_cast<double>(tmap::frameOf(row).value_or(0));
        const double off = std::fabs(played(static_cast<double>(mark->second)) - frame);
        const std::string what = description + " at beat " + row[tn::Beat] + ", frame " + row[tn::Frames] +
                                 ", plays " + text::fixed2(off) + " frames off";
        if (user) {
            ++judged.mEvents;
            judged.worstM = std::max(judged.worstM, off);
            if (off > 0.5)
                judged.faults.push_back(what);
            continue;
        }
        ++judged.tEvents;
        judged.worstT = std::max(judged.worstT, off);
        if (off <= 0.5)
            continue;
        // The best a beat cell can do: the two beats of two decimals around the one the file plays there.
        const double exactTick = testsmf::tickAt(*file, (frame - static_cast<double>(cue.mxIn)) / fps);
        const double exactBeat = *base + exactTick / (factor * file->division);
        double best = off;
        for (const double candidate :
             {std::floor(exactBeat * 100.0) / 100.0, std::ceil(exactBeat * 100.0) / 100.0})
            best = std::min(
                best, std::fabs(played(double(testsmf::tickOfWrittenBeat(*file, candidate, *base, factor))) -
                                frame));
        if (best <= 0.5)
            judged.faults.push_back(what + "; a beat of two decimals plays " + text::fixed2(best) + " off");
        else
            ++judged.exempt;
    }
}

class TempoMapPassesTable : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        sOTO.prdctnInfo = "AB";
    }
};

TEST_F(TempoMapPassesTable, EveryEventPlaysOnItsFrame) {
    const bool report = std::getenv("TAVRINE_PASS_TABLE_REPORT") != nullptr;
    testsmf::Dice dice(0x7a55e5);
    Judged judged;
    int faulty = 0;
    constexpr int cues = 900;
    for (int index = 0; index < cues; ++index) {
        const PlainCue cue = generate(dice);
        useCue(cue);
        settleAndCommit();
        const size_t before = judged.faults.size();
        judgeCue(cue, judged);
        faulty += judged.faults.size() > before;
        for (size_t k = before; k < judged.faults.size(); ++k) {
            const std::string where = "cue " + text::integer(index) + " (rate " + text::integer(cue.code) +
                                      ", Mx In " + text::integer(cue.mxIn) + ", " + cue.rows[0][tn::Tempo] +
                                      " BPM " + cue.rows[0][tn::Meter] + "): ";
            if (report)
                std::printf("%s%s\n", where.c_str(), judged.faults[k].c_str());
            else
                ADD_FAILURE() << where << judged.faults[k];
        }
    }
    if (report)
        std::printf(
            "%d cues, %d with a fault, %zu faults; %d T events (%d exempt, worst %.2f frames), %d user M "
            "events (worst %.2f frames)\n",
            cues, faulty, judged.faults.size(), judged.tEvents, judged.exempt, judged.worstT, judged.mEvents,
            judged.worstM);
    // Printed instead of each fault, the faults still fail the table.
    EXPECT_EQ(faulty, 0) << "cues with an event off its frame";
    // The table reaches what it is for.
    EXPECT_GE(judged.tEvents, 3000);
    EXPECT_GE(judged.mEvents, 800);
}

} // namespace
