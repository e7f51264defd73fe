// The Super Cue List as CSV: the header row, the cue rows and the to-do and done rows as the window
// shows them (without the blank row between), and an info row naming the production, workprint, frame
// rate, movie start and program start.

#include "exports/CsvArray.h"

#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// Fields of the info row.
namespace info {
inline constexpr size_t ProductionLabel = 0;
inline constexpr size_t Production = 1;
inline constexpr size_t WorkprintLabel = 2;
inline constexpr size_t Workprint = 3;
inline constexpr size_t FrameRate = 4;
inline constexpr size_t MovieStart = 5;
inline constexpr size_t ProgramStart = 6;
inline constexpr size_t CellCount = 7;
} // namespace info

// The frame-rate name of the open document; a document without a rate says so rather than showing
// the name some earlier document left behind.
std::string frameRateName() {
    return rate::isKnown(sOTO.tcType) ? sOTO.setTcName() : "not set";
}

} // namespace

std::vector<CsvRow> CsvArray::makeSclCsvRows() const {
    const size_t width = static_cast<size_t>(std::max(sclHdrCount, 0));
    std::vector<CsvRow> table{csvHdrArray};
    const auto blank = sclBlankRow();
    for (size_t r = 0; r < sclDisplayArray.size(); ++r) {
        if (blank && static_cast<size_t>(*blank) == r)
            continue;
        const SclRow& cells = sclDisplayArray[r];
        CsvRow row(width);
        for (size_t f = 0; f < width && f < cells.size(); ++f)
            row[f] = cells[f].string();
        table.push_back(std::move(row));
    }
    CsvRow infoRow(std::max(csvHdrArray.size(), info::CellCount));
    infoRow[info::ProductionLabel] = "Production:";
    infoRow[info::Production] = sOTO.prdctnInfo;
    infoRow[info::WorkprintLabel] = "Workprint:";
    infoRow[info::Workprint] = sOTO.wrkPrntInfo;
    infoRow[info::FrameRate] = "TC: " + frameRateName();
    infoRow[info::MovieStart] = "mvStrt\u2192" + sOTO.mvSmpteStrt;
    infoRow[info::ProgramStart] = "prgmStrt\u2192" + sOTO.mvPrgrmStrt;
    table.push_back(std::move(infoRow));
    return table;
}

SclCsvOutcome CsvArray::sclCsv() const {
    return {csvText(makeSclCsvRows()), std::nullopt};
}

std::optional<ExportProblem> CsvArray::exportSclCsv(const std::string& path) const {
    return writeFileAtomically(path, sclCsv().bytes);
}

} // namespace tavrine
