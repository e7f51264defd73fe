/*
 * Edits a styled note held in text_ and uses the Qt document as a picture of it. Typing, pasting,
 * deleting, undo and redo come down to apply, which asks the formatter's guard, splices text_ and
 * has render rebuild the document. Both texts have one unit per position, so a cursor position
 * serves directly as an offset into text_. Changes that reach the document's text another way are
 * found by checkDocument and drawn over.
 */
#include "spotting/ui/NoteTextEdit.h"

#include "platform/ui/AttributedText.h"
#include "platform/ui/LockedField.h"
#include "state/NoteText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextObjectInterface>
#include <QTimer>
#include <cmath>

namespace tavrine {

namespace {

using F = NoteItemTextFormatter;

// The drawing object gets only a character format, so render passes the label's text and its
// dimming along as these custom properties.
constexpr int kLabelTextProperty = QTextFormat::UserProperty + 1;
constexpr int kLabelDimmedProperty = QTextFormat::UserProperty + 2;
constexpr size_t kUndoLimit = 500;

// QString and std::u16string both hold UTF-16, so these two helpers copy units one for one and
// offsets stay the same on both sides.
QString qs(const std::u16string& units) {
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

std::u16string u16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Text from outside becomes plain note text: line breaks as "\n", no object characters.
std::u16string plainForNote(QString text) {
    // The pair must be replaced first: "a\r\nb" becomes "a\nb", whereas replacing the single "\r"
    // first would give two line breaks.
    text.replace("\r\n", "\n");
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    // In text_ this character stands for a label or the divider, so one from outside would take
    // the place of an object that has no data.
    text.remove(QChar::ObjectReplacementCharacter);
    return u16(text);
}

} // namespace

// The layout reserves this size, and drawObject later draws into it. Both must use the same font
// and the same text, including the ": ", or a label would overlap what follows it.
QSizeF NoteObjects::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
    const QFont font = format.toCharFormat().font();
    const QFontMetricsF metrics(font);
    const double height = std::ceil(metrics.ascent() + metrics.descent());
    if (format.objectType() == NoteTextEdit::kDividerObject) {
        // Across the line, less 2 points, and never narrower than 1.
        const double width = doc->textWidth() > 0 ? doc->textWidth() - 2 * doc->documentMargin() - 2 : 1;
        // With a text width of 300 and a margin of 4 the divider is 300 - 8 - 2 = 290 wide. A
        // document whose text width is not positive gets 1.
        return {std::max(width, 1.0), height};
    }
    const QString label = format.property(kLabelTextProperty).toString() + ": ";
    return {std::ceil(metrics.horizontalAdvance(label)), height};
}

void NoteObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                             const QTextFormat& format) {
    const QTextCharFormat chars = format.toCharFormat();
    const QPalette palette = QApplication::palette();
    painter->save();
    if (format.objectType() == NoteTextEdit::kDividerObject) {
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        const double y = (rect.top() + rect.bottom()) * 0.5;
        painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    } else {
        const bool dimmed = format.property(kLabelDimmedProperty).toBool();
        painter->setFont(chars.font());
        painter->setPen(colorFor(dimmed ? ColorRole::TertiaryLabel : ColorRole::Label, palette));
        const QFontMetricsF metrics(chars.font());
        // drawText takes the baseline, not the top edge, so the ascent is added to bring the label
        // onto the line of the text around it.
        painter->drawText(QPointF(rect.left(), rect.top() + metrics.ascent()),
                          format.property(kLabelTextProperty).toString() + ": ");
    }
    painter->restore();
}

NoteTextEdit::NoteTextEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setUndoRedoEnabled(false); // the view's own undo goes through the guard
    // One handler draws both object types. It is a child of the view and is deleted with it.
    auto* objects = new NoteObjects(this);
    document()->documentLayout()->registerHandler(kLabelObject, objects);
    document()->documentLayout()->registerHandler(kDividerObject, objects);
    // Anything that still reaches the document without going through the guard is put back.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // The check waits for the event loop because the signal comes while the document is still
        // being changed, and redrawing at that point would pull it from under the code at work.
        // Changes made by render itself are skipped.
        if (!rendering_)
            QTimer::singleShot(0, this, &NoteTextEdit::checkDocument);
    });
}

