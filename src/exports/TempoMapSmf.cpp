// The tempo-map MIDI file of one cue. Every value is checked against the room its bytes give before it is
// written: a value that does not fit would shift every byte after it and leave a file no sequencer reads,
// so the export is refused with the value named instead.

#include "exports/TempoMapSmf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using tmap::cell;

namespace {

constexpr int ticksPerQuarter = 960;
constexpr double fallbackFramesPerSecond = 24.0;
constexpr double tripletBeatFactor = 1.5;
constexpr int64_t largestTempo = 0xFFFFFF;  // microseconds per quarter in three bytes
constexpr int64_t largestTick = 0x0FFFFFFF; // a delta time in four bytes
constexpr int64_t largestHour = 31;         // five bits of the hour byte
constexpr int subframesPerFrame = 80;
const std::string headerHex = "4D546864000000060000000103C0";
const std::string trackTypeHex = "4D54726B";
const std::string endOfTrackHex = "00FF2F00";

std::string byteHex(int64_t value) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", static_cast<unsigned>(value & 0xFF));
    return out;
}

double framesPerSecond() {
    rtCl.setFrPsec();
    return rtCl.frPsec > 0 && std::isfinite(rtCl.frPsec) ? rtCl.frPsec : fallbackFramesPerSecond;
}

const char* rateBits(int tcType) {
    switch (tcType) {
    case 1:
    case 5:
        return "000";
    case 3:
        return "010";
    case 4:
        return "001";
    default:
        return "011";
    }
}

const TnEventRow* pickupRowOf(int q) {
    const auto found = tNA.pickupEvents.find(q);
    return found == tNA.pickupEvents.end() ? nullptr : &found->second;
}

double beatFactorOf(int q) {
    return tNA.isTripletCue(q) ? tripletBeatFactor : 1.0;
}

double baseBeatOf(const TnEventRow* pickup) {
    return pickup ? tmap::beatOf(*pickup).value_or(1.0) : 1.0;
}

// The pickup bar's tempo: its own, else the tempo of an M event at beat 1, else 120.
double pickupTempoOf(const TnEventRow& pickup, const TnEventList& rows) {
    if (const auto own = tmap::tempoOf(pickup); own && *own > 0)
        return *own;
    for (const auto& row : rows) {
        if (!tmap::isM(row) || cell(row, tn::Tempo).empty())
            continue;
        const auto beat = tmap::beatOf(row);
        const auto tempo = tmap::tempoOf(row);
        if (beat && std::fabs(*beat - 1.0) < 0.001 && tempo && *tempo > 0)
            return *tempo;
    }
    return 120.0;
}

struct StartTime {
    std::string timecode;
    int subframes = 0;
};

StartTime startTimeOf(int q) {
    if (const TnEventRow* pickup = pickupRowOf(q)) {
        if (const auto start = tNA.pickupStartFrm(q))
            return {start->timecode, start->eightieths};
        return {std::string(cell(*pickup, tn::Timecode)), 0};
    }
    if (q >= 0 && static_cast<size_t>(q) < sNA.spNtArray.size())
        return {std::string(cell(sNA.spNtArray[q], cue::MxInTc)), 0};
    return {};
}

struct SmfEvent {
    int64_t ticks = 0;
    int order = 0;
    std::string hex;
};

std::string tempoRefusal(double bpm) {
    return "The tempo " + text::fixed2(bpm) +
           " BPM is too slow for a MIDI file, which holds tempos from 3.58 BPM up. Nothing was exported.";
}

} // namespace

std::string TimingNotesSMFs::padZeros(std::string text, size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string TimingNotesSMFs::vlqHex(int64_t value) {
    if (value < 1)
        return "00";
    std::string out = byteHex(value & 0x7F);
    for (value >>= 7; value > 0; value >>= 7)
        out.insert(0, byteHex((value & 0x7F) | 0x80));
    return out;
}

std::string TimingNotesSMFs::asciiHex(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) // bytes of multi-byte characters are all 0x80 or above
            out += byteHex(c);
    }
    return out;
}

