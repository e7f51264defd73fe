// The note-item catalogue of CsvArray: reading the item block of a note, and adding, deleting, moving
// and setting items across every cue's note.

#include "exports/CsvArray.h"

#include <algorithm>

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "state/CueRow.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingnotes/TimingNotesArrays.h"
#include "timingnotes/TnStoreServices.h"

namespace tavrine {

// Keeps note items inside the note text itself: one line per item (label, separator, value) ended
// by "\r", then the divider, then the free note. Edits usually take a note apart with partsOf,
// change its lines and write the whole text back. The first cue's note decides which labels exist
// and in what order; deleting and moving then find the item in each note by its label.
// sOTO.hasNoteItems decides whether a divider counts at all, so the order in which it and the
// notes change matters. Adding, deleting and moving finish by sorting the cue list; setting a
// value does not.
const std::string CsvArray::itemSprtr = "\u2192 ";
const std::string CsvArray::noteDvdr = "***";

namespace {

// The arrow without the separator's space. Names are refused for the bare arrow, values only for
// the arrow followed by a space.
const std::string kArrow = "\u2192";

// A note taken apart. `afterDivider` is the text after the first divider exactly as stored; `freeNote`
// is the same without the one "\r" that separates it from the divider.
struct NoteParts {
    std::vector<std::string> lines;
    bool divided = false;
    std::string afterDivider;
    std::string freeNote;
};

// With note items in use, "Key→ C\rTempo→ 90\r***\rsoft" gives the lines "Key→ C" and "Tempo→ 90",
// the afterDivider "\rsoft" and the freeNote "soft". The first "***" divides; later ones belong to
// the free note. An undivided note has no lines, and its afterDivider stays empty.
NoteParts partsOf(const std::string& note) {
    NoteParts p;
    const size_t divider = note.find(CsvArray::noteDvdr);
    // Without note items in the document a note is free text through and through, "***" or not.
    if (!sOTO.hasNoteItems || divider == std::string::npos) {
        p.freeNote = note;
        return p;
    }
    p.divided = true;
    const std::string block = note.substr(0, divider);
    size_t start = 0;
    for (size_t at; (at = block.find('\r', start)) != std::string::npos; start = at + 1)
        p.lines.push_back(block.substr(start, at - start));
    // A last line without its "\r" still counts as an item, while a block that ends in "\r" gets
    // no empty line at its end.
    if (start < block.size())
        p.lines.push_back(block.substr(start));
    p.afterDivider = note.substr(divider + CsvArray::noteDvdr.size());
    p.freeNote =
        !p.afterDivider.empty() && p.afterDivider[0] == '\r' ? p.afterDivider.substr(1) : p.afterDivider;
    return p;
}

// A line without the separator is label from end to end, because substr with npos takes the whole
// line.
std::string labelOf(const std::string& line) {
    return line.substr(0, line.find(CsvArray::itemSprtr));
}

// Splits at the first separator, so a further one stays part of the value; without a separator the
// value is empty.
std::string valueOf(const std::string& line) {
    const size_t at = line.find(CsvArray::itemSprtr);
    return at == std::string::npos ? std::string() : line.substr(at + CsvArray::itemSprtr.size());
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\r";
    return out;
}

// The item block, the divider and the free note; `alwaysBreak` keeps the "\r" after the divider also
// when the free note is empty (the form a deletion leaves).
std::string composed(const std::vector<std::string>& lines, const std::string& freeNote, bool alwaysBreak) {
    std::string out = joinedLines(lines) + CsvArray::noteDvdr;
    // The line "Key→ C" with an empty free note becomes "Key→ C\r***", or "Key→ C\r***\r" with
    // alwaysBreak. partsOf reads the same lines and free note from both.
    if (alwaysBreak || !freeNote.empty())
        out += "\r" + freeNote;
    return out;
}

// The comparison is exact, case included, and the first of several equal labels wins.
std::optional<size_t> indexOfLabel(const std::vector<std::string>& lines, const std::string& label) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (labelOf(lines[i]) == label)
            return i;
    return std::nullopt;
}

// Null when the cue does not exist or its row is too short to hold a note, so the result must be
// tested. The pointer leads into spNtArray and must not be kept across a sort or a change in the
// number of rows.
std::string* noteCell(size_t q) {
    auto& rows = sNA.spNtArray;
    return q < rows.size() && rows[q].size() > cue::Note ? &rows[q][cue::Note] : nullptr;
}

// Case folding for name comparisons: ASCII, Latin-1, Greek and Cyrillic capitals to small letters.
std::u16string folded(const std::string& utf8) {
    std::u16string s = AttributedString::toUtf16(utf8);
    for (char16_t& c : s) {
        // These capitals lie 0x20 below their small letters, as U+00C0 does below U+00E0. The
        // multiplication sign U+00D7 and the unassigned U+03A2 lie inside the ranges and are left
        // alone. Cyrillic U+0400 to U+040F needs 0x50 instead: U+0401 becomes U+0451.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<char16_t>(c + 0x20);
        else if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
            c = static_cast<char16_t>(c + 0x20);
        else if (c >= 0x400 && c <= 0x40F)
            c = static_cast<char16_t>(c + 0x50);
    }
    return s;
}

bool holdsLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

void storeCueList() {
    sNA.sortSpNtArray(sNA.spNtArray);
}

} // namespace