void NoteTextEdit::setNoteText(const AttributedString& text, double fontSize) {
    text_ = text;
    fontSize_ = fontSize;
    // The stored edits hold offsets into the previous note and would damage the new one.
    undo_.clear();
    redo_.clear();
    render();
    // Start where typing goes in: the first value that takes text, else the free note.
    size_t start = 0;
    // The guard is asked, without changing anything, whether a single "x" could go in at each
    // offset. If no offset accepts it, the cursor ends up at the end of the note.
    while (start < text_.length() && !F::shldChngNote(text_, start, 0, u"x"))
        ++start;
    QTextCursor cursor = textCursor();
    cursor.setPosition(static_cast<int>(start));
    setTextCursor(cursor);
}

// Rebuilds the whole document from text_. Each unit of text_ must produce exactly one document
// position, as the rest of the class uses cursor positions as offsets.
void NoteTextEdit::render() {
    const int cursorPos = textCursor().position();
    rendering_ = true;
    QTextDocument* doc = document();
    doc->clear();
    QFont base = font();
    QTextCursor cursor(doc);
    const std::u16string& units = text_.utf16();
    for (const auto& run : text_.runs()) {
        TextAttributes attrs = run.attributes;
        const QTextCharFormat format = charFormatFor(attrs, base, palette());
        size_t from = run.location;
        const size_t end = run.location + run.length;
        // Splits a run at its special units: "ab\ncd" goes in as the text "ab", a new block and
        // the text "cd". Inserting the run in one piece would lose the difference between the two
        // line ends and the objects.
        while (from < end) {
            size_t stop = from;
            while (stop < end && units[stop] != u'\n' && units[stop] != u'\r' &&
                   units[stop] != AttributedString::kAttachmentChar)
                ++stop;
            if (stop > from)
                cursor.insertText(qs(units.substr(from, stop - from)), format);
            if (stop == end)
                break;
            const char16_t unit = units[stop];
            if (unit == u'\n') {
                cursor.insertBlock(QTextBlockFormat(), format);
            } else if (unit == u'\r') {
                cursor.insertText(QString(QChar::LineSeparator), format);
            } else {
                QTextCharFormat object = format;
                const NoteAttachment& note = attrs.noteAttachment;
                object.setObjectType(note.isDivider() ? kDividerObject : kLabelObject);
                object.setProperty(kLabelTextProperty, toQString(note.labelText));
                object.setProperty(kLabelDimmedProperty, note.labelColor == ColorRole::TertiaryLabel);
                // An object character with no note attachment still takes up a position, so it is
                // drawn as a label with the run's own attachment text.
                if (note.kind == NoteAttachment::Kind::None)
                    object.setProperty(kLabelTextProperty, toQString(attrs.attachment));
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
            }
            from = stop + 1;
        }
    }
    QTextCursor restored(doc);
    // The saved position may lie beyond the end when the note has become shorter, hence the clamp.
    restored.setPosition(std::clamp(cursorPos, 0, static_cast<int>(text_.length())));
    setTextCursor(restored);
    rendering_ = false;
    // Typed text never takes on the locked look.
    setCurrentCharFormat(charFormatFor(F::editableAttrs(fontSize_), base, palette()));
}

void NoteTextEdit::checkDocument() {
    QString shown = document()->toRawText();
    if (!shown.isEmpty() && shown.back() == QChar::ParagraphSeparator)
        shown.chop(1);
    // Reverses the mapping made by render, so that the two texts can be compared unit by unit.
    shown.replace(QChar::ParagraphSeparator, QChar('\n'));
    shown.replace(QChar::LineSeparator, QChar('\r'));
    // Only the units are compared, so a change of format alone goes unnoticed. This cannot loop,
    // because changes made while rendering schedule no new check.
    if (u16(shown) != text_.utf16())
        render();
}

std::pair<size_t, size_t> NoteTextEdit::selectionRange() const {
    const QTextCursor cursor = textCursor();
    const size_t start = static_cast<size_t>(cursor.selectionStart());
    const size_t end = static_cast<size_t>(cursor.selectionEnd());
    // Returns a start and a length, both kept inside text_, since the document can be longer until
    // checkDocument has run. A selection from 3 to 7 gives {3, 4}, or {3, 2} when text_ has 5
    // units.
    return {std::min(start, text_.length()), std::min(end, text_.length()) - std::min(start, text_.length())};
}

// The new text gets the editable attributes whatever stands beside it, so text typed next to a
// label does not take on the label's look.
bool NoteTextEdit::replaceRange(size_t location, size_t length, const std::u16string& replacement) {
    AttributedString piece;
    piece.append(AttributedString::toUtf8(replacement), F::editableAttrs(fontSize_));
    if (apply(location, length, piece, true))
        return true;
    // A label, the divider or a locked value stays as it is; the user hears why the key did nothing.
    refuseTyping();
    return false;
}

