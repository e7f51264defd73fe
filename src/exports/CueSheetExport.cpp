/*
 * Turns the cue list's frame counts and the header's composer text into the bytes of a cue-sheet
 * CSV. cueSheetCsv first checks the frame rate, the program start and each cue's counts, because
 * the time functions below it report nothing: they give an empty list or count from 0 instead.
 * buildQSheetRows then makes one wide row per cue, and pairQSheetRows spreads it over a composer
 * and a publisher row. The document is read from the shared sOTO and sNA; the composer fields of
 * this object are overwritten on each build.
 */
#include "exports/CueSheetExport.h"

#include "exports/ExportText.h"
#include "platform/RowCell.h"
#include "platform/TextNumbers.h"
#include "state/CueRow.h"
#include "state/FrameRate.h"
#include "state/HeaderRow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

const std::string kShare = "100.00%";

// Keeps empty pieces, so "a//b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result is never empty, which lets callers take the first piece unchecked.
std::vector<std::string> splitAt(const std::string& s, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = s.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(s.substr(start, at - start));
    pieces.push_back(s.substr(start));
    return pieces;
}

// Drops the empty pieces that runs of blanks or tabs leave, so a name of blanks alone gives no
// words.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    for (const auto& piece : splitAt(s, ' '))
        for (const auto& word : splitAt(piece, '\t'))
            if (!word.empty())
                out.push_back(word);
    return out;
}

std::vector<std::vector<std::string>> splitEach(const std::vector<std::string>& texts) {
    std::vector<std::vector<std::string>> out;
    out.reserve(texts.size());
    for (const auto& t : texts)
        out.push_back(splitAt(t, ':'));
    return out;
}

} // namespace

// None when there is no header row, when the row is too short to hold the cell, or when the cell
// doesn't parse as a number.
std::optional<int64_t> CueSheetExportArray::programStart() const {
    if (sOTO.fileArray.empty())
        return std::nullopt;
    const auto& header = sOTO.fileArray.front();
    return header.size() > header::ProgramStartFrames ? text::parseInt(header[header::ProgramStartFrames])
                                                      : std::nullopt;
}

// One text per cue, in cue order. `frameCell` is where the span ends; the flag picks both where it
// begins (program start or the cue's own Mx In) and the form of the text.
std::vector<std::string> CueSheetExportArray::spans(bool fromProgramStart, size_t frameCell) const {
    const auto fps = rate::framesPerSecond(sOTO.tcType);
    const auto start = programStart();
    std::vector<std::string> out;
    // Durations don't need the program start, so they can be filled while the In and Out lists are
    // empty.
    if (!fps || (fromProgramStart && !start))
        return out;
    for (const CueRow& row : sNA.spNtArray) {
        // An unreadable count becomes 0 rather than being skipped, so that entry i still belongs
        // to cue i.
        const int64_t to = text::parseInt(cueCell(row, frameCell)).value_or(0);
        const int64_t from =
            fromProgramStart ? *start : text::parseInt(cueCell(row, cue::MxInFrames)).value_or(0);
        // At 24 frames per second with the program start at 86400, an Mx In of 88200 is 1800
        // frames or 75 seconds: "0:01:15". An Mx Out of 88236 makes the duration 36 frames:
        // "0:01.50". A cue ahead of the program start gets a leading minus, which stays with the
        // hours when the text is split.
        out.push_back(durationText(from, to, *fps,
                                   fromProgramStart ? DurationForm::HoursMinutesSeconds
                                                    : DurationForm::MinutesSeconds));
    }
    return out;
}

std::vector<std::string> CueSheetExportArray::qSheetInTms() const {
    return spans(true, cue::MxInFrames);
}
std::vector<std::string> CueSheetExportArray::qSheetOutTms() const {
    return spans(true, cue::MxOutFrames);
}
std::vector<std::string> CueSheetExportArray::qSheetDurTms() const {
    return spans(false, cue::MxOutFrames);
}
std::vector<std::vector<std::string>> CueSheetExportArray::qSheetInFlds() const {
    return splitEach(qSheetInTms());
}
std::vector<std::vector<std::string>> CueSheetExportArray::qSheetOutFlds() const {
    return splitEach(qSheetOutTms());
}
std::vector<std::vector<std::string>> CueSheetExportArray::qSheetDurFlds() const {
    return splitEach(qSheetDurTms());
}

// "Mary Ann Lee" gives "Mary Ann" and "Lee"; a single word becomes the last name. Both fields are
// cleared first, so a blank name doesn't keep the previous one.
void CueSheetExportArray::splitCmpsrName(const std::string& name) {
    std::vector<std::string> w = words(name);
    compFirst.clear();
    compLast.clear();
    if (w.empty())
        return;
    compLast = w.back();
    for (size_t i = 0; i + 1 < w.size(); ++i)
        compFirst += (i > 0 ? " " : "") + w[i];
}

