/*
 * Turns an alert into a message box, runs it in a nested event loop and answers with the index of
 * the clicked button. Plain and text alerts share one path, and a text alert only adds a place for
 * the typed text. A switch common to all presenters replaces the box with a log line and the
 * dismissed answer. The window under the box can be destroyed while the loop runs, so the box is
 * read afterwards only if it still exists.
 */
#include "platform/ui/QtAlertPresenter.h"
#include "platform/Log.h"
#include "platform/ui/ActingWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace tavrine {

namespace {

bool answerNothing = false;
// A depth rather than a flag, because an alert can open from inside another one's event loop: the
// count is then 2, and closing the inner alert leaves 1.
int modalDepth = 0;

constexpr QChar kOpenQuote(0x201C), kCloseQuote(0x201D);
constexpr QChar kZeroWidthSpace(0x200B), kWordJoiner(0x2060);

// Without an escape button a message box would still take Escape as a rejection, which the caller
// could only read as some answer; here Escape then does nothing.
class AlertBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Relies on run setting an escape button only for a cancelling button or a sole button.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel) && !escapeButton()) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// Puts a zero-width space after each slash and a word joiner between other neighbours that are not
// spaces. For "/a-b" a break is allowed after the slash, while joiners on both sides of the hyphen
// hold "a-b" together. At most one character is added per original, hence the doubled reserve.
QString unbrokenPath(const QString& path) {
    QString out;
    out.reserve(path.size() * 2);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        out += c;
        if (i + 1 == path.size())
            break;
        // A joiner after a high surrogate would split the pair that forms one character.
        const QChar next = path[i + 1];
        if (c == '/')
            out += kZeroWidthSpace;
        else if (!c.isSpace() && !next.isSpace() && !c.isHighSurrogate())
            out += kWordJoiner;
    }
    return out;
}

} // namespace

ModalScope::ModalScope() {
    ++modalDepth;
}

ModalScope::~ModalScope() {
    --modalDepth;
}

int ModalScope::depth() {
    return modalDepth;
}

void QtAlertPresenter::setAnswerNothing(bool on) {
    answerNothing = on;
}

bool QtAlertPresenter::answersNothing() {
    return answerNothing;
}

// A notice with one button or none answers 0, as if its only button had been clicked; several
// buttons without a cancelling one give kNoAnswer.
int QtAlertPresenter::dismissedAnswer(const Alert& alert) {
    const int cancel = cancelButtonOf(alert);
    if (cancel >= 0)
        return cancel;
    return alert.buttons.size() > 1 ? kNoAnswer : 0;
}

QString QtAlertPresenter::withUnbrokenPaths(const QString& text) {
    QString out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(kOpenQuote, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kCloseQuote, open + 1);
        // Without a complete pair of quotes the rest is copied unchanged, which also ends the
        // loop.
        if (close < 0) {
            out += text.mid(from);
            break;
        }
        const QString quoted = text.mid(open + 1, close - open - 1);
        // Copies up to and including the opening quote. In "In “/a”." the quotes are at 3 and 6,
        // so four characters go out here, then the path and its closing quote, and the search
        // resumes at 7.
        out += text.mid(from, open + 1 - from);
        out += quoted.contains('/') ? unbrokenPath(quoted) : quoted;
        out += kCloseQuote;
        from = close + 1;
    }
    return out;
}

int QtAlertPresenter::runAlert(const Alert& alert) {
    return run(alert, nullptr);
}

AlertAnswer QtAlertPresenter::runTextAlert(const Alert& alert) {
    AlertAnswer answer;
    // Starting from the field's initial text means that text is returned when no box is shown or
    // the box is destroyed early.
    answer.text = alert.textField ? alert.textField->text : std::string();
    answer.button = run(alert, &answer.text);
    return answer;
}

namespace {

// The field goes between the texts and the buttons; the message box has no place of its own for it.
QLineEdit* addTextField(QMessageBox& box, const AlertTextField& wanted) {
    auto* field = new QLineEdit(&box);
    field->setObjectName("alertTextField");
    field->setPlaceholderText(QString::fromStdString(wanted.placeholder));
    field->setText(QString::fromStdString(wanted.text));
    field->setFixedWidth(wanted.width);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    const int at = grid && buttons ? grid->indexOf(buttons) : -1;
    if (at < 0) {
        box.layout()->addWidget(field);
        return field;
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    // This takes the buttons out of the layout without destroying them. If they were in row 3, the
    // field takes row 3 from column 1 on, and they return in row 4 with their old column and
    // spans.
    grid->removeWidget(buttons);
    grid->addWidget(field, row, 1, 1, std::max(1, grid->columnCount() - 1), Qt::AlignLeft);
    grid->addWidget(buttons, row + 1, column, rows, columns);
    return field;
}

} // namespace

int QtAlertPresenter::run(const Alert& alert, std::string* typed) {
    if (answerNothing) {
        logLine(logcat::alert, alert.messageText + " " + alert.informativeText);
        return dismissedAnswer(alert);
    }
    // Over the window the user acted in, sheet or not, so that it hands the keyboard back to that window.
    // That window may go while the alert is up (its document closing): the alert goes with it.
    QPointer<AlertBox> owner = new AlertBox(actingWindow());
    AlertBox& box = *owner;
    // The guarded pointer becomes null if the parent window has already destroyed the box, and
    // deleting null does nothing.
    const auto cleanUp = qScopeGuard([&owner] { delete owner.data(); });
    box.setIcon(alert.warning ? QMessageBox::Warning : QMessageBox::Information);
    box.setText(withUnbrokenPaths(QString::fromStdString(alert.messageText)));
    box.setInformativeText(withUnbrokenPaths(QString::fromStdString(alert.informativeText)));
    // With no parent there is no window to block, so the box blocks the whole application.
    box.setWindowModality(alert.windowModal && box.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    std::vector<QAbstractButton*> buttons;
    std::vector<std::string> titles = alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
    const int cancel = cancelButtonOf(alert);
    for (size_t i = 0; i < titles.size(); ++i) {
        const int index = static_cast<int>(i);
        // The cancelling role wins even for the first button, which still becomes the default. The
        // buttons are stored in title order, because their index is the answer.
        auto role = index == cancel ? QMessageBox::RejectRole
                                    : (i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        auto* b = box.addButton(QString::fromStdString(titles[i]), role);
        if (i == 0)
            box.setDefaultButton(b);
        buttons.push_back(b);
    }
    // Escape: the cancelling button, or the only button of a notice; nothing for other questions.
    if (cancel >= 0)
        box.setEscapeButton(buttons[static_cast<size_t>(cancel)]);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.front());
    QLineEdit* field = alert.textField ? addTextField(box, *alert.textField) : nullptr;
    // The zero timer fires once exec is running its loop; with the field as context, it is dropped
    // if the field goes first.
    if (field)
        QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
    {
        const BackToWindow back(box.parentWidget());
        ModalScope scope;
        box.exec();
    }
    // Once the box is gone, its field and buttons are dangling pointers, so this check must
    // precede any use of them.
    if (!owner)
        return dismissedAnswer(alert);
    if (field && typed)
        *typed = field->text().toStdString();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return dismissedAnswer(Alert{alert.messageText, alert.informativeText, titles, false, false, cancel});
}

} // namespace tavrine