std::vector<std::string> CsvArray::noteItemLines(const std::string& note) const {
    return partsOf(note).lines;
}

// Replaces noteHdrArray and noteItemCount together from this one note, so the two agree, and hands
// the full lines back to the caller.
std::vector<std::string> CsvArray::loadNoteHdrs(const std::string& note) {
    const std::vector<std::string> lines = noteItemLines(note);
    noteHdrArray.clear();
    for (const auto& line : lines)
        noteHdrArray.push_back(labelOf(line));
    noteItemCount = static_cast<int>(lines.size());
    return lines;
}

std::vector<std::string> CsvArray::giveMeNoteHdrs() const {
    const std::string* first = noteCell(0);
    // Without cues there is no note to read, so the labels last kept in noteHdrArray answer. Once
    // a cue exists its note decides, even if it holds no item and the result is empty.
    if (sNA.spNtArray.empty())
        return noteHdrArray;
    std::vector<std::string> labels;
    for (const auto& line : noteItemLines(first ? *first : std::string()))
        labels.push_back(labelOf(line));
    return labels;
}

std::string CsvArray::blankNoteItems(const std::vector<std::string>& labels) {
    std::string out;
    for (const auto& label : labels)
        out += label + itemSprtr + "\r";
    return out;
}

std::optional<std::string> CsvArray::noteItemNameError(const std::string& name) const {
    if (name.empty())
        return "Enter a name for the note item.";
    if (name.find(kArrow) != std::string::npos || name.find(noteDvdr) != std::string::npos ||
        holdsLineBreak(name))
        return "Note item names can't contain \"\u2192\", \"***\" or line breaks.";
    // Names are compared folded, so "KEY" collides with "key". The reserved name is tested before
    // the existing labels, so it gets its own message also when the document already has that
    // item.
    const std::u16string key = folded(name);
    if (key == folded(tnVersionItemName))
        return "\"" + tnVersionItemName + "\" is reserved. Use Add TN Versions instead.";
    for (const auto& label : giveMeNoteHdrs())
        if (folded(label) == key)
            return "There's already a note item named \"" + name + "\".";
    return std::nullopt;
}

std::optional<std::string> CsvArray::noteItemValueError(const std::string& value) {
    // The stored note has no escape: these would end the item, the block or the line early.
    if (value.find(itemSprtr) != std::string::npos || value.find(noteDvdr) != std::string::npos ||
        holdsLineBreak(value))
        return "Note item values can't contain \"\u2192 \", \"***\" or line breaks.";
    return std::nullopt;
}

bool CsvArray::hasTnVersionItem() const {
    // The first cue answers for the whole document; with no cue the answer is false.
    const std::string* first = noteCell(0);
    if (!first)
        return false;
    return indexOfLabel(noteItemLines(*first), tnVersionItemName).has_value();
}

