/*
 * Classifies cues by music type, tallies them and builds the styled cells of the grids. Types are
 * read from the program-wide cue rows: countMxTypes fills the tallies from them, and the two
 * colouring methods map the same cell through typeColor onto grids that must have been filled
 * beforehand. The style methods keep no state; they all go through styleOf, so a cell refilled
 * with cellStyle matches a new one of the same weight and alignment.
 */
#include "state/MxSwitches.h"

#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <optional>

namespace tavrine {

namespace {
constexpr double kCellFontSize = 12;
constexpr double kLargeCellFontSize = 14;
constexpr double kSlant = 0.2;

TextAttributes styleOf(FontWeight weight, bool underline, double obliqueness, TextAlignment alignment,
                       double fontSize = kCellFontSize) {
    TextAttributes attrs;
    attrs.fontSize = fontSize;
    attrs.weight = weight;
    attrs.underline = underline;
    attrs.obliqueness = obliqueness;
    attrs.alignment = alignment;
    return attrs;
}

AttributedString styled(const std::string& text, FontWeight weight, bool underline, double obliqueness,
                        TextAlignment alignment, double fontSize = kCellFontSize) {
    return AttributedString(text, styleOf(weight, underline, obliqueness, alignment, fontSize));
}

// Changes the colour alone, so weight, slant and alignment stay as the cell was built. A line
// shorter than cells is coloured to its end.
void colorLine(StyledLine& line, size_t cells, ColorRole color) {
    for (size_t j = 0; j < cells && j < line.size(); ++j)
        line[j].modifyAll([color](TextAttributes& a) { a.color = color; });
}
} // namespace

std::string MxSwitches::giveMeMxType(int source, int tracked) {
    if (source == 0 && tracked == 0)
        myMxType = mxtype::ComposedUnderscore;
    else if (source == 0 && tracked == 1)
        myMxType = mxtype::TrackedUnderscore;
    else if (source == 1 && tracked == 0)
        myMxType = mxtype::ComposedSource;
    else if (source == 1 && tracked == 1)
        myMxType = mxtype::TrackedSource;
    else
        return mxtype::ComposedUnderscore;
    return myMxType;
}

void MxSwitches::countMxTypes() {
    sOTO.doingTotMx = true;
    // Tallied in locals and assigned at the end, so a repeated call replaces the former totals
    // instead of adding to them.
    int counts[4] = {0, 0, 0, 0};
    int64_t frames[4] = {0, 0, 0, 0};
    // The order here fixes what each index means for the fields filled at the end: 0 is "cU", 1
    // "tU", 2 "cS", 3 "tS".
    const std::string* codes[4] = {&mxtype::ComposedUnderscore, &mxtype::TrackedUnderscore,
                                   &mxtype::ComposedSource, &mxtype::TrackedSource};
    for (const CueRow& row : sNA.spNtArray) {
        // The field doubles as the loop's working value: afterwards it holds the last row's text,
        // even one that is no type, and with no rows it stays unchanged.
        myMxType = cueCell(row, cue::MxType);
        for (int t = 0; t < 4; ++t) {
            if (myMxType != *codes[t])
                continue;
            ++counts[t];
            // A row whose frame texts do not read still counts as a cue, but adds no length; counts
            // from a damaged file stop at the ends of the range instead of wrapping round.
            auto in = text::parseInt(cueCell(row, cue::MxInFrames));
            auto out = text::parseInt(cueCell(row, cue::MxOutFrames));
            // Both texts must read: "0000100" and "0000340" add 240 frames.
            if (in && out)
                frames[t] = sat::add(frames[t], sat::sub(*out, *in));
            break;
        }
    }
    yUcQs = counts[0];
    yUtQs = counts[1];
    yScQs = counts[2];
    yStQs = counts[3];
    // The letters are swapped against the counts: yUtQs and yTuTotFrms both belong to tracked
    // underscore, yScQs and yCsTotFrms to composed source.
    yCuTotFrms = frames[0];
    yTuTotFrms = frames[1];
    yCsTotFrms = frames[2];
    yTsTotFrms = frames[3];
}

AttributedString MxSwitches::boldUnderlined(const std::string& text) {
    return styled(text, FontWeight::Bold, true, 0, TextAlignment::Natural);
}
AttributedString MxSwitches::semiBold(const std::string& text) {
    return styled(text, FontWeight::Semibold, false, 0, TextAlignment::Natural);
}
AttributedString MxSwitches::plainText(const std::string& text) {
    return styled(text, FontWeight::Regular, false, 0, TextAlignment::Natural);
}
AttributedString MxSwitches::obliqueRight(const std::string& text) {
    return styled(text, FontWeight::Regular, false, kSlant, TextAlignment::Right);
}
AttributedString MxSwitches::oblique(const std::string& text) {
    return styled(text, FontWeight::Regular, false, kSlant, TextAlignment::Natural);
}
AttributedString MxSwitches::plainRight(const std::string& text) {
    return styled(text, FontWeight::Regular, false, 0, TextAlignment::Right);
}
AttributedString MxSwitches::underlined(const std::string& text) {
    return styled(text, FontWeight::Regular, true, 0, TextAlignment::Natural);
}
AttributedString MxSwitches::boldText(const std::string& text) {
    return styled(text, FontWeight::Bold, false, 0, TextAlignment::Natural);
}
// The one style here at 14 points; cellStyle gives 12, so it cannot stand in for this one.
AttributedString MxSwitches::plainRight14(const std::string& text) {
    return styled(text, FontWeight::Regular, false, 0, TextAlignment::Right, kLargeCellFontSize);
}
AttributedString MxSwitches::plainCentered(const std::string& text) {
    return styled(text, FontWeight::Regular, false, 0, TextAlignment::Center);
}
AttributedString MxSwitches::semiBoldCentered(const std::string& text) {
    return styled(text, FontWeight::Semibold, false, 0, TextAlignment::Center);
}
TextAttributes MxSwitches::cellStyle(FontWeight weight, TextAlignment alignment) {
    return styleOf(weight, false, 0, alignment);
}

std::optional<ColorRole> MxSwitches::typeColor(const std::string& code) {
    if (code == mxtype::TrackedUnderscore)
        return ColorRole::Red;
    if (code == mxtype::TrackedSource)
        return ColorRole::Blue;
    if (code == mxtype::ComposedSource)
        return ColorRole::Green;
    return std::nullopt;
}

void MxSwitches::colorSnDsply() {
    const auto& rows = sNA.spNtArray;
    auto& grid = sNA.snDsplyArray;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto color = typeColor(cueCell(rows[i], cue::MxType));
        // Skipped, not reset: a cell coloured earlier keeps that colour, so the grid has to be
        // refilled when a cue goes back to "cU".
        if (!color)
            continue;
        for (size_t k = 0; k < snGrid::LinesPerCue; ++k) {
            // Cue i owns LinesPerCue lines in a row, so cue 2 starts at 2 * LinesPerCue. The bound
            // is tested for each line because the grid may end within a cue.
            size_t line = snGrid::LinesPerCue * i + k;
            if (line < grid.size())
                colorLine(grid[line], snGrid::CellsPerLine, *color);
        }
    }
}

void MxSwitches::colorMql() {
    const auto& rows = sNA.spNtArray;
    auto& grid = sNA.mqlArray;
    // One line per cue here, so row and line share an index and the loop ends with the shorter of
    // the two.
    for (size_t i = 0; i < rows.size() && i < grid.size(); ++i)
        if (auto color = typeColor(cueCell(rows[i], cue::MxType)))
            colorLine(grid[i], mqlGrid::CellsPerLine, *color);
}

} // namespace tavrine
