// The manual's made-up picture: two reels of a film at 24 fps with six cues, written as a document file.
// Everything else the pictures show (timing notes, tasks, instruments, the movie) is entered through
// the windows by the scenes, as a music editor would.

#include "ManualTool.h"

#include "document/ArraysToSaveLoad.h"
#include "platform/ProgramWide.h"
#include "state/AtfCalcs.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QSaveFile>
#include <cstdio>
#include <optional>

namespace tavrine::manual {

namespace {

struct FixtureCue {
    const char* id;
    const char* title;
    const char* in;
    const char* sync; // none for a cue without a sync point
    const char* out;
    const char* inDescription;
    const char* syncDescription;
    const char* outDescription;
    const char* usage;
    const char* musicType; // "cU", "tU", "cS", "tS"
};

const FixtureCue kCues[] = {
    {"1M01", "Main Title", "01:00:12:00", "01:00:31:08", "01:01:20:16", "Fade up from black", "Title card",
     "Cut to the dock", "MT", "cU"},
    {"1M02", "Fog on the Water", "01:02:05:10", nullptr, "01:03:01:00", "Ferry horn", "", "Anna turns away",
     "BI", "cU"},
    {"1M03", "Harbour Chase", "01:04:10:00", "01:04:24:12", "01:05:05:00", "Anna runs",
     "Boat clears the pier", "Engine dies", "BI", "cU"},
    {"1M04", "Radio in the Bar", "01:06:00:00", nullptr, "01:06:45:12", "Barman turns the radio on", "",
     "Door closes", "VV", "tS"},
    {"2M01", "Letters", "02:00:40:00", nullptr, "02:01:50:08", "Anna opens the box", "", "She reads", "BI",
     "cU"},
    {"2M02", "The Crossing", "02:03:00:00", "02:03:30:00", "02:05:12:00", "Ferry leaves", "Open sea",
     "Fade to black", "ET", "cU"},
};

std::optional<int64_t> frames(const char* timecode) {
    int h = 0, m = 0, s = 0, f = 0;
    if (!timecode || std::sscanf(timecode, "%2d:%2d:%2d:%2d", &h, &m, &s, &f) != 4)
        return std::nullopt;
    return atfCl.giveMeAtf(h, m / 10, m % 10, s, f);
}

} // namespace

bool writeFixtureDocument(const QString& path) {
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    atfCl.setTcRates();
    sOTO.prdctnInfo = "The Long Crossing";
    sOTO.wrkPrntInfo = "LC Reels 1-2 v3";
    sOTO.cmpsrInfo = "Mara Ellison";
    sOTO.edtrInfo = "Tom Reyes";
    std::vector<CueRow> rows;
    for (const FixtureCue& cue : kCues) {
        const auto in = frames(cue.in), out = frames(cue.out), sync = frames(cue.sync);
        if (!in || !out || (cue.sync && !sync))
            return false;
        sNA.buildCueArray(*in, *out, cue.id, cue.title, cue.inDescription, cue.outDescription, "", cue.usage,
                          sync.value_or(0), cue.syncDescription, sync.has_value(), cue.musicType, 0);
        rows.push_back(sNA.cueArray);
    }
    sNA.sortSpNtArray(rows);
    sOTO.buildFileArray(sNA.spNtArray);
    const auto encoded = aTSL.encode();
    resetProgramWide();
    if (!encoded.bytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encoded.bytes->data(), static_cast<qint64>(encoded.bytes->size()));
    return file.commit();
}

} // namespace tavrine::manual