// True means that the stored note has changed. False covers a missing cue, a refused value, a note
// without this label and a value that is already there. An item is never created here.
bool CsvArray::setNoteItemValue(int q, const std::string& label, const std::string& value) {
    std::string* note = q >= 0 ? noteCell(static_cast<size_t>(q)) : nullptr;
    if (!note || noteItemValueError(value))
        return false;
    NoteParts p = partsOf(*note);
    const auto at = p.divided ? indexOfLabel(p.lines, label) : std::nullopt;
    if (!at)
        return false;
    const std::string line = label + itemSprtr + value;
    // An unchanged line is reported as no change, which keeps syncTnVersionItem from posting an
    // update for nothing.
    if (line == p.lines[*at])
        return false;
    p.lines[*at] = line;
    *note = composed(p.lines, p.freeNote, false);
    return true;
}

bool CsvArray::syncTnVersionItem(int q) {
    if (!hasTnVersionItem())
        return false;
    const bool changed = setNoteItemValue(q, tnVersionItemName, tNA.activeTnVersionName(q));
    // The Super Cue List observes updateScl and rebuilds itself if it is visible, so the
    // notification is posted only after a real change.
    if (changed)
        MainQueue::main().post([] { NotificationCenter::defaultCenter().post(notification::updateScl); });
    return changed;
}

// Starts from the first cue's labels, so noteHdrArray is current before the name joins it, and
// brings count and blank block up to date before the notes are touched. The name is not checked
// here; noteItemNameError does that and has to be asked beforehand.
void CsvArray::addNoteItemName(const std::string& name) {
    if (const std::string* first = noteCell(0))
        loadNoteHdrs(*first);
    noteHdrArray.push_back(name);
    noteItemCount = static_cast<int>(noteHdrArray.size());
    cmpltNoteHdrStr = blankNoteItems(noteHdrArray);
    // Set after loadNoteHdrs has run: while there are no items a typed "***" is plain text, and an
    // earlier flag would turn the text before it into labels. It must be set before
    // addItemToAllNotes, where partsOf would otherwise see no lines in any note.
    sOTO.hasNoteItems = true;
    addItemToAllNotes(name + itemSprtr);
}

void CsvArray::addItemToAllNotes(const std::string& line) {
    for (size_t q = 0; q < sNA.spNtArray.size(); ++q) {
        std::string* note = noteCell(q);
        if (!note)
            continue;
        // partsOf is avoided here because the flag is already set and would make a "***" in the
        // old text the divider. Adding "Key" turns "soft" into "Key→ \r***\rsoft".
        if (noteItemCount == 1) {
            // The first item: whatever the note held becomes its free note, untouched.
            *note = cmpltNoteHdrStr + noteDvdr + "\r" + *note;
            continue;
        }
        NoteParts p = partsOf(*note);
        p.lines.push_back(line);
        *note = composed(p.lines, p.freeNote, false);
    }
    storeCueList();
}

// Fills two shapes from the same lines. allNoteItemsArray is one flat list over all cues, each
// line cut at every separator; cueItems_ holds label and value pairs per cue, cut at the first.
// "Key→ C→ D" gives the pieces "Key", "C", "D" but the pair "Key" and "C→ D".
void CsvArray::loadAllNoteItems() {
    allNoteItemsArray.clear();
    cueItems_.clear();
    for (size_t q = 0; q < sNA.spNtArray.size(); ++q) {
        const std::string* note = noteCell(q);
        std::vector<std::pair<std::string, std::string>> items;
        for (const auto& line : noteItemLines(note ? *note : std::string())) {
            std::vector<std::string> pieces;
            size_t start = 0;
            for (size_t at; (at = line.find(itemSprtr, start)) != std::string::npos;
                 start = at + itemSprtr.size())
                pieces.push_back(line.substr(start, at - start));
            pieces.push_back(line.substr(start));
            allNoteItemsArray.push_back(std::move(pieces));
            items.emplace_back(labelOf(line), valueOf(line));
        }
        // Added for a cue without items as well, so an index into cueItems_ is the cue's row.
        cueItems_.push_back(std::move(items));
    }
}

