// The Super Cue List table of CsvArray: headers, status columns and their totals, cue rows, colours and
// the rows the window shows.

#include "exports/CsvArray.h"

#include "exports/ExportText.h"
#include "platform/RowCell.h"
#include "platform/SaturatingMath.h"
#include "platform/TextNumbers.h"
#include "projects/WorkFlowArrays.h"
#include "state/CueRow.h"
#include "state/FrameRate.h"
#include "state/MxSwitches.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// Builds the cue table in stages and keeps the finished rows in sclArray and sclDisplayArray.
// rebuildScl runs the stages in the order they depend on: note headers, the full header row, note
// items, cue rows, then the displayed rows. The task totals are filled as a side effect, because
// giveMeTskStatus adds a cue's frames to the done or to-do sum while it makes the cell text. The
// sums are therefore zeroed before the cue rows are built and read after them, when the two totals
// rows are made.
const std::string kBlank = "_";

std::string cueTypeText(const std::string& code) {
    if (code == mxtype::ComposedUnderscore)
        return "cmpsd undrScr";
    if (code == mxtype::TrackedUnderscore)
        return "trckd undrScr";
    if (code == mxtype::ComposedSource)
        return "cmpsd source";
    if (code == mxtype::TrackedSource)
        return "trckd source";
    return "";
}

// Length of the cue as out minus in. If either frame number cannot be read the cue counts as 0
// frames, so it still gets a status text but adds nothing to the totals. An out point before the
// in point gives a negative length.
int64_t cueFrames(const CueRow& row) {
    const auto in = text::parseInt(cueCell(row, cue::MxInFrames));
    const auto out = text::parseInt(cueCell(row, cue::MxOutFrames));
    return in && out ? sat::sub(*out, *in) : 0;
}

// The name of the first member the assignment string marks; positions past the team name nobody.
std::optional<std::string> firstAssignee(const std::string& assignment) {
    const auto& team = wFA.teamArray;
    // Position i in the string stands for team member i, so "0100" with a team of three names
    // team[1]. A string longer than the team stops at the team's end.
    for (size_t i = 0; i < assignment.size() && i < team.size(); ++i)
        if (assignment[i] == '1')
            return rowCell(team[i], wfteam::Name);
    return std::nullopt;
}

// Gives one text per total, in the same order. Without a known frame rate the texts are empty but
// still there, so the columns after them do not shift.
std::vector<std::string> totalTexts(const std::vector<int64_t>& frames) {
    // Totals run past an hour on a feature: always hours, minutes and seconds, whatever form the cue
    // list last used.
    const auto fps = rate::framesPerSecond(sOTO.tcType);
    std::vector<std::string> out;
    for (int64_t f : frames)
        out.push_back(fps ? durationText(0, f, *fps, DurationForm::HoursMinutesSeconds) : std::string());
    return out;
}

SclRow plainRow(const std::vector<std::string>& texts) {
    SclRow row;
    row.reserve(texts.size());
    for (const auto& t : texts)
        row.emplace_back(t);
    return row;
}

} // namespace

// Sizes both total lists to the status headers. giveMeTskStatus returns an empty text for a status
// beyond either list, so this has to run before statuses are asked for.
void CsvArray::loadStatusHdrs() {
    statusHdrArray = wFA.justTsksArray;
    statusCount = static_cast<int>(statusHdrArray.size());
    doneTotFrmsArr.assign(statusHdrArray.size(), 0);
    toDoTotFrmsArr.assign(statusHdrArray.size(), 0);
}

// Text for cue q under status t, and also the step that adds the cue's length to that status's
// total. Calling it twice for the same pair counts the cue twice.
std::string CsvArray::giveMeTskStatus(size_t q, size_t t) {
    const size_t cues = sNA.spNtArray.size();
    const auto& tasks = wFA.allQsTsksArray;
    if (q >= cues || t >= doneTotFrmsArr.size() || t >= toDoTotFrmsArr.size() || t * cues + q >= tasks.size())
        return "";
    // Tasks are stored status by status, each block holding one task per cue. With 10 cues, status
    // 2 of cue 3 is at 2 * 10 + 3 = 23.
    const auto& task = tasks[t * cues + q];
    const int64_t frames = cueFrames(sNA.spNtArray[q]);
    const auto assignee = firstAssignee(rowCell(task, wftask::Assignment));
    const bool due = rowCell(task, wftask::Due) == "dYes";
    // Completed is tested before due, so a finished task that is still marked due counts as done
    // and never as to-do.
    if (rowCell(task, wftask::Completed) == "cYes") {
        doneTotFrmsArr[t] = sat::add(doneTotFrmsArr[t], frames);
        return assignee ? "done (" + *assignee + ")" : "done";
    }
    // A task that is neither assigned nor due is not work to do: it shows "_" and leaves both
    // totals alone. Either mark alone is enough to count it.
    if (!assignee && !due)
        return kBlank;
    toDoTotFrmsArr[t] = sat::add(toDoTotFrmsArr[t], frames);
    if (!assignee)
        return "due";
    return due ? *assignee + " (due)" : *assignee;
}

