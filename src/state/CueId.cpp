/*
 * Takes cue IDs apart into reel, separator, number and suffix, checks their form and writes
 * renumbered IDs back into the cue list. `parse` changes no state, while the readers built on
 * `splitQId` overwrite `tcFrmt.idSeperater` even when they just look at an ID, so that field
 * belongs to the last well-formed ID read. `giveMeQNum` can also set the padding that `qNumText`
 * later applies to rewritten and proposed IDs. `setFirstIdForm` has to run before
 * `reelMatchesFirstQ`, which compares against the form stored there.
 */
#include "state/CueId.h"

#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "state/CueIdChars.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

namespace tavrine::cueid {

namespace detail {

// An "M" wins even behind an earlier "m": "1m2M05" gives reel "1m2" and number part "05". The
// number part ends at a second separator, so "1M05M2" also gives "05".
ParsedId parse(const std::string& id) {
    ParsedId p;
    for (const char* sep : {"M", "m"}) {
        size_t first = id.find(sep);
        if (first == std::string::npos)
            continue;
        p.wellFormed = true;
        p.separator = sep;
        p.reel = id.substr(0, first);
        size_t second = id.find(sep, first + 1);
        p.numberPart =
            id.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        break;
    }
    return p;
}

const std::string& idAt(size_t row) {
    return cueCell(sNA.spNtArray[row], cue::CueId);
}

int64_t atfAt(size_t row) {
    return cueRowMxIn(sNA.spNtArray[row]);
}

size_t rowCount() {
    return sNA.spNtArray.size();
}

size_t firstRowAtOrAfter(int64_t atf) {
    size_t n = rowCount();
    for (size_t r = 0; r < n; ++r)
        if (atfAt(r) >= atf)
            return r;
    return n;
}

void rewriteId(size_t row, const std::string& reel, int number) {
    CueRow& cells = sNA.spNtArray[row];
    // A short row is widened first because its ID cell is indexed directly below.
    if (cells.size() < cue::CellCount)
        cells.resize(cue::CellCount);
    ParsedId own = parse(cells[cue::CueId]);
    tcFrmt.idSeperater = own.separator;
    // The old suffix is read before the assignment replaces the text: with reel "2" and number 7,
    // "1M05A" becomes "2M07A" while leading zeros are on, else "2M7A".
    cells[cue::CueId] = reel + own.separator + qNumText(number) + giveMeQLetter(cells[cue::CueId]);
}

} // namespace detail

using namespace detail;

namespace {
// The leading digits of a number part as the rules read it: its first two characters, without a last
// one that is not numeric.
std::vector<std::string> leadingPart(const std::string& numberPart) {
    // "12A" gives "1" and "2", "5A" gives "5". "A5" stays whole, since only the last character is
    // tested, and `readNumber` then refuses it.
    std::vector<std::string> chars = characters(numberPart);
    if (chars.size() > 2)
        chars.resize(2);
    if (!chars.empty() && !isNumericChar(chars.back()))
        chars.pop_back();
    return chars;
}

std::optional<int> readNumber(const std::vector<std::string>& chars) {
    std::string digits;
    for (const auto& c : chars) {
        if (c.size() != 1 || c[0] < '0' || c[0] > '9')
            return std::nullopt; // other scripts' digits are numeric but not a readable cue number
        digits += c;
    }
    if (digits.empty())
        return std::nullopt;
    // `leadingPart` passes on at most two characters, so the value is 0 to 99 and fits an int.
    return static_cast<int>(*text::parseInt(digits));
}

} // namespace

void qIdFrmtAlert() {
    AlertPresenter::current().runAlert(
        {"Either there's no CueID for the first cue, or the Cue ID format is wrong.",
         "Check out the documentation regarding cue ID formatting.",
         {}});
}

Alert oddQIdQuestion() {
    Alert question{
        "The Cue ID might not make sense, or if for the first cue, does not include a reel number.",
        "Would you like to enter it anyway, or try entering a different Cue ID?",
        {"Enter Anyway", "Try Different ID"}};
    question.cancelButton = 1;
    return question;
}

bool oddQIdAlert() {
    return AlertPresenter::current().runAlert(oddQIdQuestion()) != 0;
}

std::vector<std::string> splitQId(const std::string& id) {
    ParsedId p = parse(id);
    // A malformed ID returns before the separator is recorded, so `tcFrmt.idSeperater` keeps its
    // earlier value.
    if (!p.wellFormed)
        return {};
    tcFrmt.idSeperater = p.separator;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = id.find(p.separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(id.substr(start, at - start));
    // The rest after the last separator is added even when empty, so a well-formed ID yields at
    // least two pieces: "1M" gives "1" and "".
    pieces.push_back(id.substr(start));
    return pieces;
}

std::string giveMeReel(const std::string& id) {
    auto pieces = splitQId(id);
    return pieces.empty() ? std::string() : pieces[0];
}

std::optional<int> giveMeQNum(const std::string& id) {
    auto pieces = splitQId(id);
    if (pieces.size() < 2)
        return std::nullopt;
    std::vector<std::string> chars = leadingPart(pieces[1]);
    std::optional<int> number = readNumber(chars);
    // "05" turns the padding on, "5" and "10" turn it off. Without the condition, reading a single
    // "5" later would change how the whole list is numbered.
    if (number && (sNA.spNtArray.empty() || sOTO.fileOpening))
        tcFrmt.leadingZeros = chars.size() == 2 && chars[0] == "0";
    return number;
}

std::string giveMeQLetter(const std::string& id) {
    auto pieces = splitQId(id);
    if (pieces.size() < 2)
        return {};
    std::vector<std::string> chars = characters(pieces[1]);
    if (chars.size() < 2)
        return {};
    // The suffix starts behind one or two leading digits: "5A" and "05A" both give "A".
    size_t from = isNumericChar(chars[1]) ? 2 : 1;
    std::string letter;
    for (size_t i = from; i < chars.size(); ++i)
        letter += chars[i];
    return letter;
}

std::string qNumText(int number) {
    return tcFrmt.leadingZeros ? text::zeroPadded(number, 2) : text::integer(number);
}

void setFirstIdForm(const std::string& firstId) {
    tcFrmt.firstIdArr = splitQId(firstId);
    tcFrmt.firstIdSeperater = parse(firstId).separator;
    tcFrmt.firstReel = giveMeReel(firstId);
}

bool reelMatchesFirstQ(const std::string& id) {
    // Needed before the separator comparisons below, which would otherwise test the separator of
    // an earlier ID.
    if (!parse(id).wellFormed)
        return false;
    std::string reel = giveMeReel(id);
    const std::string& first = tcFrmt.firstReel;
    if (reel.empty() && first.empty())
        return tcFrmt.idSeperater == tcFrmt.firstIdSeperater;
    if (reel.empty() || first.empty() || tcFrmt.idSeperater != tcFrmt.firstIdSeperater)
        return false;
    // The reel may differ from the first cue's: after "1M01", "12M03" passes and "1AM03" fails.
    // With at most two characters, testing both ends covers the whole reel.
    std::vector<std::string> chars = characters(reel);
    return chars.size() <= 2 && isNumericChar(chars.front()) && isNumericChar(chars.back());
}

bool qNumFrmtOk(const std::string& id) {
    auto pieces = splitQId(id);
    if (pieces.size() < 2)
        return false;
    std::vector<std::string> c = characters(pieces[1]);
    if (c.empty() || c.size() >= 8 || !isNumericChar(c[0]))
        return false;
    if (c.size() == 1)
        return true;
    if (c.size() == 2)
        return isNumericChar(c[1]) || isLetterChar(c[1]);
    // From three to seven characters, a third digit in a row is refused: "123" fails, "12A" and
    // "1AB" pass.
    return !isNumericChar(c[1]) || !isNumericChar(c[2]);
}

} // namespace tavrine::cueid
