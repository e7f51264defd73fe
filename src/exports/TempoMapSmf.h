#pragma once
// One cue's tempo map as a Standard MIDI File (format 0, one track, 960 ticks per quarter note) that a
// sequencer imports: the cue's name, an SMPTE offset that puts tick 0 at the cue's start, the meters and
// tempos of its M events, and its descriptions as markers or cue points. Its ticks, and the frame at which
// it plays a beat, are the timing notes' own (TempoMapSmfTiming.h): the smooth fill times regions by them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/SmfBytes.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramWide.h"

namespace tavrine {

class TimingNotesSMFs {
public:
    // The three rate bits of the last SMPTE offset built ("000" 24, "001" 25, "010" 29.97 DF, "011" 30).
    std::string tcTypePrfx;

    // FF 58 04 of a meter text; nullopt for a text that is no meter or a numerator outside 1-255.
    static std::optional<smf::Bytes> meterEvent(const std::string& meter);
    // FF 54 05 hr mn se fr ff at the program's rate, ff in hundredths of a frame (limited to 0-99);
    // nullopt when the timecode does not split into four fields that fit.
    std::optional<smf::Bytes> smpteOffset(const std::string& startTc, int subframes);

    // The whole file, or a refusal that names the value the file has no room for. Both empty: nothing
    // to write (no rows, no tempo, no event).
    struct CueSmf {
        smf::Bytes bytes;
        std::string refusal;
    };
    CueSmf buildCueSmf(int q, bool markers);
    std::string cueSmfHex(int q, bool markers) { return smf::hex(buildCueSmf(q, markers).bytes); }

    // ---- the export commands (TempoMapSmfExport.cpp) ----
    // File names: the prefix, "_", the cue ID and ".mid", made safe as one name inside the folder; in
    // an all-cue export a name that an earlier cue's file already has is numbered (" (2)").
    //
    // A cue gives a file when it has three events or more and the file can be built: a cue that gives
    // none is never named in the question about replacing files, and every command says why it wrote
    // nothing for it.

    struct SmfFolderChoice {
        std::string folder;
        bool markers = false;
        std::string prefix; // blanks trimmed; the production text when nothing else is left
    };
    // What an all-cue export writes into a folder, decided before anything is asked or written.
    struct TnSmfPlan {
        struct Entry {
            int q = 0;
            std::string text; // the file's name, distinct within the plan; why a cue is left out
        };
        std::vector<Entry> files;          // in cue order
        std::vector<Entry> leftOut;        // in cue order
        std::vector<std::string> existing; // names of `files` already in the folder, in cue order
    };

    // Why cue q gives no file (a sentence), or nullopt when it gives one.
    std::optional<std::string> whyNoCueSmf(int q, bool markers);
    static std::string cueSmfFileName(int q, const std::string& prefix);
    TnSmfPlan planTnSmfs(const std::string& folder, const std::string& prefix, bool markers);

    // Asks for a file and writes cue q's tempo map there. A cue outside the cue list does nothing.
    void exportCueSmf(int q);
    // Asks for a folder, prefix and marker choice, confirms replacing the files it is about to write,
    // writes one file per cue and ends with one alert naming every cue it did not write.
    void exportAllTnSmfs();
    std::optional<SmfFolderChoice> askSmfFolder();
    // Writes cue q's file into `folder` under `fileName` (the plan's); nullopt when written, else why
    // not (the old file is kept).
    std::optional<ExportProblem> writeCueSmfFile(int q, const std::string& folder,
                                                 const std::string& fileName, bool markers);
};

TAVRINE_PROGRAM_WIDE(TimingNotesSMFs, tnSMF);

} // namespace tavrine
