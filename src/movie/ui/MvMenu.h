#pragma once
// The main menu's "Movie" menu: the movie window's commands from the menu bar of the document's other
// windows, enabled by the movie window's rules for their tags (none without a movie window). The movie
// window's context menu is made from the same commands, beside it (MvMenu.cpp).

class QMenuBar;

namespace tavrine {

class DocumentWindows;

void installMovieMenu(QMenuBar& bar, DocumentWindows& document);

} // namespace tavrine