// The organisation is taken only from a text of exactly three pieces; with two or four it is left
// empty, while the publisher is still the second piece.
void CueSheetExportArray::splitCmpsrInfo() {
    const std::vector<std::string> pieces = splitAt(sOTO.cmpsrInfo, '/');
    splitCmpsrName(pieces[0]);
    publshr = pieces.size() > 1 ? std::string(text::trimmed(pieces[1])) : std::string();
    prfRtsOrg = pieces.size() == 3 ? std::string(text::trimmed(pieces[2])) : std::string();
}

// The composer fields must be split before the loop, since each row copies them.
std::vector<CsvRow> CueSheetExportArray::buildQSheetRows() {
    splitCmpsrInfo();
    const auto in = qSheetInFlds();
    const auto out = qSheetOutFlds();
    const auto dur = qSheetDurFlds();
    std::vector<CsvRow> rows;
    for (size_t i = 0; i < sNA.spNtArray.size(); ++i) {
        const CueRow& cueRow = sNA.spNtArray[i];
        // Stands in for a missing entry; being a const vector like the entries, it lets the
        // references below bind without a copy.
        const std::vector<std::string> none;
        const auto& inF = i < in.size() ? in[i] : none;
        const auto& outF = i < out.size() ? out[i] : none;
        const auto& durF = i < dur.size() ? dur[i] : none;
        // The order of these cells must match the qsheet constants, which pairQSheetRows uses to
        // pick them out again. Positions count from 1.
        rows.push_back({text::integer(static_cast<int64_t>(i + 1)), cueCell(cueRow, cue::Title),
                        cueCell(cueRow, cue::Usage), rowCell(inF, 0), rowCell(inF, 1), rowCell(inF, 2),
                        rowCell(outF, 0), rowCell(outF, 1), rowCell(outF, 2), rowCell(durF, 0),
                        rowCell(durF, 1), "Composer", compFirst, compLast, "Publisher", publshr, prfRtsOrg,
                        kShare});
    }
    return rows;
}

std::vector<CsvRow> CueSheetExportArray::pairQSheetRows(const std::vector<CsvRow>& rows) {
    std::vector<CsvRow> out;
    out.reserve(rows.size() * 2);
    for (const CsvRow& row : rows) {
        // Both rows start with all 18 cells empty, so the columns line up whatever is filled in.
        CsvRow composer(qsheet::CellCount), publisher(qsheet::CellCount);
        for (size_t f = 0; f <= qsheet::LastName && f < row.size(); ++f)
            composer[f] = row[f];
        for (size_t f : {qsheet::Organisation, qsheet::Share})
            if (f < row.size())
                composer[f] = publisher[f] = row[f];
        // The publisher moves left: its label from cell 14 to the role cell 11, its name from cell
        // 15 to cell 14.
        if (row.size() > qsheet::PublisherName) {
            publisher[qsheet::Role] = row[qsheet::Publisher];
            publisher[qsheet::Publisher] = row[qsheet::PublisherName];
        }
        out.push_back(std::move(composer));
        out.push_back(std::move(publisher));
    }
    return out;
}

CueSheetOutcome CueSheetExportArray::cueSheetCsv() {
    // Without cues there are no times to write, so neither a rate nor a program start is asked
    // for.
    if (!sNA.spNtArray.empty()) {
        if (!rate::framesPerSecond(sOTO.tcType))
            return {{},
                    ExportProblem{"The document has no frame rate.",
                                  "Choose the picture's frame rate before exporting the cue sheet."}};
        if (!programStart())
            return {{},
                    ExportProblem{"The program start can't be read.",
                                  "Set the program start again, then export the cue sheet."}};
        // Stops at the first unreadable count, Mx In before Mx Out, since spans would otherwise
        // write it as a time counted from 0.
        for (const CueRow& row : sNA.spNtArray)
            for (const auto& [cell, field] :
                 {std::pair{cue::MxInFrames, "Mx In"}, {cue::MxOutFrames, "Mx Out"}})
                if (!text::parseInt(cueCell(row, cell)))
                    return {{},
                            ExportProblem{
                                unreadableFrameCountText(cueCell(row, cue::CueId), field, cueCell(row, cell)),
                                "Enter the cue's timecodes again, then export the cue sheet."}};
    }
    return {csvText(pairQSheetRows(buildQSheetRows())), std::nullopt};
}

// Shows no alert and asks nothing about replacing a file; the caller has to report the problem
// returned.
std::optional<ExportProblem> CueSheetExportArray::exportCueSheet(const std::string& path) {
    CueSheetOutcome sheet = cueSheetCsv();
    if (sheet.problem)
        return sheet.problem;
    return writeFileAtomically(path, sheet.bytes);
}

} // namespace tavrine
