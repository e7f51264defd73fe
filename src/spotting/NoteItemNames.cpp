#include "spotting/NoteItemNames.h"

#include "exports/CsvArray.h"
#include "platform/NotificationCenter.h"
#include "state/NotificationNames.h"
#include "state/StateOfTheOnion.h"

namespace tavrine::noteitems {

std::optional<std::string> addItemBttn(const std::string& typed) {
    const char* space = " \t\r\n\v\f";
    const size_t first = typed.find_first_not_of(space);
    const std::string name = first == std::string::npos
                                 ? std::string()
                                 : typed.substr(first, typed.find_last_not_of(space) - first + 1);
    if (auto error = csvA.noteItemNameError(name))
        return error;
    sOTO.undoRedoType = "Add Note Item";
    auto& center = NotificationCenter::defaultCenter();
    center.post(notification::regUndo);
    csvA.addNoteItemName(name);
    center.post(notification::updateScl);
    return std::nullopt;
}

} // namespace tavrine::noteitems
