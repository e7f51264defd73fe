// The tempo-map MIDI file of one cue. Every value is checked against the room its bytes give before it is
// written: a value that does not fit would shift every byte after it and leave a file no sequencer reads,
// so the export is refused with the value named instead.

#include "exports/TempoMapSmf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exports/SmfBytes.h"
#include "platform/TextNumbers.h"
#include "state/AtfCalcs.h"
#include "state/CueRow.h"
#include "state/RelTimeCalcs.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

using tmap::cell;
using namespace smftiming;

namespace {

// Turns the event rows of one cue into the bytes of a MIDI file. buildCueSmf places each row on a
// tick, collects meter, tempo and text events in a list, sorts the list and feeds it to a single
// track behind the cue's name and SMPTE offset. Values that do not fit set a refusal text while
// the rows are read, and that text is checked before anything is assembled. smpteOffset also
// leaves the rate bits it used in tcTypePrfx.
struct SmfEvent {
    int64_t ticks = 0;
    // Rank among events on the same tick: 0 meter, 1 tempo, 2 marker of an M row or the pickup, 3
    // description of another row.
    int order = 0;
    smf::Bytes bytes;
};

// The limit comes from the three bytes a MIDI tempo has for microseconds per quarter note:
// 60,000,000 / 16,777,215 is about 3.58.
std::string tempoRefusal(double bpm) {
    return "The tempo " + text::fixed2(bpm) +
           " BPM is too slow for a MIDI file, which holds tempos from 3.58 BPM up. Nothing was exported.";
}

} // namespace

