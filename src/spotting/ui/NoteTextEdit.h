#pragma once
// The note view of the cue editors: a rendered note (labels and the divider drawn as inline objects)
// whose every change, from typing, deleting, cutting, pasting, dropping, an input method or the view's
// own undo and redo, is first asked of the note editing guard. The view keeps the rendered note as the
// core's styled text; the Qt document only shows it, position for position (a label or the divider is
// one object character, a line end one block break, a "\r" of the free note one line separator).

#include "platform/AttributedString.h"

#include <QTextEdit>
#include <QTextObjectInterface>
#include <optional>
#include <vector>

namespace tavrine {

// Draws a label object as its label and ": ", and the divider as a line across the view. The cue
// table's cells use it too.
class NoteObjects : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override;
};

class NoteTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kLabelObject = QTextFormat::UserObject + 1;
    static constexpr int kDividerObject = QTextFormat::UserObject + 2;

    explicit NoteTextEdit(QWidget* parent = nullptr);

    const AttributedString& noteText() const { return text_; }
    // Shows `text` and forgets the view's undo history.
    void setNoteText(const AttributedString& text, double fontSize);

    // One change through the guard: replaces `length` units at `location` with `replacement` in
    // editable text. False when the guard refuses it: nothing changes, and the refusal sounds.
    bool replaceRange(size_t location, size_t length, const std::u16string& replacement);
    void undoNote();
    void redoNote();
    bool canUndoNote() const { return !undo_.empty(); }
    bool canRedoNote() const { return !redo_.empty(); }

signals:
    void noteChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Edit {
        size_t location;
        AttributedString removed;
        size_t insertedLength;
    };
    std::pair<size_t, size_t> selectionRange() const;
    bool apply(size_t location, size_t length, const AttributedString& replacement, bool record);
    void render();
    void checkDocument();
    void cutSelection();
    void pastePlain(const QString& text, size_t location, size_t length);
    std::optional<std::pair<size_t, size_t>> deletionRange(QKeyEvent* event) const;
    QString plainOf(size_t location, size_t length) const;

    AttributedString text_;
    double fontSize_ = 13;
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
    bool rendering_ = false;
};

} // namespace tavrine
