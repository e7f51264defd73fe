#include "spotting/NoteItemNames.h"

#include "platform/NotificationCenter.h"
#include "state/NoteText.h"
#include "state/NotificationNames.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <algorithm>
#include <cctype>

namespace tavrine::noteitems {

namespace {

using F = NoteItemTextFormatter;

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

std::vector<std::string> labelsOf(const std::string& note) {
    std::vector<std::string> labels;
    const size_t divider = note.find(F::noteDvdr);
    if (divider == std::string::npos)
        return labels;
    std::string_view items = std::string_view(note).substr(0, divider);
    while (!items.empty()) {
        const size_t end = items.find(F::itemLineEnd);
        const std::string_view line = items.substr(0, end);
        labels.emplace_back(line.substr(0, line.find(F::itemSprtr)));
        if (end == std::string_view::npos)
            break;
        items.remove_prefix(end + 1);
    }
    return labels;
}

std::string blankNoteItems(const std::vector<std::string>& labels) {
    std::string out;
    for (const auto& label : labels)
        out += label + F::itemSprtr + F::itemLineEnd;
    return out;
}

std::vector<std::string> currentNames() {
    if (sNA.spNtArray.empty())
        return {};
    return labelsOf(cueCell(sNA.spNtArray.front(), cue::Note));
}

std::optional<std::string> noteItemNameError(const std::string& name) {
    if (name.empty())
        return "Enter a name for the note item.";
    if (name.find("\u2192") != std::string::npos || name.find(F::noteDvdr) != std::string::npos ||
        name.find_first_of("\r\n") != std::string::npos)
        return "Note item names can\u2019t contain \u201C\u2192\u201D, \u201C***\u201D or line breaks.";
    if (lowered(name) == "tn version")
        return "\u201CTN Version\u201D is reserved. Use Add TN Versions instead.";
    for (const auto& existing : currentNames())
        if (lowered(existing) == lowered(name))
            return "There\u2019s already a note item named \u201C" + name + "\u201D.";
    return std::nullopt;
}

void addNoteItemName(const std::string& name) {
    const std::vector<std::string> before = currentNames();
    sOTO.hasNoteItems = true;
    const std::string item = blankNoteItems({name});
    std::vector<CueRow> rows = sNA.spNtArray;
    for (auto& row : rows) {
        if (row.size() <= cue::Note)
            row.resize(cue::CellCount);
        std::string& note = row[cue::Note];
        const size_t divider = note.find(F::noteDvdr);
        if (before.empty() || divider == std::string::npos) {
            // The first item: the former note (all of it) becomes the free note.
            std::string freeNote = note;
            note = item + F::noteDvdr + F::itemLineEnd + freeNote;
            continue;
        }
        std::string block = note.substr(0, divider);
        if (!block.empty() && block.back() != F::itemLineEnd)
            block += F::itemLineEnd;
        std::string freeNote = note.substr(divider + F::noteDvdr.size());
        if (!freeNote.empty() && freeNote.front() == F::itemLineEnd)
            freeNote.erase(0, 1);
        note = block + item + F::noteDvdr + F::itemLineEnd + freeNote;
    }
    sNA.sortSpNtArray(std::move(rows));
}

std::optional<std::string> addItemBttn(const std::string& typed) {
    const char* space = " \t\r\n\v\f";
    const size_t first = typed.find_first_not_of(space);
    const std::string name = first == std::string::npos
                                 ? std::string()
                                 : typed.substr(first, typed.find_last_not_of(space) - first + 1);
    if (auto error = noteItemNameError(name))
        return error;
    sOTO.undoRedoType = "Add Note Item";
    auto& center = NotificationCenter::defaultCenter();
    center.post(notification::regUndo);
    addNoteItemName(name);
    center.post(notification::updateScl);
    return std::nullopt;
}

} // namespace tavrine::noteitems