namespace {

// Numerator and denominator of a meter text: two whole numbers around "/" (empty pieces left out), the
// denominator above 0. The numerator is not limited here.
std::optional<std::pair<int64_t, int64_t>> splitMeter(const std::string& meter) {
    std::vector<std::string_view> pieces;
    std::string_view rest(meter);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        // A slash at the very start means an empty piece, which is skipped, so "4//4" still gives
        // 4 and 4.
        if (slash != 0)
            pieces.push_back(rest.substr(0, slash));
        // The last piece has no slash after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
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

// The numerator has one byte in the time signature event, and a bar of 0 beats is refused as well.
bool numeratorFits(int64_t n) {
    return n >= 1 && n <= 255;
}

} // namespace

std::optional<smf::Bytes> TimingNotesSMFs::meterEvent(const std::string& meter) {
    const auto parts = splitMeter(meter);
    if (!parts || !numeratorFits(parts->first))
        return std::nullopt;
    // The event stores the denominator as a power of two: 4 becomes 2 and 8 becomes 3.
    const auto dd = static_cast<int>(std::log2(static_cast<double>(parts->second)));
    return smf::timeSignatureEvent(static_cast<int>(parts->first), dd);
}

std::optional<smf::Bytes> TimingNotesSMFs::smpteOffset(const std::string& startTc, int subframes) {
    // A document without a frame rate is written at 30 frames.
    const int bits = smf::rateBitsOfCode(sOTO.tcType).value_or(smf::ratebits::Fps30);
    // Set before the timecode is split, so it changes even when the result is nullopt.
    tcTypePrfx = smf::rateBitsText(bits);
    const auto fields = tcFrmt.splitTc(startTc, sOTO.tcType);
    if (fields.size() != 4)
        return std::nullopt;
    // Subframes past the end stay on the last one: 100 becomes 99 and does not carry into the next
    // frame.
    return smf::smpteOffsetEvent(
        {bits, fields[0], fields[1], fields[2], fields[3], std::clamp(subframes, 0, subframesPerFrame - 1)});
}

TimingNotesSMFs::CueSmf TimingNotesSMFs::buildCueSmf(int q, bool markers) {
    if (q < 0 || static_cast<size_t>(q) >= tNA.qsEvntsArraysArray.size())
        return {};
    const auto& rows = tNA.qsEvntsArraysArray[q];
    // A tempo on an M row is required. Without one the result is empty with no refusal, which
    // whyNoCueSmf reports in its own words.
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
    // A numerator out of range, as in "300/4", refuses the export. A text that is no meter at all
    // adds no event and no refusal.
    auto addMeter = [&](int64_t ticks, std::string_view meter) {
        if (meter.empty())
            return;
        if (const auto parts = splitMeter(std::string(meter)); parts && !numeratorFits(parts->first))
            refusal =
                "The meter " + std::string(meter) +
                " cannot be written in a MIDI file, which holds 1 to 255 beats a bar. Nothing was exported.";
        if (auto event = meterEvent(std::string(meter)))
            events.push_back({ticks, 0, std::move(*event)});
    };
    auto addTempo = [&](int64_t ticks, double bpm) {
        // Written as a negation so that a NaN tempo is skipped too, along with zero and negative
        // ones.
        if (!(bpm > 0))
            return;
        const auto us = smf::usPerQuarter(bpm);
        if (!us) {
            // bpm arrives already multiplied by the beat factor. Dividing it out again names the
            // tempo as the cue has it: 3 BPM with a factor of 0.5 arrives as 1.5 and is reported
            // as 3.00.
            refusal = tempoRefusal(bpm / factor);
            return;
        }
        if (auto event = smf::tempoEvent(*us))
            events.push_back({ticks, 1, std::move(*event)});
    };
    // The pickup's events are added first, at tick 0. The later sort is stable, so they stay ahead
    // of row events with the same tick and rank.
    if (pickup) {
        addMeter(0, cell(*pickup, tn::Meter));
        addTempo(0, pickupTempoOf(q) * factor);
        if (!cell(*pickup, tn::Description).empty())
            events.push_back({0, 2, smf::textEvent(smf::meta::Marker, cell(*pickup, tn::Description))});
    }
    // A row without a beat of its own goes where the file itself plays its frame.
    std::optional<TempoReplay> file;
    // The replay is built the first time a row without a beat needs it and is then reused for the
    // other rows. A frame it cannot place falls back to the base beat.
    auto beatAtFrame = [&](const TnEventRow& row) {
        if (!file)
            file.emplace(q);
        return file->beatOfFrame(static_cast<double>(tmap::frameOf(row).value_or(0))).value_or(base);
    };
    for (const auto& row : rows) {
        const auto ownBeat = tmap::beatOf(row);
        const double beat = ownBeat ? *ownBeat : beatAtFrame(row);
        const int64_t ticks = ticksOfBeat(beat, base, factor);
        // The loop goes on after a refusal, so when several values do not fit, the last one found
        // is the one named.
        if (ticks > largestTick)
            refusal = "The event at beat " + text::fixed2(beat) +
                      " lies further from the start than a MIDI file can reach. Nothing was exported.";
        // Rows that are not M events contribute their description and nothing else. The markers
        // choice affects just these texts; M row descriptions are markers either way.
        if (!tmap::isM(row)) {
            if (!cell(row, tn::Description).empty())
                events.push_back({ticks, 3,
                                  smf::textEvent(markers ? smf::meta::Marker : smf::meta::CuePoint,
                                                 cell(row, tn::Description))});
            continue;
        }
        addMeter(ticks, cell(row, tn::Meter));
        if (const auto tempo = tmap::tempoOf(row))
            addTempo(ticks, *tempo * factor);
        // The lock marker is taken off first, so a description made up of nothing else adds no
        // event, and the "tmpoBt" test sees the text behind it.
        const std::string description = removeLockMarker(cell(row, tn::Description));
        if (!description.empty() && !std::string_view(description).starts_with("tmpoBt"))
            events.push_back({ticks, 2, smf::textEvent(smf::meta::Marker, description)});
    }
    if (!refusal.empty())
        return {{}, refusal};
    if (events.empty())
        return {};
    // A track stores the distance from one event to the next, so ticks must not go backwards. On a
    // shared tick the meter comes before the tempo, and both come before the texts.
    std::stable_sort(events.begin(), events.end(), [](const SmfEvent& a, const SmfEvent& b) {
        return a.ticks < b.ticks || (a.ticks == b.ticks && a.order < b.order);
    });

    const StartTime start = startTimeOf(q);
    const auto offset = smpteOffset(start.timecode, start.subframes);
    if (!offset)
        return {{},
                "The start timecode \"" + start.timecode +
                    "\" cannot be written as a MIDI start time (hours 0 to 31). Nothing was exported."};
    // An index past the cue list leaves the ID empty, and the track name then ends in "_".
    const std::string cueId =
        q < static_cast<int>(sNA.spNtArray.size()) ? std::string(cell(sNA.spNtArray[q], cue::CueId)) : "";
    smf::TrackBuilder track;
    // The name and the offset go in ahead of the sorted events, so they open the track at tick 0.
    track.addAt(0, smf::textEvent(smf::meta::Text, sOTO.prdctnInfo + "_" + cueId));
    track.addAt(0, *offset);
    for (const auto& e : events) {
        // A second check on distance, made by the track itself as it takes each event. One failure
        // drops the whole file, so no partial track is returned.
        if (!track.addAt(e.ticks, e.bytes))
            return {{},
                    "The event at tick " + text::integer(e.ticks) +
                        " lies further from the start than a MIDI file can reach. Nothing was exported."};
    }
    const auto chunk = track.chunk();
    if (!chunk)
        return {{}, "The tempo map is too long for one MIDI track. Nothing was exported."};
    return {smf::format0File(ticksPerQuarter, *chunk), ""};
}

} // namespace tavrine