std::string TimingNotesSMFs::textEventHex(const std::string& type, std::string_view text) {
    const std::string h = asciiHex(text);
    return "FF" + type + vlqHex(static_cast<int64_t>(h.size() / 2)) + h;
}

int64_t TimingNotesSMFs::usPerQuarter(double bpm) {
    return static_cast<int64_t>(std::round(60000000.0 / bpm));
}

std::string TimingNotesSMFs::tempoHex(double bpm) {
    if (!(bpm > 0))
        return {};
    const int64_t m = usPerQuarter(bpm);
    return "FF5103" + byteHex(m >> 16) + byteHex(m >> 8) + byteHex(m);
}

namespace {

// Numerator and denominator of a meter text: two whole numbers around "/" (empty pieces left out), the
// denominator above 0. The numerator is not limited here.
std::optional<std::pair<int64_t, int64_t>> splitMeter(const std::string& meter) {
    std::vector<std::string_view> pieces;
    std::string_view rest(meter);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        if (slash != 0)
            pieces.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (pieces.size() != 2)
        return std::nullopt;
    const auto n = text::parseInt(pieces[0]);
    const auto d = text::parseInt(pieces[1]);
    if (!n || !d || *d <= 0)
        return std::nullopt;
    return std::pair{*n, *d};
}

bool numeratorFits(int64_t n) {
    return n >= 1 && n <= 255;
}

} // namespace

std::string TimingNotesSMFs::meterHex(const std::string& meter) {
    const auto parts = splitMeter(meter);
    if (!parts || !numeratorFits(parts->first))
        return {};
    const auto dd = static_cast<int64_t>(std::log2(static_cast<double>(parts->second)));
    return "FF5804" + byteHex(parts->first) + byteHex(dd) + "1808";
}

std::string TimingNotesSMFs::smpteOffsetHex(const std::string& startTc, int subframes) {
    tcTypePrfx = rateBits(sOTO.tcType);
    const auto fields = tcFrmt.splitTc(startTc, sOTO.tcType);
    if (fields.size() != 4)
        return {};
    for (size_t k = 0; k < 4; ++k) {
        if (fields[k] < 0 || fields[k] > (k == 0 ? largestHour : 255))
            return {};
    }
    int64_t hourByte = 0;
    for (char bit : tcTypePrfx)
        hourByte = hourByte * 2 + (bit == '1');
    hourByte = (hourByte << 5) | fields[0];
    return byteHex(hourByte) + byteHex(fields[1]) + byteHex(fields[2]) + byteHex(fields[3]) +
           byteHex(std::clamp(subframes, 0, subframesPerFrame - 1));
}

int64_t TimingNotesSMFs::ticksOfBeat(double beat, double baseBeat, double beatFactor) {
    // Two-decimal thirds (1.33, 1.67) are the exact thirds of a dotted-quarter cue.
    const double ticks =
        std::round((TimingNotesArrays::snapToThirds(beat) - baseBeat) * beatFactor * ticksPerQuarter);
    if (!(ticks > 0))
        return 0;
    return ticks >= static_cast<double>(largestTick) ? largestTick + 1 : static_cast<int64_t>(ticks);
}

double TimingNotesSMFs::beatOfFrame(int q, int64_t frame) const {
    const double fps = framesPerSecond();
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size() || tNA.qsEvntsArraysArray[q].empty())
        return 1.0;
    const auto& rows = tNA.qsEvntsArraysArray[q];
    int64_t anchorFrame = tmap::frameOf(rows[0]).value_or(0);
    double anchorBeat = 1.0;
    double anchorTempo = 120.0;
    for (const auto& row : rows) {
        if (!tmap::isM(row) || cell(row, tn::Tempo).empty() || cell(row, tn::Beat).empty())
            continue;
        const auto f = tmap::frameOf(row);
        const auto b = tmap::beatOf(row);
        const auto t = tmap::tempoOf(row);
        if (f && *f <= frame && b && t) {
            anchorFrame = *f;
            anchorBeat = *b;
            anchorTempo = *t;
        }
    }
    return anchorBeat + anchorTempo * (static_cast<double>(frame - anchorFrame) / fps) / 60.0;
}

