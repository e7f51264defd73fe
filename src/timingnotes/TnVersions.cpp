// Numbered, named versions of a cue's timing notes: one live in the store, the others kept as records.

#include <algorithm>
#include <climits>

#include "state/SpottingNotesArrays.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreCells.h"

namespace tavrine {

using tnstore::indexIn;

namespace {

// New entries are value-initialised, so an added live version number is 0; shrinking drops entries
// from the end.
template <class T> void resizeTo(std::vector<T>& v, size_t n) {
    v.resize(n);
}

// On a match `length` receives the space's size in bytes; otherwise it keeps its old value. `at`
// must not exceed the size of `s`, or substr throws.
bool isUtf8Space(std::string_view s, size_t at, size_t& length) {
    static const char* const spaces[] = {" ",
                                         "\t",
                                         "\n",
                                         "\r",
                                         "\v",
                                         "\f",
                                         "\xC2\x85",
                                         "\xC2\xA0",
                                         "\xE1\x9A\x80",
                                         "\xE2\x80\xA8",
                                         "\xE2\x80\xA9",
                                         "\xE2\x80\xAF",
                                         "\xE2\x81\x9F",
                                         "\xE3\x80\x80"};
    for (const char* space : spaces) {
        std::string_view sp(space);
        if (s.substr(at, sp.size()) == sp) {
            length = sp.size();
            return true;
        }
    }
    // U+2000 ... U+200A
    if (s.size() >= at + 3 && s.compare(at, 2, "\xE2\x80") == 0 &&
        static_cast<unsigned char>(s[at + 2]) >= 0x80 && static_cast<unsigned char>(s[at + 2]) <= 0x8A) {
        // These spaces differ only in their third byte: U+2003, for example, is E2 80 83.
        length = 3;
        return true;
    }
    return false;
}

// Blanks and line ends at both ends, Unicode spaces included.
std::string trimmed(std::string_view s) {
    size_t begin = 0, length = 0;
    while (begin < s.size() && isUtf8Space(s, begin, length))
        begin += length;
    size_t end = s.size();
    // Tries the last one, two and three bytes as a space. The match must be exactly `back` bytes
    // long: in " x" the blank found two bytes from the end is one byte long, so the x stays. In
    // "a\xC2\xA0" the two-byte try matches and `end` drops from 3 to 1. Text of blanks alone has
    // `begin` at its end already and gives an empty string.
    for (bool more = true; more && end > begin;) {
        more = false;
        for (size_t back = 1; back <= 3 && back <= end - begin; ++back)
            if (isUtf8Space(s, end - back, length) && length == back) {
                end -= back;
                more = true;
                break;
            }
    }
    return std::string(s.substr(begin, end - begin));
}

} // namespace

// The event lists decide the length; the version arrays follow so that one cue index fits all
// four.
void TimingNotesArrays::sizeTnVersionArrays() {
    const size_t n = qsEvntsArraysArray.size();
    resizeTo(tnVersions, n);
    resizeTo(activeTnVersion, n);
    resizeTo(tnVersionNames, n);
}

bool TimingNotesArrays::hasTnVersions(int q) {
    sizeTnVersionArrays();
    // A live number of 0 marks a cue whose timing notes have never been split into versions.
    return indexIn(q, activeTnVersion.size()) && activeTnVersion[q] > 0;
}

std::vector<int> TimingNotesArrays::tnVersionNumbers(int q) {
    if (!hasTnVersions(q))
        return {};
    std::vector<int> numbers;
    for (const auto& version : tnVersions[q])
        numbers.push_back(version.number);
    // The live version is not among the stored records, so its number is added before sorting.
    // Stored 1 and 3 with 2 live give 1, 2, 3, and callers read the highest from the back.
    numbers.push_back(activeTnVersion[q]);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string TimingNotesArrays::tnVersionLabel(int n) {
    return "v." + text::integer(n);
}

std::string TimingNotesArrays::tnVersionName(int q, int n) const {
    // Being const, this cannot size the arrays first; an index beyond them falls through to the
    // plain label, such as "v.2".
    if (indexIn(q, tnVersionNames.size()))
        if (auto it = tnVersionNames[q].find(n); it != tnVersionNames[q].end() && !it->second.empty())
            return it->second;
    return tnVersionLabel(n);
}

void TimingNotesArrays::setTnVersionName(int q, int n, const std::string& name) {
    sizeTnVersionArrays();
    if (!indexIn(q, tnVersionNames.size()))
        return;
    std::string clean = trimmed(name);
    // A blank name removes the entry, which brings the numbered label back.
    if (clean.empty())
        tnVersionNames[q].erase(n);
    else
        tnVersionNames[q][n] = std::move(clean);
}

std::string TimingNotesArrays::activeTnVersionName(int q) {
    return hasTnVersions(q) ? tnVersionName(q, activeTnVersion[q]) : std::string();
}

std::string TimingNotesArrays::cueIdWithTnVersion(int q) {
    const auto& rows = sNA.spNtArray;
    const std::string cueId = indexIn(q, rows.size()) ? tnstore::cell(rows[q], cue::CueId) : thisQid;
    return hasTnVersions(q) ? cueId + " - " + tnVersionName(q, activeTnVersion[q]) : cueId;
}

// Counts on from the highest number and leaves gaps unfilled: 1 and 3 give 4, not 2.
int TimingNotesArrays::nextTnVersionNumber(int q) {
    auto numbers = tnVersionNumbers(q);
    if (numbers.empty())
        return 1;
    // A number at the top of the range leaves none to hand out; the caller adds no version.
    return numbers.back() == INT_MAX ? 0 : numbers.back() + 1;
}

std::pair<std::set<std::string>, std::set<std::string>> TimingNotesArrays::tnVersionOmittedFields(int q) {
    const std::set<std::string> item{"TN Version"};
    // The first set always holds the item; the second holds it only while the cue has no versions.
    return {item, hasTnVersions(q) ? std::set<std::string>{} : item};
}

int TimingNotesArrays::addTnVersion(int q) {
    sizeTnVersionArrays();
    if (!indexIn(q, qsEvntsArraysArray.size()))
        return 0;
    auto numbers = tnVersionNumbers(q);
    // Checked before anything is written, so a refused call leaves the cue as it was.
    if (!numbers.empty() && numbers.back() == INT_MAX)
        return 0;
    // The notes of an unversioned cue become version 1. The record below then keeps a copy as 1,
    // and the same events stay live under number 2.
    if (activeTnVersion[q] == 0)
        activeTnVersion[q] = 1;
    std::optional<TnEventRow> pickup;
    if (auto it = pickupEvents.find(q); it != pickupEvents.end())
        pickup = it->second;
    auto triplet = isTripletMeterCues.find(q);
    tnVersions[q].push_back(TnVersion{activeTnVersion[q], qsEvntsArraysArray[q], pickup,
                                      triplet != isTripletMeterCues.end() && triplet->second});
    // At this point the stored copy and the live notes share a number; the duplicate does no harm
    // because only the highest counts.
    activeTnVersion[q] = nextTnVersionNumber(q);
    return activeTnVersion[q];
}

// Copies the live fields into a record without changing the store. A bad index gives an empty
// record numbered 0.
TnVersion TimingNotesArrays::liveTnVersion(int q) const {
    if (!indexIn(q, qsEvntsArraysArray.size()) || !indexIn(q, activeTnVersion.size()))
        return {};
    TnVersion live{activeTnVersion[q], qsEvntsArraysArray[q], std::nullopt, false};
    if (auto it = pickupEvents.find(q); it != pickupEvents.end())
        live.pickup = it->second;
    if (auto it = isTripletMeterCues.find(q); it != isTripletMeterCues.end())
        live.isTriplet = it->second;
    return live;
}

// Overwrites the live notes, so the caller must already have stored them or mean to drop them. A
// missing pickup or triplet flag is erased, or the previous version's would remain on the cue.
void TimingNotesArrays::makeTnVersionLive(int q, TnVersion version) {
    if (!indexIn(q, qsEvntsArraysArray.size()) || !indexIn(q, activeTnVersion.size()))
        return;
    qsEvntsArraysArray[q] = std::move(version.events);
    if (version.pickup)
        pickupEvents[q] = std::move(*version.pickup);
    else
        pickupEvents.erase(q);
    if (version.isTriplet)
        isTripletMeterCues[q] = true;
    else
        isTripletMeterCues.erase(q);
    activeTnVersion[q] = version.number;
}

bool TimingNotesArrays::selectTnVersion(int q, int n) {
    sizeTnVersionArrays();
    if (!indexIn(q, qsEvntsArraysArray.size()) || n == activeTnVersion[q])
        return false;
    auto& stored = tnVersions[q];
    auto it = std::find_if(stored.begin(), stored.end(), [n](const TnVersion& v) { return v.number == n; });
    if (it == stored.end())
        return false;
    // The chosen record is moved out before the live notes take over its slot. With 1 and 3 stored
    // and 2 live, selecting 3 leaves 1 and 2 stored.
    TnVersion chosen = std::move(*it);
    *it = liveTnVersion(q);
    makeTnVersionLive(q, std::move(chosen));
    syncCueWithActiveTnVersion(q);
    return true;
}

bool TimingNotesArrays::deleteActiveTnVersion(int q) {
    sizeTnVersionArrays();
    if (!indexIn(q, qsEvntsArraysArray.size()) || activeTnVersion[q] == 0)
        return false;
    auto& stored = tnVersions[q];
    // The only version of a cue cannot be deleted, as nothing could take its place.
    if (stored.empty())
        return false;
    auto highest = std::max_element(stored.begin(), stored.end(), [](const TnVersion& a, const TnVersion& b) {
        return a.number < b.number;
    });
    // Moved out before the erase, which destroys the record and invalidates the iterator. With 1
    // and 2 stored and 3 live, 2 becomes live and 1 stays stored.
    TnVersion promoted = std::move(*highest);
    stored.erase(highest);
    // Read now because the next call overwrites the live number.
    const int oldLive = activeTnVersion[q];
    makeTnVersionLive(q, std::move(promoted));
    // The deleted number can be handed out again by a later add, which must not inherit the old
    // name.
    tnVersionNames[q].erase(oldLive);
    // Before the cue row follows the new live version: that can re-sort the cue list and move the cue
    // away from q.
    resetTnVersionsIfEmpty(q);
    syncCueWithActiveTnVersion(q);
    return true;
}

} // namespace tavrine
