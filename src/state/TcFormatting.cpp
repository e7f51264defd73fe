/*
 * Splits timecode texts into numbers and builds them from numbers. Reading takes the frame-rate
 * code as an argument or assumes drop-frame, while frmtTcStr reads the code from sOTO, so
 * sOTO.tcType must be right before a text is built. Malformed input raises no error: it shows as a
 * result with too few fields.
 */
#include "state/TcFormatting.h"

#include "platform/TextNumbers.h"
#include "state/FrameRate.h"
#include "state/StateOfTheOnion.h"

namespace tavrine {

namespace {

// Empty pieces are kept, so "01::02" gives three pieces and an empty text gives one. The pieces
// are views into the text, which must outlive them.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The values of the pieces that read as optionally signed integers, in text order.
std::vector<int64_t> convertible(const std::vector<std::string_view>& pieces) {
    std::vector<int64_t> values;
    for (auto piece : pieces)
        if (auto value = text::parseInt(piece))
            values.push_back(*value);
    return values;
}

// "%02d": timecode fields are nearly always 0-99, which need no printf.
std::string twoDigits(int64_t value) {
    if (value < 0 || value > 99)
        return text::zeroPadded(value, 2);
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace

std::string TcFormatting::toDfTcStr(std::string_view text) const {
    std::string out(text);
    // A text needs at least nine bytes to have one at index 8, the separator's place.
    if (out.size() <= tctext::FrameSeparator)
        return out;
    // Only a plain ASCII prefix has its separator at a fixed byte; anything else is not a timecode.
    for (size_t i = 0; i <= tctext::FrameSeparator; ++i)
        if (static_cast<unsigned char>(out[i]) >= 0x80)
            return out;
    out[tctext::FrameSeparator] = ';';
    return out;
}

std::vector<int64_t> TcFormatting::splitTc(std::string_view text, int tcCode) const {
    if (tcCode == rate::Fps2997Df)
        return splitDfTc(text);
    // Only ":" separates here: "00:01:00;02" leaves the piece "00;02", which is not a number and
    // is dropped, so two fields come back instead of four.
    return convertible(splitAt(text, ':'));
}

std::vector<int64_t> TcFormatting::splitDfTc(std::string_view text) const {
    const auto pieces = splitAt(text, ':');
    if (pieces.size() < 3)
        return {};
    const auto hours = text::parseInt(pieces[0]);
    const auto minutes = text::parseInt(pieces[1]);
    // The third piece must hold both seconds and frames: "00:01:00;02" gives 0, 1, 0, 2, while
    // "00:01:00:02" leaves only "00" here and the result is empty.
    const auto secondsAndFrames = convertible(splitAt(pieces[2], ';'));
    if (!hours || !minutes || secondsAndFrames.size() < 2)
        return {};
    return {*hours, *minutes, secondsAndFrames[0], secondsAndFrames[1]};
}

std::string TcFormatting::frmtTcStr(int64_t hours, int64_t minutes, int64_t seconds, int64_t frames) {
    frmtH = twoDigits(hours);
    frmtM = twoDigits(minutes);
    frmtS = twoDigits(seconds);
    frmtF = twoDigits(frames);
    sSprtrF.assign(1, sOTO.tcType == rate::Fps2997Df ? ';' : ':');
    std::string out;
    // The 3 is for the separators.
    out.reserve(frmtH.size() + frmtM.size() + frmtS.size() + frmtF.size() + 3);
    out.append(frmtH).append(1, ':').append(frmtM).append(1, ':').append(frmtS).append(sSprtrF).append(frmtF);
    return out;
}

} // namespace tavrine