TimingNotesSMFs::CueSmf TimingNotesSMFs::buildCueSmf(int q, bool markers) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return {};
    const auto& rows = tNA.qsEvntsArraysArray[q];
    const bool hasTempo = std::any_of(rows.begin(), rows.end(), [](const TnEventRow& r) {
        return tmap::isM(r) && !cell(r, tn::Tempo).empty();
    });
    if (rows.empty() || !hasTempo)
        return {};
    const double factor = beatFactorOf(q);
    const TnEventRow* pickup = pickupRowOf(q);
    const double base = baseBeatOf(pickup);

    std::vector<SmfEvent> events;
    std::string refusal;
    auto addMeter = [&](int64_t ticks, std::string_view meter) {
        if (meter.empty())
            return;
        if (const auto parts = splitMeter(std::string(meter)); parts && !numeratorFits(parts->first))
            refusal =
                "The meter " + std::string(meter) +
                " cannot be written in a MIDI file, which holds 1 to 255 beats a bar. Nothing was exported.";
        if (std::string hex = meterHex(std::string(meter)); !hex.empty())
            events.push_back({ticks, 0, std::move(hex)});
    };
    auto addTempo = [&](int64_t ticks, double bpm) {
        if (bpm > 0 && usPerQuarter(bpm) > largestTempo)
            refusal = tempoRefusal(bpm / factor);
        if (std::string hex = tempoHex(bpm); !hex.empty())
            events.push_back({ticks, 1, std::move(hex)});
    };
    if (pickup) {
        addMeter(0, cell(*pickup, tn::Meter));
        addTempo(0, pickupTempoOf(*pickup, rows) * factor);
        if (!cell(*pickup, tn::Description).empty())
            events.push_back({0, 2, textEventHex("06", cell(*pickup, tn::Description))});
    }
    for (const auto& row : rows) {
        const auto ownBeat = tmap::beatOf(row);
        const double beat = ownBeat ? *ownBeat : beatOfFrame(q, tmap::frameOf(row).value_or(0));
        const int64_t ticks = ticksOfBeat(beat, base, factor);
        if (ticks > largestTick)
            refusal = "The event at beat " + text::fixed2(beat) +
                      " lies further from the start than a MIDI file can reach. Nothing was exported.";
        if (!tmap::isM(row)) {
            if (!cell(row, tn::Description).empty())
                events.push_back({ticks, 3, textEventHex(markers ? "06" : "07", cell(row, tn::Description))});
            continue;
        }
        addMeter(ticks, cell(row, tn::Meter));
        if (const auto tempo = tmap::tempoOf(row))
            addTempo(ticks, *tempo * factor);
        const std::string description = removeLockMarker(cell(row, tn::Description));
        if (!description.empty() && !std::string_view(description).starts_with("tmpoBt"))
            events.push_back({ticks, 2, textEventHex("06", description)});
    }
    if (!refusal.empty())
        return {"", refusal};
    if (events.empty())
        return {};
    std::stable_sort(events.begin(), events.end(), [](const SmfEvent& a, const SmfEvent& b) {
        return a.ticks < b.ticks || (a.ticks == b.ticks && a.order < b.order);
    });

    const StartTime start = startTimeOf(q);
    const std::string offset = smpteOffsetHex(start.timecode, start.subframes);
    if (offset.empty())
        return {"", "The start timecode \"" + start.timecode +
                        "\" cannot be written as a MIDI start time (hours 0 to 31). Nothing was exported."};
    const std::string cueId =
        q < static_cast<int>(sNA.spNtArray.size()) ? std::string(cell(sNA.spNtArray[q], cue::CueId)) : "";
    std::string track = "00" + textEventHex("01", sOTO.prdctnInfo + "_" + cueId) + "00FF5405" + offset;
    int64_t previous = 0;
    for (const auto& e : events) {
        track += vlqHex(std::max<int64_t>(0, e.ticks - previous)) + e.hex;
        previous = e.ticks;
    }
    track += endOfTrackHex;
    char length[17];
    std::snprintf(length, sizeof length, "%X", static_cast<unsigned>(track.size() / 2));
    return {headerHex + trackTypeHex + padZeros(length, 8) + track, ""};
}