// No value means that the cue lacks the item; an item that is there but blank gives an empty
// string.
std::optional<std::string> CsvArray::noteItemValue(size_t q, const std::string& label) const {
    const std::string* note = noteCell(q);
    if (!note)
        return std::nullopt;
    const auto lines = noteItemLines(*note);
    const auto at = indexOfLabel(lines, label);
    return at ? std::optional<std::string>(valueOf(lines[*at])) : std::nullopt;
}

void CsvArray::deleteNoteItem(int position) {
    // The labels are copies, so the chosen one stays valid while the notes it came from are
    // rewritten.
    const std::vector<std::string> labels = giveMeNoteHdrs();
    if (position < 0 || static_cast<size_t>(position) >= labels.size() || sNA.spNtArray.empty())
        return;
    const std::string& label = labels[static_cast<size_t>(position)];
    bool emptied = false, linesLeft = false;
    for (size_t q = 0; q < sNA.spNtArray.size(); ++q) {
        std::string* note = noteCell(q);
        // A row without a note cell gets empty parts, finds no label and is skipped below, so the
        // pointer is not null where the note is written.
        NoteParts p = note ? partsOf(*note) : NoteParts{};
        const auto at = indexOfLabel(p.lines, label);
        if (!at) {
            linesLeft = linesLeft || !p.lines.empty();
            continue;
        }
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*at));
        noteItemCount = static_cast<int>(p.lines.size());
        // Losing its last item turns "Key→ C\r***\rsoft" back into "soft", without a divider. If
        // "Tempo→ 90" remains, the note becomes "Tempo→ 90\r***\rsoft".
        emptied = emptied || p.lines.empty();
        linesLeft = linesLeft || !p.lines.empty();
        *note = p.lines.empty() ? p.freeNote : composed(p.lines, p.freeNote, true);
    }
    // Only once no note carries an item does the document stop having items: read before that, a
    // note still holding items would be taken for free text.
    if (emptied && !linesLeft) {
        sOTO.hasNoteItems = false;
        sOTO.sclHasOpnd = false;
    }
    storeCueList();
}

bool CsvArray::canMoveNoteItem(int from, int to) const {
    const std::vector<std::string> labels = giveMeNoteHdrs();
    // Positions are measured against the first cue's labels; moveNoteItem tests the length of each
    // other note itself.
    const auto inRange = [&](int p) { return p >= 0 && static_cast<size_t>(p) < labels.size(); };
    return from != to && !sNA.spNtArray.empty() && inRange(from) && inRange(to);
}

bool CsvArray::moveNoteItem(int from, int to) {
    // The window registers its undo step only for a move this check allows, so the two never differ.
    if (!canMoveNoteItem(from, to))
        return false;
    const std::vector<std::string> labels = giveMeNoteHdrs();
    const std::string& label = labels[static_cast<size_t>(from)];
    for (size_t q = 0; q < sNA.spNtArray.size(); ++q) {
        std::string* note = noteCell(q);
        NoteParts p = note ? partsOf(*note) : NoteParts{};
        const auto at = indexOfLabel(p.lines, label);
        // A note without the item, or with too few lines to have the target position, stays as it
        // is while the others change.
        if (!p.divided || !at || static_cast<size_t>(to) >= p.lines.size())
            continue;
        // The target is the item's position after the move. Moving A from 0 to 2 in A, B, C first
        // leaves B, C, and inserting at 2, now the end, gives B, C, A. The text after the divider
        // goes back exactly as it was stored.
        std::string line = std::move(p.lines[*at]);
        p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*at));
        p.lines.insert(p.lines.begin() + to, std::move(line));
        *note = joinedLines(p.lines) + noteDvdr + p.afterDivider;
    }
    storeCueList();
    return true;
}

namespace {
// Passes calls that arrive through the TnStoreServices interface on to the shared csvA.
class CsvArrayTnServices : public TnStoreServices {
public:
    bool syncTnVersionItem(int q) override { return csvA.syncTnVersionItem(q); }
};
} // namespace

void installCsvArrayServices() {
    // Static, so the pointer handed over stays valid after this function returns; a second call
    // installs the same object.
    static CsvArrayTnServices services;
    setTnStoreServices(&services);
}

} // namespace tavrine
