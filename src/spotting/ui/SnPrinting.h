#pragma once
// Printing the spotting notes as the window shows them: the production header on page one, then every
// cue's block of five lines with the on-screen column widths and row heights, paged so that no block
// spans two pages, with the page number at the top and a footer line at the bottom of every page. US
// Letter, portrait.

#include <QString>

class QPagedPaintDevice;
class QTableView;
class QWidget;

namespace tavrine {

class SNViewController;

// Lays out the pages (refusing with its alert when there are no cues) and draws them on `device`.
// Returns the number of pages drawn, 0 when nothing was printed.
int printSpottingNotes(QPagedPaintDevice& device, SNViewController& controller, const QTableView& table);

// The print panel, then the printer; or a PDF file chosen by the user.
void printDocument(QWidget* window, SNViewController& controller, const QTableView& table);
bool exportSpottingNotesPdf(const QString& path, SNViewController& controller, const QTableView& table);

} // namespace tavrine
