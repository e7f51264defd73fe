// The spotting-notes window's header: the production, workprint, composer and music editor entries with
// the save date, the timecode-format pop-up and the usage totals. An entry is committed with Enter, Tab
// or a command that reads the document; until then Ctrl+Z undoes the field's own typing.

#include "spotting/ui/SnWindow.h"

#include "platform/ui/AttributedText.h"
#include "state/SpottingNotesArrays.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

namespace tavrine {

namespace {

// Rows of the usage totals, in the order of the music type codes "cU", "tU", "cS", "tS".
const char* const kUsageTitles[] = {"Composed underscore", "Tracked underscore", "Composed source",
                                    "Tracked source"};
const char* const kCountNames[] = {"uCStrtsFld", "uTStrtsFld", "sCStrtsFld", "sTStrtsFld"};
const char* const kTotalNames[] = {"totUcMxFld", "totUtMxFld", "totScMxFld", "totStMxFld"};

// Text on the disabled pop-up stays readable: at least this contrast against its background.
constexpr double kMinimumContrast = 4.5;

double relativeLuminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

QLineEdit* headerField(const char* name, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace

QWidget* SnWindow::buildHeader() {
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    productionFld_ = headerField("productionFld", "Production");
    wrkprntFld_ = headerField("wrkprntFld", "Workprint");
    composerFld_ = headerField("composerFld", "Composer");
    editorFld_ = headerField("editorFld", "Music editor");
    dateFld_ = headerField("dateFld", "Not saved yet");
    dateFld_->setReadOnly(true);
    form->addRow("Production:", productionFld_);
    form->addRow("Workprint:", wrkprntFld_);
    form->addRow("Composer:", composerFld_);
    form->addRow("Music editor:", editorFld_);
    form->addRow("Saved:", dateFld_);

    const std::pair<QLineEdit*, SnHeaderField> entries[] = {{productionFld_, SnHeaderField::Production},
                                                            {wrkprntFld_, SnHeaderField::Workprint},
                                                            {composerFld_, SnHeaderField::Composer},
                                                            {editorFld_, SnHeaderField::Editor}};
    for (const auto& [field, which] : entries) {
        connect(field, &QLineEdit::editingFinished, this,
                [this, field = field, which = which] { commitField(field, which); });
        field->installEventFilter(this);
    }

    tcFormatPopup_ = new QComboBox;
    tcFormatPopup_->setObjectName("tcFormatPopup");
    // Item i stands for frame-rate code i.
    for (const std::string& title : SNViewController::tcFormatTitles())
        tcFormatPopup_->addItem(toQString(title));
    connect(tcFormatPopup_, &QComboBox::activated, this, [this](int) {
        controller_->tcFrmtEntry();
        updateTitle();
    });
    form->addRow("Timecode format:", tcFormatPopup_);
    return box;
}

QWidget* SnWindow::buildUsageTotals() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("<b>Usage</b>"), 0, 0);
    grid->addWidget(new QLabel("<b>Cues</b>"), 0, 1);
    grid->addWidget(new QLabel("<b>Total music</b>"), 0, 2);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(kUsageTitles[i]), i + 1, 0);
        countFlds_[i] = new QLabel("0");
        countFlds_[i]->setObjectName(kCountNames[i]);
        totalFlds_[i] = new QLabel;
        totalFlds_[i]->setObjectName(kTotalNames[i]);
        grid->addWidget(countFlds_[i], i + 1, 1);
        grid->addWidget(totalFlds_[i], i + 1, 2);
    }
    grid->setRowStretch(5, 1);
    return box;
}

void SnWindow::makeDisabledPopupReadable() {
    // Styles grey a disabled pop-up's text until it can hardly be read; the format still matters once it
    // is fixed, so its text keeps a readable contrast (dimmed only as far as that allows).
    QPalette palette = tcFormatPopup_->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
        const QPalette::ColorRole back = role == QPalette::Text         ? QPalette::Base
                                         : role == QPalette::ButtonText ? QPalette::Button
                                                                        : QPalette::Window;
        const QColor text = palette.color(QPalette::Active, role);
        const QColor background = palette.color(QPalette::Disabled, back);
        QColor dimmed = mixed(text, background, 0.3);
        if (contrastRatio(dimmed, background) < kMinimumContrast)
            dimmed = text;
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    tcFormatPopup_->setPalette(palette);
}

void SnWindow::commitField(QLineEdit* field, SnHeaderField which) {
    controller_->headerEntry(which, field->text().toStdString());
    // Committed: its typing is the document's undo step from now on, not the field's.
    if (field->isUndoAvailable() || field->isRedoAvailable()) {
        const int cursor = field->cursorPosition();
        field->setText(field->text());
        field->setCursorPosition(cursor);
    }
    field->setModified(false);
    updateTitle(); // data entered before the first cue leave no undo step but are unsaved
}

void SnWindow::commitEditing() {
    const std::pair<QLineEdit*, SnHeaderField> entries[] = {{productionFld_, SnHeaderField::Production},
                                                            {wrkprntFld_, SnHeaderField::Workprint},
                                                            {composerFld_, SnHeaderField::Composer},
                                                            {editorFld_, SnHeaderField::Editor}};
    for (const auto& [field, which] : entries)
        if (field->isModified())
            commitField(field, which);
}

bool SnWindow::routeFieldShortcut(QLineEdit* field, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo), redo = key->matches(QKeySequence::Redo);
    if (!undo && !redo)
        return false;
    if (field->isModified() && (undo ? field->isUndoAvailable() : field->isRedoAvailable()))
        return false; // the field takes the key for its own typing
    event->ignore();  // not the field's: the Edit menu's Undo or Redo acts on the document
    return true;
}

// ---- SnView: the header -----------------------------------------------------------------------------

void SnWindow::showHeaderTexts(const SnHeaderTexts& texts) {
    productionFld_->setText(toQString(texts.production));
    wrkprntFld_->setText(toQString(texts.workprint));
    composerFld_->setText(toQString(texts.composer));
    editorFld_->setText(toQString(texts.editor));
    showDate(texts.date);
}

void SnWindow::showDate(const std::string& date) {
    dateFld_->setText(toQString(date));
}

void SnWindow::showWorkprint(const std::string& workprint) {
    wrkprntFld_->setText(toQString(workprint));
    wrkprntFld_->setModified(false);
    updateTitle();
}

int SnWindow::tcPopupIndex() const {
    return tcFormatPopup_->currentIndex();
}

void SnWindow::selectTcPopupItem(int index) {
    if (index >= 0 && index < tcFormatPopup_->count())
        tcFormatPopup_->setCurrentIndex(index);
}

void SnWindow::setTcPopupNoneEnabled(bool enabled) {
    auto* items = qobject_cast<QStandardItemModel*>(tcFormatPopup_->model());
    if (items && items->item(0))
        items->item(0)->setEnabled(enabled);
}

void SnWindow::showUsageTotals() {
    const int counts[] = {sNA.mUcQs, sNA.mUtQs, sNA.mScQs, sNA.mStQs};
    const std::string* totals[] = {&sNA.totCuStr, &sNA.totTuStr, &sNA.totCsStr, &sNA.totTsStr};
    for (int i = 0; i < 4; ++i) {
        countFlds_[i]->setText(QString::number(counts[i]));
        totalFlds_[i]->setText(toQString(*totals[i]));
    }
}

} // namespace tavrine
