#pragma once
// Standard MIDI File bytes: chunk headers, variable-length quantities and the meta events the program
// writes (text, marker, cue point, tempo, time signature, SMPTE offset, end of track), and a builder for
// one track chunk. Every multi-byte number in a MIDI file is big-endian.
//
//   tick      the file's unit of time: 1 / division of a quarter note
//   delta     ticks since the previous event of the track, written as a variable-length quantity
//   VLQ       seven bits a byte, most significant group first, top bit set on every byte but the last;
//             at most four bytes, so 0x0FFFFFFF is the largest delta a file can hold
//   rate bits the two bits above the hours of an SMPTE offset: 0 24 fps, 1 25 fps, 2 30 fps drop-frame,
//             3 30 fps non-drop
// A value a field cannot hold is refused (nullopt), never cut down to fit: a file that silently moves a
// tempo or an offset is worse than no file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest VLQ and tempo, and a tempo in microseconds, stand with the timing of the tempo-map file,
// which the timing notes use too.
#include "timingnotes/TempoMapSmfTiming.h"

namespace tavrine::smf {

using Bytes = std::vector<uint8_t>;

inline constexpr int MaxSmpteHours = 31; // five bits

namespace meta {
inline constexpr uint8_t Text = 0x01;
inline constexpr uint8_t Marker = 0x06;
inline constexpr uint8_t CuePoint = 0x07;
inline constexpr uint8_t EndOfTrack = 0x2F;
inline constexpr uint8_t Tempo = 0x51;
inline constexpr uint8_t SmpteOffset = 0x54;
inline constexpr uint8_t TimeSignature = 0x58;
} // namespace meta

namespace ratebits {
inline constexpr int Fps24 = 0;
inline constexpr int Fps25 = 1;
inline constexpr int Fps30Drop = 2;
inline constexpr int Fps30 = 3;
} // namespace ratebits

// `value` as `width` big-endian bytes (the low bytes of the value).
void appendBigEndian(Bytes& out, uint64_t value, int width);

// The variable-length quantity of `value`; nullopt below 0 or above MaxVlq.
std::optional<Bytes> vlq(int64_t value);

// The ASCII characters of a UTF-8 text: every byte of a character outside ASCII is dropped.
std::string asciiOnly(std::string_view utf8);

// FF type length text, the text reduced to ASCII and its length a VLQ. Types: meta::Text, Marker,
// CuePoint.
Bytes textEvent(uint8_t type, std::string_view utf8);

// FF 51 03 tt tt tt; nullopt outside 1..MaxUsPerQuarter.
std::optional<Bytes> tempoEvent(int64_t usPerQuarter);

// FF 58 04 nn dd cc bb: numerator 1-255, denominator as a power of two (0-255), MIDI clocks per
// metronome click, thirty-second notes per quarter note.
std::optional<Bytes> timeSignatureEvent(int numerator, int denominatorPower, int clocksPerClick = 24,
                                        int thirtySecondsPerQuarter = 8);

// The rate bits of a frame-rate code (FrameRate.h); 23.976 and 29.97 are written as the nominal 24 and
// 30 frames their timecode counts. None for a code that names no rate.
std::optional<int> rateBitsOfCode(int tcCode);
// The rate bits as the three digits the exports report: "000" 24, "001" 25, "010" 29.97 DF, "011" 30.
std::string rateBitsText(int rateBits);

struct SmpteTime {
    int rateBits = ratebits::Fps30;
    int64_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    int64_t subframes = 0; // hundredths of a frame in the standard; callers may use fewer
};
// FF 54 05 hr mn se fr ff; nullopt when a field is outside what the event can say: hours 0-31,
// minutes and seconds 0-59, frames below the nominal rate of the rate bits, subframes 0-99.
std::optional<Bytes> smpteOffsetEvent(const SmpteTime& time);

Bytes endOfTrackEvent(); // FF 2F 00

// MThd, length 6, format, track count, division.
Bytes headerChunk(uint16_t format, uint16_t tracks, uint16_t division);

// One track's events in time order. Events are placed at absolute ticks; the builder writes the deltas.
class TrackBuilder {
public:
    // Appends `event` at `tick`. Refused (false, nothing added) when the tick lies before the previous
    // event's or the delta does not fit a VLQ.
    bool addAt(int64_t tick, const Bytes& event);
    int64_t lastTick() const { return lastTick_; }
    const Bytes& data() const { return data_; }

    // MTrk, the length, the events and an end-of-track event at the last tick; nullopt when the track
    // is too long for its 32-bit length.
    std::optional<Bytes> chunk() const;

private:
    Bytes data_;
    int64_t lastTick_ = 0;
};

// A format 0 file of one track chunk (as made by TrackBuilder::chunk).
Bytes format0File(uint16_t division, const Bytes& trackChunk);

// "4D546864..." for messages and tests.
std::string hex(const Bytes& bytes);

} // namespace tavrine::smf