std::vector<uint8_t> TimingNotesSMFs::hexToData(std::string_view hex) {
    std::string digits;
    for (char c : hex) {
        if (c != ' ')
            digits += c;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = nibble(digits[i]);
        const int lo = nibble(digits[i + 1]);
        bytes.push_back(hi < 0 || lo < 0 ? 0 : static_cast<uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

double TimingNotesSMFs::smfStartFrame(int q) const {
    const StartTime start = startTimeOf(q);
    const auto fields = tcFrmt.splitTc(start.timecode, sOTO.tcType);
    if (fields.size() >= 4) {
        return static_cast<double>(
                   atfCl.giveMeAtf(fields[0], fields[1] / 10, fields[1] % 10, fields[2], fields[3])) +
               static_cast<double>(start.subframes) / subframesPerFrame;
    }
    if (q >= 0 && static_cast<size_t>(q) < tNA.qsEvntsArraysArray.size() &&
        !tNA.qsEvntsArraysArray[q].empty())
        return static_cast<double>(tmap::frameOf(tNA.qsEvntsArraysArray[q][0]).value_or(0));
    return 0.0;
}

std::optional<double> TimingNotesSMFs::exactFrameOfBeat(int q, double beat) const {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return std::nullopt;
    const auto& rows = tNA.qsEvntsArraysArray[q];
    const double factor = beatFactorOf(q);
    const TnEventRow* pickup = pickupRowOf(q);
    const double base = baseBeatOf(pickup);
    struct TempoEntry {
        int64_t ticks = 0;
        int64_t us = 0;
        int64_t index = 0;
    };
    std::vector<TempoEntry> entries;
    if (pickup)
        entries.push_back({0, usPerQuarter(pickupTempoOf(*pickup, rows) * factor), -1});
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto b = tmap::isM(rows[i]) ? tmap::beatOf(rows[i]) : std::nullopt;
        const auto t = tmap::tempoOf(rows[i]);
        if (b && t && *t > 0)
            entries.push_back(
                {ticksOfBeat(*b, base, factor), usPerQuarter(*t * factor), static_cast<int64_t>(i)});
    }
    if (entries.empty())
        return std::nullopt;
    std::sort(entries.begin(), entries.end(), [](const TempoEntry& a, const TempoEntry& b) {
        return a.ticks < b.ticks || (a.ticks == b.ticks && a.index < b.index);
    });
    const double target =
        std::max(0.0, (TimingNotesArrays::snapToThirds(beat) - base) * factor * ticksPerQuarter);
    double seconds = 0;
    int64_t lastTick = 0;
    int64_t current = entries.front().us;
    for (const auto& e : entries) {
        if (static_cast<double>(e.ticks) >= target)
            break;
        seconds +=
            static_cast<double>(e.ticks - lastTick) / ticksPerQuarter * static_cast<double>(current) / 1e6;
        lastTick = e.ticks;
        current = e.us;
    }
    seconds +=
        (target - static_cast<double>(lastTick)) / ticksPerQuarter * static_cast<double>(current) / 1e6;
    return smfStartFrame(q) + seconds * framesPerSecond();
}

} // namespace tavrine
