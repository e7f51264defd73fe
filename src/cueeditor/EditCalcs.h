#pragma once
// The frame arithmetic of one cue edit and the values the parts of an edit hand to each other: how far
// the changed timing moved (the conform differences), the edited cue's new timings for the chosen
// conform scope, the shift of the other cues of its reel, and the shift of every cue when the movie
// start changes.
//
//   difference  old frame count minus new one; every routine that applies one subtracts it, so a timing
//               moved 48 frames later gives -48 and whatever follows it moves 48 frames later too
//   change idx  which timings the edit changed: 0 none, 1 In, 2 sync, 3 Out, 4 In+sync, 5 sync+Out,
//               6 In+Out, 7 all three
//   scope       0 none, 1 rest of cue, 2 all of cue, 3 rest + later cues of the reel, 4 all + later
//               cues, 5 later cues, 6 every cue of the reel

#include <cstdint>
#include <string>

#include "platform/ProgramWide.h"
#include "timingnotes/TimingNotesArrays.h"

namespace tavrine {

class EditCalcs {
public:
    int64_t cnfrmDif1 = 0; // Mx In difference
    int64_t cnfrmDif2 = 0; // sync-point difference
    int64_t cnfrmDif3 = 0; // Mx Out difference
    std::string qIdReel;   // reel of the edited cue's ID
    int64_t newInAtf = 0, newSpAtf = 0, newOutAtf = 0;
    int64_t origInAtf = 0, origSpAtf = 0, origOutAtf = 0;
    bool anchorPresenceChanged = false;                // the edit added or removed the sync point
    int64_t newInInt = 0, newSpInt = 0, newOutInt = 0; // the row being shifted
    int64_t diff = 0;                                  // the offset other cues and events are shifted by
    bool spJustCreated = false;
    bool spJustRemoved = false;
    std::string removedSpAdrs;
    bool chngingMvStrt = false;
    bool cnfrmToMvStrt = false;

    // Writes the difference of the timing that drives the conform, and `tNA.diffCntrl`, from
    // `sOTO.tcChngesIdx`. Rows outside the list write nothing.
    void setCnfrmDifs(int row, int64_t newIn, int64_t newSp, int64_t newOut);
    // The edited cue's old timings, whether its sync point came or went, and its new timings for the
    // scope and change (pairs the scope buttons never offer leave the new timings as they were).
    void cnfrmEditedQ(int64_t newIn, int64_t newSp, int64_t newOut, int scope, int row, int changeIdx,
                      int64_t origIn, int64_t origSp, int64_t origOut, int64_t dif1, int64_t dif2,
                      int64_t dif3);
    // Sets `diff` and shifts the other cues of the reel that the scope reaches. A shift that would carry
    // a cue below frame 0 is refused as a whole: false, no row changed (`diff` is still set).
    bool cnfrmOthrQs(int changeIdx, int scope, int row, const std::string& reel, int64_t dif1, int64_t dif2,
                     int64_t dif3);
    // Rebuilds one cue row with its frame counts reduced by offset; false (row unchanged) when a frame
    // would fall below 0 or the row is not in the list.
    bool shiftQRow(int row, int64_t offset);
    void setShiftedAtfs(int row, int64_t inAtf, int64_t spAtf, int64_t outAtf, int64_t offset,
                        const std::string& spFlag);
    // Every cue, event and stored version moved by -offset, the movie-start flags cleared, the list
    // sorted. Refused whole (false, nothing moved, flags kept) when a frame would fall below 0.
    bool shiftAllQs(int64_t offset);

    // The values the timing-notes conform reads, as they stand.
    TnConformEdit tnConformEdit() const;
};

TAVRINE_PROGRAM_WIDE(EditCalcs, edCl);

} // namespace tavrine