std::vector<std::string> CsvArray::giveMeToDoTots() const {
    return totalTexts(toDoTotFrmsArr);
}

std::vector<std::string> CsvArray::giveMeDoneTots() const {
    return totalTexts(doneTotFrmsArr);
}

int CsvArray::giveMeTeamCount() const {
    return static_cast<int>(std::min(wFA.teamArray.size(), scltot::MaxMembers));
}

// First totals row: the team label, the first MembersPerRow names, "due:" and the to-do totals.
// The remaining names go into the done row below it.
SclRow CsvArray::makeToDoRow(const std::vector<std::string>& totals) const {
    std::vector<std::string> texts(scltot::TotalsLabel);
    texts[scltot::MemberLabel] = kBlank;
    const auto& team = wFA.teamArray;
    if (!team.empty()) {
        const size_t shown = std::min<size_t>(giveMeTeamCount(), scltot::MembersPerRow);
        for (size_t m = 0; m < shown; ++m)
            texts[scltot::FirstMember + m] = rowCell(team[m], wfteam::Name);
        // The count shown stops at MaxMembers. A larger team gets a "+" after the colon to show
        // that some members are not listed.
        texts[scltot::MemberLabel] = "team (" + text::integer(giveMeTeamCount()) +
                                     "):" + (team.size() > scltot::MaxMembers ? "+" : "");
    }
    // texts holds exactly TotalsLabel entries here, so the label lands in column TotalsLabel and
    // the totals follow from the next one. Adding an entry before this line would shift them all.
    texts.push_back("  due:");
    texts.insert(texts.end(), totals.begin(), totals.end());
    // Empty cells under the note columns. The max keeps a negative count from turning into a huge
    // size.
    texts.resize(texts.size() + static_cast<size_t>(std::max(noteItemCount, 0)));
    SclRow row = plainRow(texts);
    row[scltot::MemberLabel].modifyAll([](TextAttributes& a) {
        a.alignment = TextAlignment::Right;
        a.tailIndent = -sclMemberLabelIndent;
    });
    return row;
}

SclRow CsvArray::makeDoneRow(const std::vector<std::string>& totals) const {
    std::vector<std::string> texts(scltot::TotalsLabel);
    const size_t count = static_cast<size_t>(giveMeTeamCount());
    // Continues the names where the to-do row stopped, moved back by MembersPerRow so that the
    // first of them sits in column FirstMember again. A team that fits in one row leaves these
    // cells empty.
    for (size_t m = scltot::MembersPerRow; m < count; ++m)
        texts[scltot::FirstMember + m - scltot::MembersPerRow] = rowCell(wFA.teamArray[m], wfteam::Name);
    texts.push_back("done:");
    texts.insert(texts.end(), totals.begin(), totals.end());
    texts.resize(texts.size() + static_cast<size_t>(std::max(noteItemCount, 0)));
    return plainRow(texts);
}

// The order here, fixed columns, then statuses, then notes, is the order loadSclArray uses for its
// cells, so change the two together. noteHdrArray must already be filled.
std::vector<std::string> CsvArray::loadCsvHdrArray() {
    csvHdrArray = {"Cue ID", "Title", "Start TC", "End TC", "Duration", "Cue Type", "Usage"};
    loadStatusHdrs();
    csvHdrArray.insert(csvHdrArray.end(), statusHdrArray.begin(), statusHdrArray.end());
    csvHdrArray.insert(csvHdrArray.end(), noteHdrArray.begin(), noteHdrArray.end());
    return csvHdrArray;
}

