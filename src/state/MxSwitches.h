#pragma once
// Music types of cues, their tallies, and the family of cell styles every grid of the program uses.
//
//   music type  "cU" composed underscore, "tU" tracked underscore, "cS" composed source,
//               "tS" tracked source (cue row cell MxType); any other text is no type
//   tally       per type: number of cues and total frames (Mx Out - Mx In)

#include "platform/AttributedString.h"
#include "platform/ProgramWide.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrine {

namespace mxtype {
inline const std::string ComposedUnderscore = "cU";
inline const std::string TrackedUnderscore = "tU";
inline const std::string ComposedSource = "cS";
inline const std::string TrackedSource = "tS";
} // namespace mxtype

class MxSwitches {
public:
    std::string myMxType; // the code last made by giveMeMxType or last read by countMxTypes
    int yUcQs = 0, yUtQs = 0, yScQs = 0, yStQs = 0;
    int64_t yCuTotFrms = 0, yTuTotFrms = 0, yCsTotFrms = 0, yTsTotFrms = 0;

    // The code of the source and tracked check boxes (1 on, 0 off). A mixed state gives "cU" without
    // being remembered.
    std::string giveMeMxType(int source, int tracked);

    // Counts the cues and sums their frames per type from `sNA.spNtArray`, and switches `sOTO.doingTotMx`
    // on for the totals the caller formats next (the caller switches it off).
    void countMxTypes();

    // Cell styles: a new cell of `text` on every call.
    static AttributedString boldUnderlined(const std::string& text);
    static AttributedString semiBold(const std::string& text);
    static AttributedString plainText(const std::string& text);
    static AttributedString obliqueRight(const std::string& text);
    static AttributedString oblique(const std::string& text);
    static AttributedString plainRight(const std::string& text);
    static AttributedString underlined(const std::string& text);
    static AttributedString boldText(const std::string& text);
    static AttributedString plainRight14(const std::string& text);
    static AttributedString plainCentered(const std::string& text);
    static AttributedString semiBoldCentered(const std::string& text);
    // The attributes of the upright, not underlined 12-point styles above (semiBold, plainText,
    // plainCentered, semiBoldCentered), for grids that refill their cells in place.
    static TextAttributes cellStyle(FontWeight weight, TextAlignment alignment);

    // The colour of a type's cells; composed underscore keeps the grid's own text colour.
    static std::optional<ColorRole> typeColor(const std::string& code);

    // Colour every cell of each cue in `sNA.snDsplyArray` / `sNA.mqlArray` by the cue's type. Positions
    // a grid lacks are skipped.
    void colorSnDsply();
    void colorMql();
};

TAVRINE_PROGRAM_WIDE(MxSwitches, mSw);

} // namespace tavrine