// The one place where an edit changes text_. With `record` false the history is left alone, which
// lets undo and redo move their own entries between the stacks.
bool NoteTextEdit::apply(size_t location, size_t length, const AttributedString& replacement, bool record) {
    if (!F::shldChngNote(text_, location, length, replacement.utf16()))
        return false;
    // Keeps what is needed to reverse the change. Typing "ab" over "xyz" at 4 stores {4, "xyz",
    // 2}: undoing replaces the 2 units at 4 with "xyz". The removed part is taken as styled text,
    // so its attributes come back too.
    Edit edit{location, text_.substring(location, length), replacement.length()};
    AttributedString next = text_.substring(0, location);
    next.append(replacement);
    next.append(text_.substring(location + length, text_.length()));
    text_ = std::move(next);
    if (record) {
        undo_.push_back(std::move(edit));
        if (undo_.size() > kUndoLimit)
            undo_.erase(undo_.begin());
        // A new edit shifts the text that the redo entries point into, so they no longer fit.
        redo_.clear();
    }
    render();
    QTextCursor cursor = textCursor();
    // render puts the cursor back at its old position, so it is moved behind the new text only
    // afterwards.
    cursor.setPosition(static_cast<int>(location + replacement.length()));
    setTextCursor(cursor);
    emit noteChanged();
    return true;
}

void NoteTextEdit::undoNote() {
    if (undo_.empty())
        return;
    Edit edit = undo_.back();
    // Must be read before apply overwrites it, because redo needs it. Undoing {4, "xyz", 2} after
    // typing "ab" leaves {4, "ab", 3} on the redo stack.
    const AttributedString inserted = text_.substring(edit.location, edit.insertedLength);
    // Calls apply directly, so a refusal is silent here and leaves both stacks as they were.
    if (!apply(edit.location, edit.insertedLength, edit.removed, false))
        return;
    undo_.pop_back();
    redo_.push_back({edit.location, inserted, edit.removed.length()});
}

void NoteTextEdit::redoNote() {
    if (redo_.empty())
        return;
    Edit edit = redo_.back();
    const AttributedString current = text_.substring(edit.location, edit.insertedLength);
    if (!apply(edit.location, edit.insertedLength, edit.removed, false))
        return;
    redo_.pop_back();
    // Needs no limit check: the entries being redone came off the undo stack, so it cannot grow
    // past its earlier size.
    undo_.push_back({edit.location, current, edit.removed.length()});
}

QString NoteTextEdit::plainOf(size_t location, size_t length) const {
    // What the user sees: a label as "label: ", no divider, line ends as line breaks.
    const AttributedString piece = text_.substring(location, length);
    // The result can differ in length from the range: a label "Key" is one unit in text_ but gives
    // the five characters "Key: ".
    std::u16string out;
    for (const auto& run : piece.runs())
        for (size_t i = run.location; i < run.location + run.length; ++i) {
            const char16_t unit = piece.utf16()[i];
            const NoteAttachment& note = run.attributes.noteAttachment;
            if (unit == AttributedString::kAttachmentChar) {
                if (note.kind == NoteAttachment::Kind::Label)
                    out += AttributedString::toUtf16(note.labelText + ": ");
            } else {
                out.push_back(unit == u'\r' ? u'\n' : unit);
            }
        }
    return qs(out);
}

// Copying and dragging take their data from here. Only plain text is offered, so a label pasted
// back into a note arrives as ordinary words and not as an object.
QMimeData* NoteTextEdit::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const auto [location, length] = selectionRange();
    data->setText(plainOf(location, length));
    return data;
}

bool NoteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void NoteTextEdit::pastePlain(const QString& text, size_t location, size_t length) {
    replaceRange(location, length, plainForNote(text));
}

// Qt's own paste path ends here, which sends it through the guard instead of straight into the
// document.
void NoteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    const auto [location, length] = selectionRange();
    pastePlain(source->text(), location, length);
}

void NoteTextEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasText()) {
        event->ignore();
        return;
    }
    // A drop inserts a copy at the drop point; the dragged text, even from this view, stays where it is.
    const int position = cursorForPosition(event->position().toPoint()).position();
    pastePlain(data->text(), static_cast<size_t>(position), 0);
    // The source of a move deletes the dragged text once the drop is reported as a move; reporting
    // a copy prevents that.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NoteTextEdit::cutSelection() {
    const auto [location, length] = selectionRange();
    if (length == 0)
        return;
    // The plain text is built before the range is removed, but reaches the clipboard only if the
    // guard allowed the removal. A refused cut leaves the clipboard as it was.
    const QString plain = plainOf(location, length);
    if (replaceRange(location, length, u""))
        QApplication::clipboard()->setText(plain);
}

