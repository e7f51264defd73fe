#include "platform/ui/FormKeys.h"

#include "platform/ui/LockedField.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QSplitter>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace tavrine {

namespace {

bool isReturn(const QKeyEvent& key) {
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keys with which Qt moves the focus along the Tab order.
bool isTab(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

bool isEscape(const QKeyEvent& key) {
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isBacktab(const QKeyEvent& key) {
    return key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
}

// The control before `field` in its window's Tab order that can take the keyboard now.
QWidget* tabStopBefore(QWidget& field) {
    QWidget* window = field.window();
    for (QWidget* w = field.previousInFocusChain(); w && w != &field; w = w->previousInFocusChain()) {
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
        if (takesTab && w != window && window->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    }
    return nullptr;
}

void readLayout(const QLayout& layout, std::vector<QWidget*>& stops);

// A control that takes the keyboard is a stop; a container's own layout is read in its place.
void readWidget(QWidget* widget, std::vector<QWidget*>& stops) {
    if (!widget)
        return;
    if (widget->focusPolicy() != Qt::NoFocus)
        stops.push_back(widget);
    if (widget->layout())
        readLayout(*widget->layout(), stops);
    // A splitter holds its panes without a layout: they read in the order it shows them.
    if (const auto* splitter = qobject_cast<const QSplitter*>(widget))
        for (int i = 0; i < splitter->count(); ++i)
            readWidget(splitter->widget(i), stops);
}

void readItem(QLayoutItem* item, std::vector<QWidget*>& stops) {
    if (!item)
        return;
    if (QLayout* inner = item->layout())
        return readLayout(*inner, stops);
    readWidget(item->widget(), stops);
}

void readForm(const QFormLayout& form, std::vector<QWidget*>& stops) {
    for (int row = 0; row < form.rowCount(); ++row)
        for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
            readItem(form.itemAt(row, role), stops);
}

void readGrid(const QGridLayout& grid, std::vector<QWidget*>& stops) {
    std::vector<std::tuple<int, int, int>> cells; // row, column, item
    for (int i = 0; i < grid.count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid.getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.emplace_back(row, column, i);
    }
    std::sort(cells.begin(), cells.end());
    for (const auto& [row, column, i] : cells)
        readItem(grid.itemAt(i), stops);
}

void readLayout(const QLayout& layout, std::vector<QWidget*>& stops) {
    if (const auto* form = qobject_cast<const QFormLayout*>(&layout))
        return readForm(*form, stops);
    if (const auto* grid = qobject_cast<const QGridLayout*>(&layout))
        return readGrid(*grid, stops);
    const auto* box = qobject_cast<const QBoxLayout*>(&layout);
    const bool backwards =
        box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
    for (int i = 0; i < layout.count(); ++i)
        readItem(layout.itemAt(backwards ? layout.count() - 1 - i : i), stops);
}

QLineEdit* lineOf(QComboBox& box) {
    return box.isEditable() ? box.lineEdit() : nullptr;
}

} // namespace

void orderTabsByReading(QWidget& form) {
    if (!form.layout())
        return;
    std::vector<QWidget*> stops;
    readLayout(*form.layout(), stops);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

FormKeys::FormKeys(QWidget& form, QPushButton& defaultButton, std::function<void()> press)
    : QObject(&form), form_(&form), default_(&defaultButton), formClass_(form.metaObject()),
      hasDefault_(true) {
    rules_.setDefaultButton([this] { return default_ && default_->isEnabled() && default_->isVisible(); },
                            std::move(press));
    defaultButton.setDefault(true);
    // Reached by Tab like any button; a click leaves the keyboard in the field, whose check runs first.
    defaultButton.setFocusPolicy(Qt::TabFocus);
    connect(&defaultButton, &QPushButton::clicked, this, [this] {
        if (form_ && intact(form_, formClass_))
            rules_.clickDefault(fieldOf(form_->focusWidget()));
    });
    form.installEventFilter(this);
}

FormKeys::FormKeys(QWidget& form) : QObject(&form), form_(&form), formClass_(form.metaObject()) {
    form.installEventFilter(this);
}

void FormKeys::addField(QLineEdit& field, FormRules::Check check) {
    add(field, &field, std::move(check));
}

void FormKeys::addField(QLineEdit& field, FormRules::Check check, std::function<void()> onReturn) {
    add(field, &field, std::move(check), std::move(onReturn));
}

void FormKeys::addField(QLineEdit& field, FormRules::Check check, std::function<void()> onReturn,
                        FormRules::Cancel onEscape) {
    const auto index = add(field, &field, std::move(check), std::move(onReturn));
    rules_.setCancel(index, std::move(onEscape));
    cancellable_.push_back(&field);
}

// The box, not its line edit, has the keyboard (it is the line edit's focus proxy): the keys and focus
// changes arrive at the box, which hands the keys on to the line edit itself.
void FormKeys::addField(QComboBox& field, FormRules::Check check) {
    add(field, lineOf(field), std::move(check));
}

FormRules::Field FormKeys::add(QWidget& field, QLineEdit* line, FormRules::Check check,
                               std::function<void()> onReturn) {
    QPointer<QWidget> widget(&field);
    QPointer<QLineEdit> text(line);
    const auto blank = [widget, text] {
        return widget && text && widget->isEnabled() && text->text().isEmpty();
    };
    const auto index = rules_.addField(std::move(check), blank, std::move(onReturn));
    if (line)
        connect(line, &QLineEdit::textEdited, this, [this, index] { rules_.edited(index); });
    fields_.push_back({&field, field.metaObject()});
    field.installEventFilter(this);
    return index;
}

void FormKeys::setCancelButton(QPushButton& cancel) {
    cancel.setFocusPolicy(Qt::TabFocus);
}

std::optional<FormRules::Field> FormKeys::fieldOf(const QObject* object) const {
    const auto at =
        std::find_if(fields_.begin(), fields_.end(), [object](const Entry& e) { return e.widget == object; });
    if (!object || at == fields_.end())
        return std::nullopt;
    return static_cast<FormRules::Field>(at - fields_.begin());
}

// While an object is taken down, it is only what its base classes are: the form's own part, and the
// checks' state with it, is gone once the form is no longer what it was built as.
bool FormKeys::intact(const QObject* object, const QMetaObject* built) const {
    return object && object->metaObject() == built;
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
    if (!form_ || !intact(form_, formClass_))
        return false;
    if (watched == form_) {
        if (event->type() == QEvent::Show)
            orderTabsByReading(*form_);
        return event->type() == QEvent::KeyPress && formKey(*static_cast<QKeyEvent*>(event));
    }
    const auto field = fieldOf(watched);
    if (!field || !intact(watched, fields_[*field].built))
        return false;
    return fieldEvent(*static_cast<QWidget*>(watched), *field, *event);
}

// The default button's underlined letter with Alt is a click on it. Qt presses an enabled button by its
// letter; the letter arrives here as a key only while the button is off, which is how it stays while
// the field with the keyboard waits for its check.
bool FormKeys::isDefaultMnemonic(const QKeyEvent& key) const {
    if (!default_ || !default_->isVisible() || (key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    const QKeySequence mnemonic = QKeySequence::mnemonic(default_->text());
    return !mnemonic.isEmpty() && mnemonic[0] == QKeyCombination(Qt::AltModifier, Qt::Key(key.key()));
}

// A Return that no control of the form took: from a check box, a pop-up, a date or a button.
bool FormKeys::formKey(const QKeyEvent& key) {
    QWidget* focus = form_->focusWidget();
    if (isDefaultMnemonic(key)) {
        rules_.clickDefault(fieldOf(focus)); // the form may have closed
        return true;
    }
    if (!hasDefault_ || !isReturn(key))
        return false; // a form without a default button leaves it to the window
    if (auto* button = qobject_cast<QPushButton*>(focus); button && form_->isAncestorOf(button)) {
        button->click();
        return true;
    }
    if (const auto field = fieldOf(focus))
        rules_.returnKey(*field);
    else
        rules_.returnElsewhere(); // the form may have closed
    return true;
}

bool FormKeys::fieldEvent(QWidget& field, FormRules::Field index, QEvent& event) {
    switch (event.type()) {
    case QEvent::ShortcutOverride: {
        // A window's own Escape shortcut must not take the key from a field that can be cancelled.
        auto& key = static_cast<QKeyEvent&>(event);
        if (isEscape(key) && cancellable(field))
            key.accept();
        return false;
    }
    case QEvent::KeyPress: {
        const auto& key = static_cast<QKeyEvent&>(event);
        if (isEscape(key))
            return rules_.escapeKey(index);
        if (isTab(key))
            return tab(field, index, !isBacktab(key));
        if (isDefaultMnemonic(key)) {
            rules_.clickDefault(index); // the form may have closed
            return true;
        }
        if (!isReturn(key))
            return false;
        rules_.returnKey(index); // the form may have closed
        return true;
    }
    case QEvent::FocusOut: {
        // Another window taking the keyboard (an alert, the movie) or a pop-up menu opening does not
        // leave the field: it still has the form's keyboard when its window comes back.
        const Qt::FocusReason reason = static_cast<QFocusEvent&>(event).reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            rules_.left(index);
        return false;
    }
    case QEvent::FocusIn:
        rules_.entered();
        return false;
    default:
        return false;
    }
}

bool FormKeys::cancellable(const QWidget& field) const {
    return std::find(cancellable_.begin(), cancellable_.end(), &field) != cancellable_.end();
}

// Whether the Tab is taken here rather than left to Qt.
bool FormKeys::tab(QWidget& field, FormRules::Field index, bool forward) {
    if (!rules_.tab(index))
        return true; // a refused check keeps the key, and the focus with it
    if (field.window()->focusWidget() == &field)
        return false; // Qt moves the focus along the Tab order
    // The check's own refresh took the focus from the field (it disabled the field, and Qt gave the
    // focus to the control after it): the Tab has moved it already, or must take it the other way.
    if (!forward)
        if (QWidget* before = tabStopBefore(field))
            before->setFocus(Qt::BacktabFocusReason);
    return true;
}

namespace {

constexpr const char* kOffWhenLeft = "tavrineOffWhenLeft";

// Turns a field off once it has lost the keyboard to another control of its window.
class OffWhenLeft : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || !watched->property(kOffWhenLeft).toBool())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        watched->setProperty(kOffWhenLeft, false);
        if (auto* field = qobject_cast<QWidget*>(watched))
            field->setEnabled(false); // the keyboard has gone on already: nothing moves it again
        return false;
    }
};

} // namespace

void setFieldState(QLineEdit& field, bool enabled, bool locked) {
    const bool keepsKeyboard = !enabled && field.isEnabled() && field.window()->focusWidget() == &field;
    field.setProperty(kOffWhenLeft, keepsKeyboard);
    if (keepsKeyboard) {
        constexpr const char* filtered = "tavrineOffWhenLeftFilter";
        if (!field.property(filtered).toBool()) {
            field.installEventFilter(new OffWhenLeft(&field));
            field.setProperty(filtered, true);
        }
        setFieldLocked(&field, true);
        return;
    }
    field.setEnabled(enabled);
    setFieldLocked(&field, locked);
}

void keepRoomWhenHidden(QWidget& widget) {
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

} // namespace tavrine
