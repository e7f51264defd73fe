#pragma once
// The small form of Timing Notes › Smooth Tempo Region: the start beat, the end beat and the tempo the
// region ends at, which the timeline's Alt drag gives by pointing. Its fields take the keyboard under the
// form rules; the region itself is the controller's to make.

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace tavrine {

struct SmoothRegionEntry {
    double startBeat = 0;
    double endBeat = 0;
    double endTempo = 0;
};

class SmoothRegionDialog : public QDialog {
    Q_OBJECT
public:
    explicit SmoothRegionDialog(QWidget* parent);
    ~SmoothRegionDialog() override;

    QLineEdit* startField() const { return fields_[kStart]; }
    QLineEdit* endField() const { return fields_[kEnd]; }
    QLineEdit* tempoField() const { return fields_[kTempo]; }
    QPushButton* makeButton() const { return make_; }
    // What was entered, once the dialog was accepted.
    const std::optional<SmoothRegionEntry>& entry() const { return entry_; }

private:
    static constexpr int kStart = 0, kEnd = 1, kTempo = 2, kFieldCount = 3;
    // The field's number; an alert saying why when it holds none that fits (an untouched empty field is
    // judged only at the default button).
    std::optional<double> number(int field, bool emptyRefused);
    void makeRegion();

    QLineEdit* fields_[kFieldCount] = {};
    QPushButton* make_ = nullptr;
    std::optional<SmoothRegionEntry> entry_;
};

} // namespace tavrine
