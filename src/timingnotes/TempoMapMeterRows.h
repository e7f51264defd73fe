#pragma once
// Working views of one cue's rows for the meter, pickup, hit and lock operations: the meters in force by
// beat, the rows with their beats read once, and removal that keeps the Mx In row.
//
//   annotation   an event whose meter cell is not empty: that meter holds from its beat on
//   same beat    two beats closer than 0.01 (beats created by these operations are written with two
//                decimals, so a later look-up of the unrounded beat must still find them)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TnEventRow.h"

namespace tavrine::tmap {

inline constexpr std::string_view defaultMeter = "4/4";

// A diagnostic line for the console; nothing of it reaches the user.
void consoleLine(const std::string& line);

// "1" marks a hit; documents of older versions also wrote "true".
bool isHitText(std::string_view hit);

// The meter in force at any beat, from the cue's rows and its pickup row, answered in logarithmic time so
// that walks over every bar of a long cue stay fast. The views point into the rows: valid while their
// beats and meters do not change.
//
// The meter in force at b is that of the last annotation at or before b, the pickup row counting as the
// first candidate and the cue's rows following in list order, the later candidate winning among equal
// beats; "4/4" when there is none. An annotation whose beat does not read counts as beat -1 for "at or
// before" and as beat 0 for "last".
class MeterIndex {
public:
    MeterIndex(const std::vector<TnEventRow>& rows, const TnEventRow* pickup);
    std::string_view meterAt(double beat) const;

private:
    struct Entry {
        double beat = 0;
        size_t order = 0; // position among the candidates
        std::string_view meter;
    };
    void add(const TnEventRow& row, size_t order);

    std::vector<Entry> entries_;      // annotations with a readable beat, by (beat, order)
    std::optional<Entry> unreadable_; // the last annotation whose beat does not read
};

// The same answer for one beat by one pass over the rows, for single questions.
std::string meterInForce(const std::vector<TnEventRow>& rows, const TnEventRow* pickup, double beat);

// One cue's rows with their beats read once, for the edits that look M events up by beat and add new
// ones in beat order. Rows after the first are kept in beat order once a row has been added; the first row
// (the Mx In event) never moves.
class CueBeats {
public:
    explicit CueBeats(std::vector<TnEventRow>& rows);

    // The M event within 0.01 of `beat` whose beat lies nearest, the first in row order on equal
    // distances; absent when there is none.
    std::optional<size_t> mEventNear(double beat) const;
    // Inserts `row` after every row whose beat (0 when it does not read) is not above its own; row 0 stays
    // first. Returns its index.
    size_t insertInBeatOrder(TnEventRow row);
    std::optional<double> beat(size_t i) const;
    std::vector<TnEventRow>& rows() { return rows_; }
    const std::vector<TnEventRow>& rows() const { return rows_; }

private:
    void sortAfterFirst();

    std::vector<TnEventRow>& rows_;
    std::vector<double> key_;    // the beat, 0 when it does not read (the order of rows by beat)
    std::vector<char> readable_; // the beat reads
    bool sorted_ = false;        // rows after the first ascend by key
};

// A new M event that carries only `meter` at `beat` (written "%.2f"), copied from `templateRow` (the
// cue's first M event), whose frame, timecode and relative time it keeps until the next frame pass.
TnEventRow meterEventRow(const TnEventRow& templateRow, double beat, const std::string& meter);

// Removes the rows marked in `marked` (one flag per row), keeping the order of the others, in one pass
// however many go. Returns the number removed.
size_t removeMarkedRows(std::vector<TnEventRow>& rows, const std::vector<char>& marked);

// Writes the cue's number of events into its row of the cue list.
void writeEventCount(int q, size_t count);

} // namespace tavrine::tmap
