/*
 * Makes the bytes of a document with long texts by filling the program-wide state as a session
 * would and encoding it. Cues, timing-note events and, when asked, the other texts are written
 * into the shared objects, the file array is built from the sorted cues, and the encoder runs
 * last. The state is reset before and after, so whatever a caller had in it is lost.
 */
#include "support/LongTextDocuments.h"

#include "document/ArraysToSaveLoad.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/ProgramWide.h"
#include "platform/TextNumbers.h"
#include "projects/WorkFlowArrays.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine::testing {

// Returns exactly `length` characters, cutting the last word if need be: length 9 and seed 2 give
// "bridge ni". The seed picks the first of eight words, so seeds eight apart give the same text.
std::string longWords(size_t length, size_t seed) {
    static constexpr const char* Words[] = {"under", "the", "bridge",  "night",
                                            "falls", "and", "strings", "rise"};
    constexpr size_t WordCount = sizeof Words / sizeof Words[0];
    std::string text;
    text.reserve(length + 8);
    for (size_t i = seed; text.size() < length; ++i) {
        if (!text.empty())
            text += ' ';
        text += Words[i % WordCount];
    }
    text.resize(length);
    return text;
}

namespace {

// Longer than CueLength, so that cues do not overlap.
constexpr int64_t CueSpacing = 1000; // frames from one Mx In to the next
constexpr int64_t CueLength = 500;

// Three events a cue: Mx In, a hit with a description, Mx Out; 120 BPM at 24 frames a second.
std::vector<TnEventRow> eventsOf(int64_t in, const std::string& description) {
    std::vector<TnEventRow> events;
    // The beats follow from the frames: 120 frames are 5 seconds or 10 beats, so the hit is on
    // beat 11; 500 frames are 20.83 seconds or 41.66 beats, so Mx Out is at 42.66.
    const struct {
        int64_t frame;
        const char* type;
        const char* beat;
    } marks[] = {{in, "M", "1.0"}, {in + 120, "T", "11.0"}, {in + CueLength, "T", "42.66"}};
    for (const auto& mark : marks) {
        TnEventRow row(tn::CellCount);
        row[tn::Frames] = text::frameText(mark.frame);
        row[tn::Timecode] = atfCl.backToSmpte(mark.frame);
        row[tn::PicEdtType] = "0";
        row[tn::Description] = mark.frame == in + 120 ? description : "";
        row[tn::Beat] = mark.beat;
        row[tn::Meter] = mark.frame == in ? "4/4" : "";
        row[tn::Tempo] = mark.frame == in ? "120.0" : "";
        row[tn::Hit] = "0";
        row[tn::Type] = mark.type;
        events.push_back(row);
    }
    return events;
}

// The header, the project management and the instrumentation with texts `length` long.
void fillOtherTexts(size_t length, const std::vector<std::string>& ids) {
    // Different seeds keep neighbouring fields from starting with the same word.
    sOTO.prdctnInfo = longWords(length, 1);
    sOTO.wrkPrntInfo = longWords(length, 2);
    sOTO.cmpsrInfo = longWords(length, 3);
    sOTO.edtrInfo = longWords(length, 4);
    // Made once and reused, so that the rows of every cue name the same task and instrument that
    // the lists hold.
    const std::string task = longWords(length, 5), note = longWords(length, 6),
                      instrument = longWords(length, 7);
    wFA.teamArray = {{longWords(length, 8), longWords(length, 9)}};
    wFA.justTsksArray = {task};
    wFA.allQsTsksArray.clear();
    for (const std::string& id : ids)
        wFA.allQsTsksArray.push_back({id, task, "1", note, wfflag::DueNo, "", wfflag::DoneNo, ""});
    wFA.mstrGlblTaskArray = {
        {wFA.glbTtl, longWords(length, 10), "1", note, wfflag::DueNo, "", wfflag::DoneNo, ""}};
    inA.mvInstArray = {{instrument, "1"}};
    inA.mainArraysArr.assign(SessionCount, SessionRows());
    for (const std::string& id : ids)
        inA.mainArraysArr[0].push_back({id, instrument, "1", "1"});
    inA.ssnNmeArray = {longWords(length, 11), "", "", ""};
}

} // namespace

std::string longTextDocumentBytes(const LongTextDocument& document) {
    resetProgramWide();
    // The rate must be set before any cue is made, as the events below turn frames into timecode.
    sOTO.tcType = rate::Fps24;
    rtCl.setFrPsec();
    sOTO.prdctnInfo = "Long Texts";
    const std::string longText = longWords(document.titleLength, 0);
    // The conditional yields a temporary string in both cases; binding it to a const reference
    // keeps it alive to the end of the function.
    const std::string& shortOr = document.everyText ? longText : std::string();
    std::vector<CueRow> rows;
    std::vector<std::string> ids;
    for (size_t i = 0; i < document.cues; ++i) {
        // 86,400 frames are one hour at 24 frames a second; the second cue starts at 87,400.
        const int64_t in = 86400 + CueSpacing * static_cast<int64_t>(i);
        // The ID and a space count towards the title's length: with 100 and "1M1", 96 characters
        // of words follow. The length must therefore be at least that of the ID plus one, as the
        // subtraction is unsigned.
        const std::string id = "1M" + std::to_string(i + 1);
        // The cue ID first, so that no two titles are the same text.
        const std::string title = i < document.longTitles
                                      ? id + " " + longWords(document.titleLength - id.size() - 1, i)
                                      : "Cue " + id;
        const bool first = i == 0 && document.everyText;
        sNA.buildCueArray(in, in + CueLength, id, title, first ? longText : "in", first ? longText : "out",
                          first ? longText : "", "BI", in + 200, first ? longText : "hit", true, "cU", 3);
        // The cue just built is copied out here, before the next call builds another in the same
        // member.
        rows.push_back(sNA.cueArray);
        ids.push_back(id);
        tNA.qsEvntsArraysArray.push_back(eventsOf(in, i == 0 ? shortOr : ""));
    }
    sNA.sortSpNtArray(rows);
    sOTO.hasTimingNotes = true;
    if (document.everyText)
        fillOtherTexts(document.titleLength, ids);
    sOTO.buildFileArray(sNA.spNtArray);
    // A failed encoding gives an empty string, which the caller has to check for.
    std::string bytes = aTSL.encode().bytes.value_or(std::string());
    resetProgramWide();
    return bytes;
}

} // namespace tavrine::testing
