/*
 * Turns the spotting list into a one-track MIDI file in steps that must run in order, which
 * smfFile does. buildSmfArray collects the markers and sorts them by frame, buildNewSmfArray turns
 * frames into ticks and hex cells, and smpteOffset states the timecode of tick 0. smfFile then
 * hands the ticks and texts to a TrackBuilder, and writeAllMid puts the bytes on disk. smfArray
 * and sources_ run in parallel, as do newSmfArray and markerTicks_, so index i means the same
 * marker in all four. The first step that fails ends the export with a problem to show the user.
 */
#include "exports/StandardMidiFiles.h"

#include <algorithm>
#include <numeric>

#include "exports/ExportFileNames.h"
#include "exports/ExportText.h"
#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "platform/UserCharacters.h"
#include "state/CueRow.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

namespace tavrine {

namespace {

constexpr size_t kDescriptionCharacters = 14;
const std::string kHasSyncPoint = "yesSp";

// The cells one marker of a cue is made from, and how a message names it.
struct MarkerField {
    // Indices of cells in a cue row, not values.
    size_t frames, timecode, description;
    const char* kind; // what follows the cue ID in the marker text
    const char* name;
};
const MarkerField kInField{cue::MxInFrames, cue::MxInTc, cue::InDescription, "-in: ", "Mx In"};
const MarkerField kSyncField{cue::SpFrames, cue::SpTc, cue::SpDescription, "-sp: ", "sync point"};
const MarkerField kOutField{cue::MxOutFrames, cue::MxOutTc, cue::OutDescription, "-out: ", "Mx Out"};
// 60,000,000 µs / 120 beats. With 480 ticks per quarter note this makes the 960 ticks a second
// that the ratios in ticksOfFrames are built on, so tempo, division and ratios must change
// together.
constexpr int64_t kUsPerQuarterAt120 = 500'000;

// The dots are added whatever the description's length: cue 1M1 with "Rain on the window" gives
// "1M1-in: Rain on the wi...", and with no description "1M1-in: ...".
std::string markerText(const std::string& cueId, const char* kind, const std::string& description) {
    return cueId + kind + firstCharacters(description, kDescriptionCharacters) + "...";
}

// (frames × numerator / denominator) rounded half up, for frames of 0 or more; nullopt on overflow.
std::optional<int64_t> scaledRounded(int64_t frames, int64_t numerator, int64_t denominator) {
    int64_t product = 0;
    // Works in half units to round without floating point: 13 frames × 1001 / 25 is 520.52,
    // computed as (26026 + 25) / 50 = 521. The second test leaves room for the denominator added
    // below.
    if (__builtin_mul_overflow(frames, 2 * numerator, &product) || product > INT64_MAX - denominator)
        return std::nullopt;
    return (product + denominator) / (2 * denominator);
}

std::optional<int64_t> scaledTruncated(int64_t frames, int64_t numerator, int64_t denominator) {
    int64_t product = 0;
    if (__builtin_mul_overflow(frames, numerator, &product))
        return std::nullopt;
    return product / denominator;
}

ExportProblem unreadableFrames(const MarkerSource& source, const std::string& value) {
    return {unreadableFrameCountText(source.cueId, source.field, value),
            "Open the cue in the cue editor and enter its timecodes again, then export."};
}

} // namespace

std::vector<std::string> StandardMidiFiles::makeSmfRow(std::string frames, std::string timecode,
                                                       std::string text) {
    // The cells for the encoded values stay empty until buildNewSmfArray fills them in its own
    // copy of the row.
    std::vector<std::string> row(smfrow::CellCount);
    row[smfrow::Frames] = std::move(frames);
    row[smfrow::Timecode] = std::move(timecode);
    row[smfrow::Text] = std::move(text);
    return row;
}

std::optional<ExportProblem> StandardMidiFiles::buildSmfArray() {
    smfArray.clear();
    sources_.clear();
    // Number, row and source travel through the sort as one unit, which is what keeps smfArray and
    // sources_ in step.
    struct Collected {
        int64_t frames;
        std::vector<std::string> row;
        MarkerSource source;
    };
    // Markers gather here first, so an unreadable count leaves both member arrays empty and never
    // half filled.
    std::vector<Collected> markers;
    for (const CueRow& row : sNA.spNtArray) {
        const std::string& id = cueCell(row, cue::CueId);
        std::vector<MarkerField> fields = {kInField};
        // A sync description is kept when the sync point is taken away; only a real sync point has a
        // frame to put a marker at.
        if (cueCell(row, cue::HasSp) == kHasSyncPoint && !cueCell(row, cue::SpDescription).empty())
            fields.push_back(kSyncField);
        fields.push_back(kOutField);
        for (const MarkerField& field : fields) {
            const std::string& value = cueCell(row, field.frames);
            const MarkerSource source{id, field.name};
            const auto count = text::parseInt(value);
            if (!count)
                return unreadableFrames(source, value);
            markers.push_back({*count,
                               makeSmfRow(value, cueCell(row, field.timecode),
                                          markerText(id, field.kind, cueCell(row, field.description))),
                               source});
        }
    }
    // Numbers, not texts, decide the order: a "%.7d" text sorts wrongly past seven digits.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return a.frames < b.frames; });
    for (auto& marker : markers) {
        smfArray.push_back(std::move(marker.row));
        sources_.push_back(std::move(marker.source));
    }
    return std::nullopt;
}

std::optional<int64_t> StandardMidiFiles::ticksOfFrames(int64_t frames, int tcCode) {
    // A negative distance has no place in a file that starts at tick 0, and the rounding above
    // holds only from 0 up.
    if (frames < 0)
        return std::nullopt;
    switch (tcCode) {
    case rate::Fps23976:
        return scaledRounded(frames, 1001, 25); // frames × 960 × 1.001 / 24 = frames × 40.04
    // Drop-frame changes how frames are numbered, not how fast they run, so both 29.97 codes share
    // one ratio.
    case rate::Fps2997Nd:
    case rate::Fps2997Df:
        return scaledRounded(frames, 4004, 125); // frames × 960 × 1.001 / 30 = frames × 32.032
    case rate::Fps25:
        // 960 / 25 = 192 / 5, so 1 frame gives 38 ticks and 5 frames give exactly 192.
        return scaledTruncated(frames, 192, 5); // frames × 38.4, fraction dropped
    case rate::Fps24:
        return scaledTruncated(frames, 40, 1);
    case rate::Fps30:
        return scaledTruncated(frames, 32, 1);
    default:
        return std::nullopt;
    }
}

std::optional<ExportProblem> StandardMidiFiles::buildNewSmfArray() {
    // A refusal part way through leaves the rows encoded so far, so the results count only when no
    // problem is returned.
    newSmfArray.clear();
    markerTicks_.clear();
    // Comes before the frame-rate check, so a document without cues is not refused for lacking a
    // rate.
    if (smfArray.empty())
        return std::nullopt;
    const auto bits = smf::rateBitsOfCode(sOTO.tcType);
    if (!bits)
        return ExportProblem{"The document has no frame rate.",
                             "Choose the picture's frame rate before exporting the cues as MIDI markers."};
    // Set only once there are markers and a known rate; otherwise the previous file's bits remain.
    tcTypePrfx = smf::rateBitsText(*bits);

    // Tick 0 is the earliest marker, which the sort put in front, unless a movie start replaces it
    // below. The count is used unchecked because buildSmfArray has already parsed each Frames
    // text; rows from elsewhere would need the same guarantee.
    int64_t origin = *text::parseInt(smfArray.front()[smfrow::Frames]);
    if (!sOTO.mvSmpteStrt.empty()) {
        const auto movieStart = text::parseInt(sOTO.mvStartAbsTotFrms);
        if (!movieStart)
            return ExportProblem{"The movie start can't be read (“" + sOTO.mvStartAbsTotFrms + "”).",
                                 "Set the movie start again, then export."};
        origin = *movieStart;
    }
    int64_t previous = 0;
    for (size_t i = 0; i < smfArray.size(); ++i) {
        const auto& marker = smfArray[i];
        const MarkerSource& source = sources_[i];
        const int64_t frames = *text::parseInt(marker[smfrow::Frames]);
        // Can only happen with a movie start, since the default origin is the smallest count. As
        // markers come in frame order, the one named is the earliest.
        if (frames < origin)
            return ExportProblem{"The " + source.field + " of cue " + source.cueId + " (" +
                                     marker[smfrow::Timecode] + ") lies before the movie start (" +
                                     sOTO.mvSmpteStrt + ").",
                                 "A MIDI file can't hold a marker before its start. Correct the movie start "
                                 "or the cue's " +
                                     source.field + ", then export again."};
        // Each marker's own distance from the start becomes ticks; its delta is the difference, so no
        // rounding adds up from one marker to the next.
        const auto ticks = ticksOfFrames(sat::sub(frames, origin), sOTO.tcType);
        // A failed tick conversion and a gap too long for a VLQ both end up as no delta and share
        // one message. At 24 fps, markers 24 and 36 frames after the start get ticks 960 and 1440,
        // so the second delta is 480, hex 8360. The limit is a gap of about 77 hours.
        const auto delta = ticks ? smf::vlq(*ticks - previous) : std::nullopt;
        if (!delta)
            return ExportProblem{"The cues lie too far apart for a MIDI file.",
                                 "The " + source.field + " of cue " + source.cueId + " at " +
                                     marker[smfrow::Timecode] +
                                     " is further from the marker before it than a MIDI file can say."};
        auto row = marker;
        const smf::Bytes event = smf::textEvent(smf::meta::Marker, marker[smfrow::Text]);
        // The event is FF 06, the length's VLQ, then the text: the text's length is what follows it.
        const std::string ascii = smf::asciiOnly(marker[smfrow::Text]);
        row[smfrow::DeltaHex] = smf::hex(*delta);
        row[smfrow::TextHex] = smf::hex(smf::Bytes(ascii.begin(), ascii.end()));
        // Skips the two bytes FF and type, and stops where the text begins. A 20-character text
        // leaves "14". The type does not affect these cells, so they also suit a file of cue
        // points.
        row[smfrow::LengthHex] = smf::hex(smf::Bytes(event.begin() + 2, event.end() - ascii.size()));
        newSmfArray.push_back(std::move(row));
        markerTicks_.push_back(*ticks);
        previous = *ticks;
    }
    return std::nullopt;
}

std::optional<ExportProblem> StandardMidiFiles::smpteOffset(smf::Bytes& event) const {
    // The same test picks the origin in buildNewSmfArray; the two must agree, or the offset would
    // name another moment than tick 0. Needs a successful buildNewSmfArray with at least one
    // marker, as the first row and the frame rate are read unchecked.
    const bool fromMovie = !sOTO.mvSmpteStrt.empty();
    const std::string& source = fromMovie ? sOTO.mvSmpteStrt : newSmfArray.front()[smfrow::Timecode];
    const auto fields = tcFrmt.splitTc(source, sOTO.tcType);
    smf::SmpteTime time;
    time.rateBits = *smf::rateBitsOfCode(sOTO.tcType);
    // Only four fields make a timecode. Ranges are left to smpteOffsetEvent, so frame 25 at 25 fps
    // is refused there. The event is assigned only on success.
    if (fields.size() == 4) {
        time.hours = fields[0];
        time.minutes = fields[1];
        time.seconds = fields[2];
        time.frames = fields[3];
        if (auto made = smf::smpteOffsetEvent(time)) {
            event = *made;
            return std::nullopt;
        }
    }
    // The file starts at the movie start, or without one at the first marker: name whichever it was.
    const MarkerSource& first = sources_.front();
    const std::string before = fromMovie ? "The movie start " : "The " + first.field + " timecode ";
    const std::string after = fromMovie ? "" : " of cue " + first.cueId;
    const std::string correct = fromMovie ? std::string("Correct the movie start, then export again.")
                                          : "Correct the cue's " + first.field + ", then export again.";
    // Hours past 31 can be a proper timecode that the MIDI field has no room for, so they get
    // their own explanation instead of being called invalid.
    if (fields.size() == 4 && fields[0] > smf::MaxSmpteHours)
        return ExportProblem{before + source + after + " can't be written into a MIDI file.",
                             "A MIDI file's SMPTE offset holds the hours 0 to 31. " + correct};
    return ExportProblem{before + "“" + source + "”" + after + " is not a valid timecode.", correct};
}

SmfOutcome StandardMidiFiles::smfFile(bool musicMarkers) {
    if (auto problem = buildSmfArray())
        return {{}, problem};
    if (auto problem = buildNewSmfArray())
        return {{}, problem};
    // No bytes and no problem tells the caller there is nothing to write. It also protects
    // smpteOffset, which reads the first marker.
    if (newSmfArray.empty())
        return {};
    smf::Bytes offset;
    if (auto problem = smpteOffset(offset))
        return {{}, problem};
    smf::TrackBuilder track;
    // The setup events all go at tick 0 ahead of the markers, so the tempo is in force before the
    // first marker's delta counts. The 2 in the time signature is a power of two, giving 4/4.
    track.addAt(0, smf::textEvent(smf::meta::Text, sOTO.prdctnInfo));
    track.addAt(0, offset);
    track.addAt(0, *smf::timeSignatureEvent(4, 2));
    track.addAt(0, *smf::tempoEvent(kUsPerQuarterAt120));
    const uint8_t type = musicMarkers ? smf::meta::Marker : smf::meta::CuePoint;
    // The results of addAt are not looked at: the ticks never fall, and buildNewSmfArray has
    // already put the same differences through vlq. The builder works out the deltas itself from
    // markerTicks_, not from the hex cells.
    for (size_t i = 0; i < newSmfArray.size(); ++i)
        track.addAt(markerTicks_[i], smf::textEvent(type, newSmfArray[i][smfrow::Text]));
    const auto chunk = track.chunk();
    if (!chunk)
        return {{}, ExportProblem{"The cue markers are too many for one MIDI file.", ""}};
    return {smf::format0File(division, *chunk), std::nullopt};
}

std::optional<ExportProblem> StandardMidiFiles::writeAllMid(const std::string& path, bool musicMarkers) {
    SmfOutcome file = smfFile(musicMarkers);
    if (file.problem)
        return file.problem;
    // A document without cues ends as a success with no file made, so a caller that must tell the
    // two apart has to check beforehand.
    if (file.bytes.empty())
        return std::nullopt;
    return writeFileAtomically(path, file.bytes);
}

std::string StandardMidiFiles::defaultFileName() {
    return fittedFileName(sOTO.prdctnInfo + "_All", ".mid");
}

} // namespace tavrine
