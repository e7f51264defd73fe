/*
 * Moves the document header between the program-wide fields and a row of text cells, and passes
 * cue operations on to two installable receivers. setHeaderFromRow loads a stored row into the
 * fields; buildMvArray writes the fields back to a row, and buildFileArray puts that row ahead of
 * the cue rows as the body kept in fileArray. setTcName and setTcChngesIdx store what they derive
 * from fields set beforehand, so their results are only as fresh as the last call.
 */
#include "state/StateOfTheOnion.h"

#include <chrono>
#include <optional>
#include <utility>

#include "state/FrameRate.h"

namespace tavrine {

namespace {

// A function-local static is constructed on first use, so a receiver can be installed even while
// other source files are still initializing their statics. It starts out empty, which
// sendQOperation tests for.
CueOperationReceiver& taskReceiver() {
    static CueOperationReceiver receiver;
    return receiver;
}

CueOperationReceiver& sessionReceiver() {
    static CueOperationReceiver receiver;
    return receiver;
}

// The "%.7d" text of a frame count text, or nullopt when it is not a decimal integer.
std::optional<std::string> repadded(const std::string& frames) {
    // For example, "86400" becomes "0086400".
    if (auto value = text::parseInt(frames))
        return text::frameText(*value);
    return std::nullopt;
}

} // namespace

void setTaskCueOperationReceiver(CueOperationReceiver receiver) {
    taskReceiver() = std::move(receiver);
}

void setSessionCueOperationReceiver(CueOperationReceiver receiver) {
    sessionReceiver() = std::move(receiver);
}

void StateOfTheOnion::countQs(const std::vector<CueRow>& cueRows) {
    if (cueRows.empty())
        unsavedGlblData = true;
}

int StateOfTheOnion::setTcChngesIdx() {
    // In, sync, out alone are 1-3; pairs in the order in+sync, sync+out, in+out are 4-6; all three 7.
    static constexpr int byFlags[2][2][2] = {
        // [in][sp][out]
        {{0, 3}, {2, 5}},
        {{1, 6}, {4, 7}},
    };
    // Each flag indexes as 0 or 1: In and Out changed without sync reads byFlags[1][0][1], which
    // is 6.
    tcChngesIdx = byFlags[inChng][spChng][outChng];
    return tcChngesIdx;
}

std::string StateOfTheOnion::setTcName() {
    switch (tcType) {
    case rate::Fps23976:
        tcName = "23.976";
        break;
    case rate::Fps2997Nd:
        tcName = "29.97 ND";
        break;
    case rate::Fps2997Df:
        tcName = "29.97 DF";
        break;
    case rate::Fps25:
        tcName = "25";
        break;
    case rate::Fps24:
        tcName = "24";
        break;
    case rate::Fps30:
        tcName = "30";
        break;
    // Any other code leaves tcName as it was, and that earlier name is returned.
    default:
        break;
    }
    return tcName;
}

std::string StateOfTheOnion::setDateStr(const std::string& stamp) {
    dateStr = stamp;
    // There is no header row to patch until fileArray has been filled, and the row must be long
    // enough to have a date cell.
    if (!fileArray.empty() && fileArray.front().size() > header::Date)
        fileArray.front()[header::Date] = dateStr;
    return dateStr;
}

std::string StateOfTheOnion::tnYesStr() const {
    return hasTimingNotes ? tnYesText : "";
}

HeaderRow StateOfTheOnion::buildMvArray() {
    // The movie start is settled first because the program start falls back to it. A movie start
    // that is not a number becomes "0000000".
    mvStartAbsTotFrms = repadded(mvStartAbsTotFrms).value_or(text::frameText(0));
    // Without a program start of its own, the program starts where the movie does.
    mvPrgrmStrtAbsTotFrms = repadded(mvPrgrmStrtAbsTotFrms).value_or(mvStartAbsTotFrms);

    HeaderRow row(header::CellCount);
    row[header::Production] = prdctnInfo;
    row[header::Workprint] = wrkPrntInfo;
    row[header::Composer] = cmpsrInfo;
    row[header::Editor] = edtrInfo;
    row[header::TcType] = text::integer(tcType);
    row[header::Date] = dateStr;
    row[header::MovieUrl] = mvUrlStr;
    row[header::MovieStartTc] = mvSmpteStrt;
    row[header::MovieStartFrames] = mvStartAbsTotFrms;
    row[header::PreRollSecs] = text::integer(preRollSecs);
    row[header::ProgramStartTc] = mvPrgrmStrt;
    row[header::ProgramStartFrames] = mvPrgrmStrtAbsTotFrms;
    row[header::TnYes] = tnYesStr();
    mvArray = row;
    return row;
}

std::vector<std::vector<std::string>> StateOfTheOnion::buildFileArray(const std::vector<CueRow>& cueRows) {
    std::vector<std::vector<std::string>> body;
    body.reserve(cueRows.size() + 1);
    // The header has to be the front row: setDateStr patches the date in fileArray.front().
    body.push_back(buildMvArray());
    body.insert(body.end(), cueRows.begin(), cueRows.end());
    fileArray = body;
    return body;
}

bool StateOfTheOnion::setHeaderFromRow(const HeaderRow& row) {
    if (row.size() < header::ReadableCellCount)
        return false;
    // Both refusals come before the first assignment, so a refused row cannot leave the header
    // half replaced. The range is tested on the parsed value, before it is narrowed to int.
    const auto code = text::parseInt(row[header::TcType]);
    if (!code || *code < rate::NotSet || *code > rate::Fps30)
        return false;

    prdctnInfo = row[header::Production];
    wrkPrntInfo = row[header::Workprint];
    cmpsrInfo = row[header::Composer];
    edtrInfo = row[header::Editor];
    tcType = static_cast<int>(*code);
    dateStr = row[header::Date];
    mvUrlStr = row[header::MovieUrl];
    mvSmpteStrt = row[header::MovieStartTc];
    mvStartAbsTotFrms = row[header::MovieStartFrames];
    // An unreadable pre-roll counts as 0 seconds and does not refuse the row.
    preRollSecs = text::parseInt(row[header::PreRollSecs]).value_or(0);
    mvPrgrmStrt = row[header::ProgramStartTc];
    mvPrgrmStrtAbsTotFrms = row[header::ProgramStartFrames];
    hasMovie = !mvUrlStr.empty();
    // Any other text leaves the flag as it was.
    if (row[header::TnYes].empty())
        hasTimingNotes = false;
    else if (row[header::TnYes] == tnYesText)
        hasTimingNotes = true;
    return true;
}

void StateOfTheOnion::sendQOperation(const std::string& cueId, int code) {
    // Calling an empty std::function throws, so the receiver is tested along with its flag. Both
    // receivers run before this returns.
    if (qTsksPopulated && taskReceiver())
        taskReceiver()(cueId, code);
    if (qInstPopulated && sessionReceiver())
        sessionReceiver()(cueId, code);
}

} // namespace tavrine