// No value means that the key is not a deletion key and the caller goes on looking. A zero length
// means that it is one but has nothing to delete, as with Backspace at the start.
std::optional<std::pair<size_t, size_t>> NoteTextEdit::deletionRange(QKeyEvent* event) const {
    const bool back = event->key() == Qt::Key_Backspace;
    if (!back && event->key() != Qt::Key_Delete)
        return std::nullopt;
    const auto [location, length] = selectionRange();
    if (length > 0)
        return std::make_pair(location, length);
    // The movement is tried on a copy, so the visible cursor stays put even if the guard later
    // refuses. Backspace at 5 in plain letters selects 4 to 5 and gives {4, 1}; with Ctrl it
    // reaches back by a word.
    QTextCursor probe = textCursor();
    const bool word = event->modifiers() & Qt::ControlModifier;
    const auto move = back ? (word ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter)
                           : (word ? QTextCursor::NextWord : QTextCursor::NextCharacter);
    probe.movePosition(move, QTextCursor::KeepAnchor);
    const size_t start = static_cast<size_t>(probe.selectionStart());
    const size_t end = std::min(static_cast<size_t>(probe.selectionEnd()), text_.length());
    if (end <= start)
        return std::make_pair(start, size_t{0});
    return std::make_pair(start, end - start);
}

// Keys that change text are caught here before the base class can apply them to the document. The
// order matters: shortcuts and deletion come first, then Return, then printable characters.
void NoteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo)) {
        undoNote();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redoNote();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        const auto [location, length] = selectionRange();
        pastePlain(QApplication::clipboard()->text(), location, length);
        return;
    }
    if (auto range = deletionRange(event)) {
        // An empty range is swallowed too; it asks nothing of the guard, so no refusal sounds.
        if (range->second > 0)
            replaceRange(range->first, range->second, u"");
        return;
    }
    const auto [location, length] = selectionRange();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Modifiers are not looked at, so Shift+Return also gives "\n" and not the line separator
        // that QTextEdit would insert.
        replaceRange(location, length, u"\n");
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Keys such as Escape also carry text, but not a printable character, and Ctrl combinations
    // are commands; both go on to the base class.
    if (!typed.isEmpty() && !command && typed.at(0).isPrint()) {
        replaceRange(location, length, u16(typed));
        return;
    }
    // Moving, selecting, copying: the view's own handling changes no text.
    QTextEdit::keyPressEvent(event);
}

void NoteTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        auto [location, length] = selectionRange();
        if (length == 0 && event->replacementLength() > 0) {
            // The replacement start is relative to the cursor: at 8, a start of -3 and a length of
            // 3 replace the units 5 to 7. When there is a selection, it is replaced instead.
            const long start = static_cast<long>(location) + event->replacementStart();
            location = static_cast<size_t>(std::max(0L, start));
            length = static_cast<size_t>(event->replacementLength());
        }
        replaceRange(location, length, plainForNote(commit));
    }
    // The preedit text is only shown; it reaches the note when the input method commits it.
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    // The commit string is left out of this event, or the base class would insert it a second time
    // without asking the guard. It comes after the replacement because render rebuilds the
    // document.
    QTextEdit::inputMethodEvent(&preedit);
}

void NoteTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const auto [location, length] = selectionRange();
    menu.addAction("&Undo", this, &NoteTextEdit::undoNote)->setEnabled(canUndoNote());
    menu.addAction("&Redo", this, &NoteTextEdit::redoNote)->setEnabled(canRedoNote());
    menu.addSeparator();
    menu.addAction("Cu&t", this, &NoteTextEdit::cutSelection)->setEnabled(length > 0);
    menu.addAction("&Copy", this, &QTextEdit::copy)->setEnabled(length > 0);
    menu.addAction("&Paste", this, [this] {
        // The selection is read again when the action runs; the range taken above only decides
        // which entries are enabled.
        const auto [at, n] = selectionRange();
        pastePlain(QApplication::clipboard()->text(), at, n);
    });
    menu.addAction("&Delete", this,
                   [this] {
                       const auto [at, n] = selectionRange();
                       if (n > 0)
                           replaceRange(at, n, u"");
                   })
        ->setEnabled(length > 0);
    menu.addSeparator();
    menu.addAction("Select &All", this, &QTextEdit::selectAll);
    // Blocks until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(event->globalPos());
}

} // namespace tavrine
