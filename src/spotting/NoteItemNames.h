#pragma once
// The add-note-item sheet's Add. The names and their rules are the note-item catalogue's (csvA); this is
// only the sheet's step around them: trimming what was typed and making the change one undo step.

#include <optional>
#include <string>

namespace tavrine::noteitems {

// Trims the typed name, and either returns the refusal text (nothing changed) or registers the undo
// step "Add Note Item", adds the name to every cue's note and has the Super Cue List reload.
std::optional<std::string> addItemBttn(const std::string& typed);

} // namespace tavrine::noteitems
