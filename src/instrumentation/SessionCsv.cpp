// The recording sessions as one CSV file: per session (main, overdubs 1-3) a title line with its name
// and date, its header line in the order it shows, and one line per instrument whose cells name the
// instrument with its players, "√_" in front where it plays.
//
// The title line has as many fields as there are cues, but never fewer than the two it fills. The text
// goes through the program's CSV writer (RFC 4180 quoting, UTF-8, CRLF), so names holding commas or
// quotation marks stay in their cells.

#include "instrumentation/InstrumentationArrays.h"

#include <algorithm>

#include "platform/CsvWriter.h"
#include "platform/ExportFiles.h"

namespace tavrine {

namespace {
// Fields of a session's title line.
namespace title {
inline constexpr size_t Name = 0;
inline constexpr size_t Date = 1;
inline constexpr size_t MinFields = 2;
} // namespace title
inline const std::string playsMark = "\u221A_";
} // namespace

std::string InstrumentationArrays::xportCellTxt(int session, int instrument, int column,
                                                const SessionRows& rows) const {
    const size_t k = static_cast<size_t>(instrument) * cueCount() + static_cast<size_t>(column);
    if (instrument < 0 || column < 0 || k >= rows.size() || rows[k].size() < instssn::CellCount)
        return {};
    const InstSsnRow& row = rows[k];
    return (row[instssn::Plays] == "1" ? playsMark : std::string()) + row[instssn::Name] + " (" +
           row[instssn::Players] + ")";
}

void InstrumentationArrays::makeXportArray() {
    fitSessionLists();
    const size_t n = mvInstArray.size(), q = cueCount();
    xportArray.assign(SessionCount * (n + 2), std::vector<std::string>(q));
    for (size_t s = 0; s < SessionCount; ++s) {
        const int session = static_cast<int>(s);
        const size_t base = s * (n + 2);
        std::vector<std::string>& titleLine = xportArray[base];
        titleLine.resize(std::max(q, title::MinFields));
        titleLine[title::Name] = ssnNmeArray[s];
        titleLine[title::Date] = ssnDateArray[s];
        xportArray[base + 1] = shownHeaderTexts(session);
        const SessionRows& rows = shownRows(session);
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < q; ++c)
                xportArray[base + 2 + i][c] =
                    xportCellTxt(session, static_cast<int>(i), static_cast<int>(c), rows);
    }
}

std::string InstrumentationArrays::sessionCsvBytes() const {
    return csvText(xportArray);
}

std::optional<ExportProblem> InstrumentationArrays::writeXportCsv(const std::string& path) {
    makeXportArray();
    return writeFileAtomically(path, sessionCsvBytes());
}

} // namespace tavrine
