#pragma once
// One cue's tempo map as a Standard MIDI File (format 0, one track, 960 ticks per quarter note) that a
// sequencer imports: the cue's name, an SMPTE offset that puts tick 0 at the cue's start, the meters and
// tempos of its M events, and its descriptions as markers or cue points. The same replay answers at which
// exact frame the file places a beat.
//
//   hex text     the file is composed as text, each byte two uppercase hexadecimal digits
//   beat factor  1.5 in a cue counted in dotted quarters (a beat spans 1,440 ticks), else 1
//   base beat    the beat at tick 0: the pickup row's, else 1

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProgramWide.h"

namespace tavrine {

class TimingNotesSMFs {
public:
    // The three rate bits of the last SMPTE offset built ("000" 24, "001" 25, "010" 29.97 DF, "011" 30).
    std::string tcTypePrfx;

    static std::string padZeros(std::string text, size_t width);
    static std::string vlqHex(int64_t value);
    static std::string asciiHex(std::string_view text);
    static std::string textEventHex(const std::string& type, std::string_view text);
    static int64_t usPerQuarter(double bpm);
    static std::string tempoHex(double bpm);               // empty for a tempo not above 0
    static std::string meterHex(const std::string& meter); // empty for a text that is no meter
    // Five offset bytes hr mn se fr ff; empty when the timecode does not split into four fields that fit.
    std::string smpteOffsetHex(const std::string& startTc, int subframes);
    static int64_t ticksOfBeat(double beat, double baseBeat, double beatFactor);
    double beatOfFrame(int q, int64_t frame) const;

    // The whole file as hex, or a refusal that names the value the file has no room for. Both empty:
    // nothing to write (no rows, no tempo, no event).
    struct CueSmf {
        std::string hex;
        std::string refusal;
    };
    CueSmf buildCueSmf(int q, bool markers);
    std::string cueSmfHex(int q, bool markers) { return buildCueSmf(q, markers).hex; }
    static std::vector<uint8_t> hexToData(std::string_view hex);

    double smfStartFrame(int q) const;
    std::optional<double> exactFrameOfBeat(int q, double beat) const;
};

TAVRINE_PROGRAM_WIDE(TimingNotesSMFs, tnSMF);

} // namespace tavrine
