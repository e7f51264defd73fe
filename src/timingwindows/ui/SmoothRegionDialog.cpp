/*
 * Asks for a start beat, an end beat and an end tempo, and hands them back as one
 * SmoothRegionEntry. A field is read and judged by number(), first under the form's key rules
 * through FormKeys and again for all three in makeRegion(). entry_ is filled just before accept(),
 * so a cancelled dialog leaves it empty.
 */
#include "timingwindows/ui/SmoothRegionDialog.h"

#include "platform/AlertPresenter.h"
#include "platform/TextNumbers.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/WindowFrames.h"
#include "timingwindows/TnInfoViewController.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tavrine {

namespace {

constexpr double kWidestBeat = 1e9; // as the event sheet's beat field

void refuse(const std::string& message) {
    Alert alert{message, "", {}};
    alert.windowModal = true;
    alert.warning = true;
    AlertPresenter::current().runAlert(alert);
}

} // namespace

SmoothRegionDialog::SmoothRegionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("smoothRegionDialog");
    setWindowTitle("Smooth Tempo Region");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* const labels[kFieldCount] = {"&Start beat:", "&End beat:", "End &tempo:"};
    const char* const names[kFieldCount] = {"smoothStartBeat", "smoothEndBeat", "smoothEndTempo"};
    for (int i = 0; i < kFieldCount; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(names[i]);
        form->addRow(labels[i], fields_[i]);
    }
    fields_[kTempo]->setPlaceholderText("e.g. 96");
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    make_ = buttons->addButton("&Make Region", QDialogButtonBox::AcceptRole);
    make_->setObjectName("makeRegionBttn");
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelBttn");
    layout->addWidget(buttons);
    auto* keys = new FormKeys(*this, *make_, [this] { makeRegion(); });
    // An empty field may be left without an alert, since the user may only be passing through.
    // Otherwise the optional counts as true when it holds a value, so a typed 0 passes as a beat.
    for (int i = 0; i < kFieldCount; ++i)
        keys->addField(*fields_[i],
                       [this, i] { return fields_[i]->text().trimmed().isEmpty() || number(i, false); });
    FormKeys::setCancelButton(*cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    keepTitleWhole(*this); // the three short fields alone leave it narrower than its title
}

SmoothRegionDialog::~SmoothRegionDialog() = default;

std::optional<double> SmoothRegionDialog::number(int field, bool emptyRefused) {
    const std::string whole = fields_[field]->text().toStdString();
    const std::string typed(text::trimmed(whole));
    const auto value = text::parseDouble(typed);
    if (field == kTempo) {
        if (value && *value >= TnInfoViewController::minTempo && *value <= TnInfoViewController::maxTempo)
            return value;
        // With emptyRefused false a blank field yields nullopt silently; with it true, as at the
        // default button, blank is refused like any bad number.
        if (!typed.empty() || emptyRefused)
            refuse("The tempo must be a number from 4 to 999.");
        return std::nullopt;
    }
    // Negative beats are accepted down to -1e9. A NaN fails the comparison and is refused.
    if (value && std::fabs(*value) <= kWidestBeat)
        return value;
    if (!typed.empty() || emptyRefused)
        refuse("The beat must be a number.");
    return std::nullopt;
}

// Reads the fields in index order, which the values array must follow, and stops at the first
// refusal. The user then sees one alert at a time, the dialog stays open and entry_ is left alone.
void SmoothRegionDialog::makeRegion() {
    SmoothRegionEntry entry;
    double* values[kFieldCount] = {&entry.startBeat, &entry.endBeat, &entry.endTempo};
    for (int i = 0; i < kFieldCount; ++i) {
        const auto value = number(i, true);
        if (!value)
            return;
        *values[i] = *value;
    }
    entry_ = entry;
    accept();
}

} // namespace tavrine
