/*
 * Turns numbers and text into the bytes of a MIDI file, from single fields up to the finished
 * file. Field values are range-checked before they are narrowed to bytes, and a value that fails
 * yields no event; text is reduced to fit instead. Finished events go to a TrackBuilder in tick
 * order, its chunk() closes the track, and format0File puts the header in front. Only TrackBuilder
 * keeps state between calls: the bytes so far and the last tick.
 */
#include "exports/SmfBytes.h"

#include <algorithm>
#include <cmath>

#include "state/FrameRate.h"

namespace tavrine::smf {

namespace {

constexpr uint8_t kMetaStatus = 0xFF;

// The length is written as one plain byte, which is a valid VLQ only below 128, so a longer
// payload must not come through here.
Bytes metaEvent(uint8_t type, const Bytes& payload) {
    Bytes out{kMetaStatus, type};
    // Payloads of the fixed-size events are short; a text's length goes through vlq() in textEvent.
    out.push_back(static_cast<uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Both 30 fps codes fall to the default, and so would an unknown code; smpteOffsetEvent therefore
// checks the rate bits before it calls this.
int nominalFramesPerSecond(int rateBits) {
    switch (rateBits) {
    case ratebits::Fps24:
        return 24;
    case ratebits::Fps25:
        return 25;
    default:
        return 30;
    }
}

bool within(int64_t value, int64_t low, int64_t high) {
    return value >= low && value <= high;
}

} // namespace

void appendBigEndian(Bytes& out, uint64_t value, int width) {
    // Starts at the highest wanted byte: 500000 in width 3 is shifted by 16, 8 and 0 and gives 07
    // A1 20. Higher bits are dropped without notice, so callers check the range first.
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

std::optional<Bytes> vlq(int64_t value) {
    if (!within(value, 0, MaxVlq))
        return std::nullopt;
    // The last group is made first, without a top bit, so 0 still gives one byte, 00. Higher
    // groups then go in front: 480 leaves 0x60, then 3 becomes 0x83, giving 83 60.
    Bytes groups{static_cast<uint8_t>(value & 0x7F)};
    for (value >>= 7; value > 0; value >>= 7)
        groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return groups;
}

std::string asciiOnly(std::string_view utf8) {
    // In UTF-8 every byte of a character outside ASCII has its top bit set, so dropping those bytes
    // drops exactly those characters, whole.
    std::string out;
    out.reserve(utf8.size());
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the test.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x80)
            out.push_back(c);
    return out;
}

Bytes textEvent(uint8_t type, std::string_view utf8) {
    const std::string ascii = asciiOnly(utf8);
    Bytes out{kMetaStatus, type};
    // A text longer than a VLQ can count is cut at that count; no cue text comes near it.
    const int64_t length = std::min<int64_t>(static_cast<int64_t>(ascii.size()), MaxVlq);
    // The length was just limited to MaxVlq, so vlq always has a value here. It counts the ASCII
    // bytes that are written, not the bytes of the UTF-8 text.
    const Bytes count = *vlq(length);
    out.insert(out.end(), count.begin(), count.end());
    out.insert(out.end(), ascii.begin(), ascii.begin() + length);
    return out;
}

std::optional<int> rateBitsOfCode(int tcCode) {
    switch (tcCode) {
    case rate::Fps23976:
    case rate::Fps24:
        return ratebits::Fps24;
    case rate::Fps2997Nd:
    case rate::Fps30:
        return ratebits::Fps30;
    case rate::Fps2997Df:
        return ratebits::Fps30Drop;
    case rate::Fps25:
        return ratebits::Fps25;
    default:
        return std::nullopt;
    }
}

std::string rateBitsText(int rateBits) {
    // One digit per bit, highest first: 2 gives "010".
    return {static_cast<char>('0' + ((rateBits >> 2) & 1)), static_cast<char>('0' + ((rateBits >> 1) & 1)),
            static_cast<char>('0' + (rateBits & 1))};
}

std::optional<Bytes> tempoEvent(int64_t usPerQuarterNote) {
    if (!within(usPerQuarterNote, 1, MaxUsPerQuarter))
        return std::nullopt;
    Bytes payload;
    appendBigEndian(payload, static_cast<uint64_t>(usPerQuarterNote), 3);
    return metaEvent(meta::Tempo, payload);
}

std::optional<Bytes> timeSignatureEvent(int numerator, int denominatorPower, int clocksPerClick,
                                        int thirtySecondsPerQuarter) {
    if (!within(numerator, 1, 255) || !within(denominatorPower, 0, 255) || !within(clocksPerClick, 0, 255) ||
        !within(thirtySecondsPerQuarter, 0, 255))
        return std::nullopt;
    return metaEvent(meta::TimeSignature,
                     {static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower),
                      static_cast<uint8_t>(clocksPerClick), static_cast<uint8_t>(thirtySecondsPerQuarter)});
}

std::optional<Bytes> smpteOffsetEvent(const SmpteTime& t) {
    if (!within(t.rateBits, 0, 3) || !within(t.hours, 0, MaxSmpteHours) || !within(t.minutes, 0, 59) ||
        !within(t.seconds, 0, 59) || !within(t.frames, 0, nominalFramesPerSecond(t.rateBits) - 1) ||
        !within(t.subframes, 0, 99))
        return std::nullopt;
    // The rate sits in bits 5 and 6 and the hours in the five bits below: 30 fps non-drop at hour
    // 1 is 0x61. Hours above 31 would spill into the rate.
    const auto hourByte = static_cast<uint8_t>((t.rateBits << 5) | t.hours);
    return metaEvent(meta::SmpteOffset,
                     {hourByte, static_cast<uint8_t>(t.minutes), static_cast<uint8_t>(t.seconds),
                      static_cast<uint8_t>(t.frames), static_cast<uint8_t>(t.subframes)});
}

Bytes endOfTrackEvent() {
    return metaEvent(meta::EndOfTrack, {});
}

Bytes headerChunk(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes out{'M', 'T', 'h', 'd'};
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, format, 2);
    appendBigEndian(out, tracks, 2);
    appendBigEndian(out, division, 2);
    return out;
}

bool TrackBuilder::addAt(int64_t tick, const Bytes& event) {
    if (tick < lastTick_)
        return false;
    // Both refusals come before the first insert, so a rejected event leaves the bytes and the
    // last tick as they were. An equal tick is allowed and gives delta 0.
    const auto delta = vlq(tick - lastTick_);
    if (!delta)
        return false;
    data_.insert(data_.end(), delta->begin(), delta->end());
    data_.insert(data_.end(), event.begin(), event.end());
    lastTick_ = tick;
    return true;
}

std::optional<Bytes> TrackBuilder::chunk() const {
    // The end of track is added to the output only, never to data_, so more events can follow and
    // chunk() can be called again. The length counts these four closing bytes but not the tag or
    // itself; an empty track has length 4.
    Bytes closing{0x00};
    const Bytes end = endOfTrackEvent();
    closing.insert(closing.end(), end.begin(), end.end());
    const uint64_t length = data_.size() + closing.size();
    if (length > 0xFFFFFFFFu)
        return std::nullopt;
    Bytes out{'M', 'T', 'r', 'k'};
    appendBigEndian(out, length, 4);
    out.insert(out.end(), data_.begin(), data_.end());
    out.insert(out.end(), closing.begin(), closing.end());
    return out;
}

Bytes format0File(uint16_t division, const Bytes& trackChunk) {
    Bytes out = headerChunk(0, 1, division);
    out.insert(out.end(), trackChunk.begin(), trackChunk.end());
    return out;
}

std::string hex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first, so 0x4D reads "4D".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

} // namespace tavrine::smf