void CsvArray::loadSclArray() {
    sclArray.clear();
    noteItemCount = static_cast<int>(noteHdrArray.size());
    // Relies on statusCount as loadStatusHdrs left it. This width is used for the cue rows, for
    // the blank row and for the CSV rows.
    sclHdrCount = static_cast<int>(sclcol::FixedCount) + statusCount + noteItemCount;
    // The totals are sums over this pass alone: a second pass must not count every cue twice.
    doneTotFrmsArr.assign(static_cast<size_t>(statusCount), 0);
    toDoTotFrmsArr.assign(static_cast<size_t>(statusCount), 0);
    const auto& cues = sNA.spNtArray;
    for (size_t u = 0; u < cues.size(); ++u) {
        const CueRow& r = cues[u];
        // Cells start as "_", so a note column for which the cue has no value keeps that mark.
        SclRow row(static_cast<size_t>(sclHdrCount), AttributedString(kBlank));
        row[sclcol::CueId] = MxSwitches::semiBold(cueCell(r, cue::CueId));
        row[sclcol::Title] = MxSwitches::boldUnderlined(cueCell(r, cue::Title));
        row[sclcol::StartTc] = MxSwitches::plainText(cueCell(r, cue::MxInTc));
        row[sclcol::EndTc] = MxSwitches::plainText(cueCell(r, cue::MxOutTc));
        row[sclcol::Duration] = MxSwitches::semiBold(cueCell(r, cue::Length));
        row[sclcol::CueType] = MxSwitches::plainText(cueTypeText(cueCell(r, cue::MxType)));
        row[sclcol::Usage] = MxSwitches::plainText(cueCell(r, cue::Usage));
        for (size_t t = 0; t < static_cast<size_t>(statusCount); ++t)
            row[sclcol::FixedCount + t] = MxSwitches::boldText(giveMeTskStatus(u, t));
        // The note items may cover fewer cues than the list. A cue without an entry keeps its
        // blanks.
        const auto* items = u < cueItems_.size() ? &cueItems_[u] : nullptr;
        for (size_t i = 0; i < noteHdrArray.size() && items; ++i) {
            for (const auto& [label, value] : *items) {
                if (label != noteHdrArray[i])
                    continue;
                if (!value.empty())
                    row[sclcol::FixedCount + static_cast<size_t>(statusCount) + i] =
                        MxSwitches::plainText(value);
                // The first item with a matching label decides the cell, even when its value is
                // empty. A later item with the same label is not looked at.
                break;
            }
        }
        sclArray.push_back(std::move(row));
    }
}

// Colours whole rows by cue type, changing sclArray itself. A type without a colour leaves its row
// as it was.
void CsvArray::colorScl() {
    const auto& cues = sNA.spNtArray;
    for (size_t d = 0; d < cues.size() && d < sclArray.size(); ++d) {
        const auto color = MxSwitches::typeColor(cueCell(cues[d], cue::MxType));
        if (!color)
            continue;
        for (auto& cell : sclArray[d])
            cell.modifyAll([&](TextAttributes& a) { a.color = *color; });
    }
}

void CsvArray::loadSclDisplayArray() {
    // Colouring comes before the copy, since the displayed rows are a copy and would otherwise
    // miss the colours.
    colorScl();
    sclDisplayArray = sclArray;
    if (statusCount < 1)
        return;
    // The blank row goes in straight after the cue rows, where sclBlankRow expects it.
    sclDisplayArray.emplace_back(static_cast<size_t>(sclHdrCount), sNA.noS);
    sclDisplayArray.push_back(makeToDoRow(giveMeToDoTots()));
    sclDisplayArray.push_back(makeDoneRow(giveMeDoneTots()));
}

// With 3 cues the cue rows are 0 to 2, the blank row is 3, and the to-do and done rows are 4 and
// 5. Without status columns none of these three extra rows exists. The CSV uses this index to skip
// the blank row.
std::optional<int> CsvArray::sclBlankRow() const {
    if (statusCount < 1)
        return std::nullopt;
    return static_cast<int>(sclArray.size());
}

void CsvArray::rebuildScl() {
    // The first cue's note supplies the note headers for the whole table.
    if (!sNA.spNtArray.empty())
        loadNoteHdrs(cueCell(sNA.spNtArray.front(), cue::Note));
    csvHdrArray = loadCsvHdrArray();
    loadAllNoteItems();
    loadSclArray();
    loadSclDisplayArray();
}

} // namespace tavrine
