#pragma once
// Printing the master cue list: the header block, the column titles and every cell laid out as the
// window's table lays them out, cut into pages along row boundaries (mqlprint), with the page number
// at the top and the footer line at the bottom of every US Letter page.

class QPagedPaintDevice;
class QTableView;

namespace tavrine {

class MasterCueListViewController;

// Lays out the pages and draws them on `device`; the number of pages drawn, 0 for an empty list.
int printMasterCueList(QPagedPaintDevice& device, const MasterCueListViewController& controller,
                       const QTableView& table);

} // namespace tavrine
