#pragma once
// The save panel of a printout exported as PDF: it opens where save panels of its kind open, suggesting
// the export's name; the chosen name gets ".pdf" before anything asks about replacing a file, so the
// question names the file that will be written.

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace tavrine {

// Asks where to save, asks before replacing a file, then writes through `write` (an atomic write that
// reports failure); a failed write gets an alert and leaves any old file as it was.
void exportPdfWithSavePanel(QWidget* parent, const QString& title, const std::string& suggestedName,
                            const std::function<bool(const QString& path)>& write);

} // namespace tavrine
