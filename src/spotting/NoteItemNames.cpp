/*
 * Puts a typed note item name through the catalogue's check and, once it is accepted, makes the
 * change between an undo notice and a list reload.
 */
#include "spotting/NoteItemNames.h"

#include "exports/CsvArray.h"
#include "platform/NotificationCenter.h"
#include "platform/TextNumbers.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine::noteitems {

std::optional<std::string> addItemBttn(const std::string& typed) {
    const std::string name(text::trimmed(typed, " \t\r\n\v\f"));
    if (auto error = csvA.noteItemNameError(name))
        return error;
    sOTO.undoRedoType = "Add Note Item";
    auto& center = NotificationCenter::defaultCenter();
    // Posted before the name is added, so the step precedes the change.
    center.post(notification::regUndo);
    csvA.addNoteItemName(name);
    center.post(notification::updateScl);
    return std::nullopt;
}

} // namespace tavrine::noteitems
