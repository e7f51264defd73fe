// The cue ID checks that look at the cue's neighbours in the list, the proposal of a new cue's ID and
// the check of a typed ID field.

#include "platform/TextNumbers.h"
#include "state/CueId.h"
#include "state/SpottingNotesArrays.h"
#include "state/TcFormatting.h"

namespace tavrine::cueid {

using namespace detail;

namespace {
struct Neighbour {
    bool exists = false;
    std::optional<int> number;
    std::optional<int64_t> reel; // empty reel reads as 0; unreadable as none
    int64_t atf = 0;
};

Neighbour neighbourAt(size_t row) {
    const std::string& id = idAt(row);
    std::string reel = giveMeReel(id);
    return {true, giveMeQNum(id), reel.empty() ? std::optional<int64_t>(0) : text::parseInt(reel),
            atfAt(row)};
}

// Whether the ID is in the same reel as a neighbour, as the rules compare reels: an ID without a reel
// belongs with every neighbour.
bool sameReel(const std::string& reel, int64_t reelNum, const Neighbour& other) {
    return reel.empty() || (other.reel && *other.reel == reelNum);
}

constexpr size_t kNoRow = static_cast<size_t>(-1);

bool anotherCueCarries(const std::string& id, size_t self, size_t following) {
    for (size_t r = 0; r < rowCount(); ++r)
        if (r != self && r != following && idAt(r) == id)
            return true;
    return false;
}
} // namespace

bool qIdFitsNeighbours(const std::string& id, int64_t atf, bool isNew, size_t editedRow) {
    size_t n = rowCount();
    std::optional<int> q = giveMeQNum(id);
    if (!q || (!isNew && editedRow >= n))
        return false;
    std::string reel = giveMeReel(id);
    int64_t reelNum = text::parseInt(reel).value_or(0);

    size_t row = isNew ? (n > 0 && atf < atfAt(n - 1) ? firstRowAtOrAfter(atf) : n) : editedRow;
    size_t self = isNew ? kNoRow : row;
    size_t following = kNoRow;
    if (isNew ? row < n : row + 1 < n)
        following = isNew ? row : row + 1;

    if (anotherCueCarries(id, self, following))
        return false;

    Neighbour prev = row >= 1 ? neighbourAt(row - 1) : Neighbour{};
    Neighbour next = following != kNoRow ? neighbourAt(following) : Neighbour{};
    // Between two cues the numbers are compared only while the cue stays between them.
    bool between = !(prev.exists && next.exists) || (prev.atf <= atf && atf <= next.atf);

    if (between && prev.number && sameReel(reel, reelNum, prev) && *q < *prev.number)
        return false;
    if (between && next.number && sameReel(reel, reelNum, next) && *next.number < *q)
        return false;
    // A first cue with nothing after it sets the reel form: it must carry a reel above 0.
    if (row == 0 && !next.exists && (reel.empty() || reelNum == 0) && 0 < *q)
        return false;
    return true;
}

std::string giveMeNewQId(int64_t atf, bool /*isNew*/) {
    size_t n = rowCount();
    if (n == 0)
        return {};
    // The cue the new one numbers on from: the last one before it.
    std::optional<size_t> base;
    if (atfAt(n - 1) < atf)
        base = n - 1;
    else
        for (size_t r = 0; r < n && atfAt(r) < atf; ++r)
            base = r;
    // Step back over IDs a file may hold that carry no readable number.
    while (base && !giveMeQNum(idAt(*base)))
        base = *base == 0 ? std::nullopt : std::optional<size_t>(*base - 1);

    ParsedId from = parse(idAt(base.value_or(0)));
    std::string separator = from.wellFormed                   ? from.separator
                            : tcFrmt.firstIdSeperater.empty() ? std::string("M")
                                                              : tcFrmt.firstIdSeperater;
    int k = base ? *giveMeQNum(idAt(*base)) + 1 : 1;
    tcFrmt.idSeperater = separator;
    return from.reel + separator + qNumText(k);
}

bool checkQIdField(const std::string& id, QIdField field) {
    bool ok = false;
    bool hasSeparator = parse(id).wellFormed;
    if (field == QIdField::CueInfo && sNA.spNtArray.empty()) {
        ok = hasSeparator;
        if (ok)
            setFirstIdForm(id);
    } else if (id.empty()) {
        ok = true;
    } else {
        bool formOk = field == QIdField::CueInfo ? hasSeparator
                                                 : hasSeparator && !tcFrmt.idSeperater.empty() &&
                                                       id.find(tcFrmt.idSeperater) != std::string::npos;
        ok = formOk && reelMatchesFirstQ(id) && qNumFrmtOk(id);
    }
    if (!ok)
        qIdFrmtAlert();
    return ok;
}

} // namespace tavrine::cueid
