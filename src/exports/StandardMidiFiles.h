#pragma once
// Every cue of the spotting list as markers in one Standard MIDI File, for a sequencer or editing
// system to show the cues against picture: a marker at each cue's Mx In, one at its sync point when the
// cue has a sync point with a description, and one at its Mx Out, each named with the cue ID and the start of
// the matching description. Format 0, 480 ticks per quarter note at 120 BPM (960 ticks a second), the
// production text, an SMPTE offset at the movie start (or the first marker without one), 4/4 and the
// tempo, then the markers.
//
// A marker's tick is its absolute frame distance from the file's start turned into ticks once; deltas
// are differences of those ticks, so rounding never accumulates over a reel.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exports/SmfBytes.h"
#include "platform/ExportFiles.h"
#include "platform/ProgramWide.h"

namespace tavrine {

// Cells of a row of smfArray / newSmfArray.
namespace smfrow {
inline constexpr size_t Frames = 0;    // "%.7d" frame count, as in the cue rows
inline constexpr size_t Timecode = 1;  // timecode text
inline constexpr size_t Text = 2;      // marker text
inline constexpr size_t DeltaHex = 3;  // newSmfArray: the delta time's VLQ as hex
inline constexpr size_t TextHex = 4;   // newSmfArray: the ASCII bytes of the text as hex
inline constexpr size_t LengthHex = 5; // newSmfArray: the text length's VLQ as hex
inline constexpr size_t CellCount = 7;
} // namespace smfrow

// Which cue and which of its points (Mx In, sync point, Mx Out) a marker comes from, for messages.
struct MarkerSource {
    std::string cueId;
    std::string field;
};

struct SmfOutcome {
    smf::Bytes bytes; // empty with no problem: the document has no cue, nothing to write
    std::optional<ExportProblem> problem;
};

class StandardMidiFiles {
public:
    static constexpr uint16_t division = 480; // ticks per quarter note
    static constexpr int64_t ticksPerSecond = 960;

    std::vector<std::vector<std::string>> smfArray;    // markers in time order
    std::vector<std::vector<std::string>> newSmfArray; // the same, encoded
    std::string tcTypePrfx;                            // rate bits of the last file, "000" to "011"

    static std::vector<std::string> makeSmfRow(std::string frames, std::string timecode, std::string text);

    // Collects every cue's markers from `sNA.spNtArray`, ordered by frame (stable): Mx In, the sync
    // point when the cue has one ("yesSp") and it has a description, Mx Out. A frame count that does
    // not read as a number is refused, naming the cue and the point.
    std::optional<ExportProblem> buildSmfArray();
    // Encodes the collected markers: the ticks and deltas at the document's frame rate. Refuses a
    // document without a frame rate and a first marker before the movie start.
    std::optional<ExportProblem> buildNewSmfArray();

    // Ticks of `frames` (0 or more) after the file's start at frame-rate code `tcCode`; nullopt without
    // a rate or beyond what the arithmetic holds.
    static std::optional<int64_t> ticksOfFrames(int64_t frames, int tcCode);

    // The whole file; with `musicMarkers` the markers are marker events (FF 06), else cue points (FF 07).
    SmfOutcome smfFile(bool musicMarkers);

    // Builds the file and writes it to `path` (the caller has settled its name with
    // withExportExtension and asked about replacing). Writes nothing for a document without cues.
    std::optional<ExportProblem> writeAllMid(const std::string& path, bool musicMarkers);

    // The export command: asks for a file with the marker choice and writes every cue there. A document
    // without cues, or whose markers cannot be written, is reported before the panel opens.
    void exportAllMid();

    // The name the save dialog proposes: the production text, made safe, and "_All.mid".
    static std::string defaultFileName();

private:
    std::vector<MarkerSource> sources_; // per marker of smfArray
    std::vector<int64_t> markerTicks_;  // per marker of newSmfArray, from the file's start
    std::optional<ExportProblem> smpteOffset(smf::Bytes& event) const;
};

TAVRINE_PROGRAM_WIDE(StandardMidiFiles, sMF);

} // namespace tavrine
