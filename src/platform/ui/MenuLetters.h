#pragma once
// Every menu item has a keyboard letter of its own within its menu: "&" before a letter of its title
// marks it (Qt's mnemonic markup), and "&&" shows an "&". Titles written in the code carry their letter;
// these helpers keep the letters of titles made while the program runs.

class QAction;
class QString;

namespace tavrine {

// Gives `item` the title `title` (without markup), keeping the letter the item has now: at the same
// place in the same word where the new title still has that word ("Show &Movie" becomes "Hide &Movie",
// "&Undo" becomes "&Undo Typing"), else on the first letter of a word that begins with it, else on the
// title's first letter.
void retitleKeepingLetter(QAction& item, const QString& title);

// The title as the menu shows it: the markup taken out ("Save &As…" is "Save As…", "A && B" is "A & B").
QString shownTitle(const QString& title);

// A text from the document (a file's or a version's name) as a menu item's title: an "&" in it is shown,
// never taken for a letter.
QString titleOfText(const QString& text);

// The title of the `index`-th item (from 0) of a list the program fills, such as the recent documents:
// numbered from 1, the number its letter ("&1 Picture.tavrine", …, "&9 …", "1&0 …"); past ten, the text
// alone.
QString numberedTitle(int index, const QString& text);

} // namespace tavrine
