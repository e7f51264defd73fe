#pragma once
// The document's note-item names as the cue entry form and the add-note-item sheet need them: the
// labels of a note's item lines, empty items for a list of labels, the check of a new name, and adding
// a name to every cue's note. The Super Cue List's note-item catalogue keeps the same rules.

#include <optional>
#include <string>
#include <vector>

namespace tavrine::noteitems {

// The labels of `note`'s item lines, in order (none for a note without "***").
std::vector<std::string> labelsOf(const std::string& note);
// For each label: the label, "→ " and "\r", joined.
std::string blankNoteItems(const std::vector<std::string>& labels);
// The labels of the first cue's note when the document has cues, else none.
std::vector<std::string> currentNames();
// The refusal text for a proposed (trimmed) name, or none when it may be used.
std::optional<std::string> noteItemNameError(const std::string& name);
// Appends an empty item named `name` to the item block of every cue's note (the first item turns each
// note into the free note behind it), marks the document as having note items and re-sorts the list.
void addNoteItemName(const std::string& name);
// The add-note-item sheet's Add: trims the typed name, and either returns the refusal text (nothing
// changed) or registers the undo step "Add Note Item", adds the name and has the Super Cue List reload.
std::optional<std::string> addItemBttn(const std::string& typed);

} // namespace tavrine::noteitems
