#pragma once
// Styled cells and note texts on screen: the core's AttributedString mapped onto Qt's text formats.
// Sizes are the original's points, drawn as that many pixels of the system font; colour roles follow
// the window's palette so that the text reads in light and dark themes alike.

#include "platform/AttributedString.h"
#include "platform/ShownText.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QTextCharFormat>
#include <QVariant>

class QLabel;
class QTextDocument;

namespace tavrine {

QString toQString(const std::u16string& text);
QString toQString(const std::string& utf8);

// A document text shown on one line (a label, a read-only field, a table cell's plain text, a header, a
// window title): at most what a line can show, ending in "…" when cut. The model keeps the whole text.
QString shownText(const std::string& utf8, size_t maxUnits = MaxOneLineUnits);
QString shownText(const AttributedString& text, size_t maxUnits = MaxOneLineUnits);
// Shows a document text in a one-line label that never makes its window wider for a long text: the
// label takes the room its layout gives it and clips the rest.
void showInLabel(QLabel& label, const std::string& utf8);

// The colour a role stands for on the given palette.
QColor colorFor(ColorRole role, const QPalette& palette);
// The Qt weight of a font weight.
QFont::Weight qtWeight(FontWeight weight);

// The character format of one run; `base` gives the family (the system font).
QTextCharFormat charFormatFor(const TextAttributes& attrs, const QFont& base, const QPalette& palette);

// Replaces the document's contents with the styled text. Each paragraph takes its alignment from its
// first character; a note item's label attachment is shown as its label and ": ", a note's divider as
// a ruled line, any other attachment as its name, dimmed, between thin spaces.
void fillDocument(QTextDocument& doc, const AttributedString& text, const QFont& base,
                  const QPalette& palette);

// What a table cell of styled text answers for a display, font, foreground or alignment role (the style
// of its first character, on the application's font and palette); nothing for other roles.
QVariant styledCellData(const AttributedString& text, int role);

} // namespace tavrine
