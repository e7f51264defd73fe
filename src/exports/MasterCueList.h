#pragma once
// The master cue list: a compact, read-only overview (header texts, usage totals per music type and
// one five-cell line per cue) in a window of its own, printed page by page. The window's logic and the
// page layout of its printout live here; the Qt window only shows and draws.
//
// Printout geometry, in points, y growing downwards from the top of the print view:
//   header block   (37, 0, 540, 136)
//   column titles  table header rectangles moved by (34, 149)
//   cells          table cell rectangles moved by (34, 172)
//   pages          page one holds at most 501 points of rows below a 174-point header band, every
//                  later page at most 681 points of rows; rows are never split across pages.

#include "platform/AttributedString.h"
#include "platform/ListMoves.h"
#include "platform/NotificationCenter.h"
#include "state/StateOfTheOnion.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrine {

namespace mqlprint {
inline constexpr double pageWidth = 612;
inline constexpr double headerBand = 174;    // counted above the rows in page one's height
inline constexpr double pageOneRows = 501;   // most row height on page one
inline constexpr double laterPageRows = 681; // most row height on every later page
inline constexpr PageRect headerFrame{37, 0, 540, 136};
inline constexpr double titleOffsetX = 34, titleOffsetY = 149;
inline constexpr double cellOffsetX = 34, cellOffsetY = 172;
inline constexpr double marginTop = 45, marginBottom = 72, marginLeft = 36, marginRight = 36;
inline constexpr double paperHeight = 792; // US Letter, portrait
inline constexpr double headerFooterFontSize = 10;
inline constexpr const char* headerFooterFont = "Helvetica Bold";
inline constexpr const char* columnTitles[] = {"Cue ID", "Title", "Start", "Usage", "Length"};

struct PageOne {
    size_t rows = 0;   // rows printed on page one
    double height = 0; // their heights plus the header band
};

// The longest run of rows from the first whose heights stay within page one's room.
PageOne giveMePgOneRows(const std::vector<double>& rowHeights);
// Page heights, page one first: each later page takes the longest run of following rows within a later
// page's room. A page always takes at least one row, so a row taller than a page gets a page of its
// own, as tall as the row (the printout clips it), and the pagination always ends.
std::vector<double> giveMePgHts(const std::vector<double>& rowHeights, size_t firstOfPageTwo, double pgOneHt);
// Rectangles tiling the print view from the top, one per page height.
std::vector<PageRect> giveMePgRects(const std::vector<double>& pageHeights);
// Fills `sOTO.mqlTblHt`, `mqlTotHt`, `mqlPageHeightsArr` and `mqlPageRects` for rows of these heights;
// false, with nothing changed, when there is no row.
bool layOutMqlPages(const std::vector<double>& rowHeights);

std::string pageHeader(int page);
std::string pageFooter(const std::string& production, const std::string& workprint, int page);
} // namespace mqlprint

struct MqlHeaderTexts {
    std::string production, workprint, composer, editor, date, tcFormat;
    bool operator==(const MqlHeaderTexts&) const = default;
};

// Per music type ("cU", "tU", "cS", "tS"): the number of cues and their total length.
struct MqlUsageTexts {
    std::string counts[4];
    std::string totals[4];
};

class MqlView {
public:
    virtual ~MqlView() = default;
    virtual bool isVisible() const = 0;
    virtual void closeWindow() = 0;
    // Line `line` becomes the list's one selected line.
    virtual void selectLine(size_t line) = 0;
};

class MasterCueListViewController {
public:
    explicit MasterCueListViewController(MqlView& view);
    MasterCueListViewController(const MasterCueListViewController&) = delete;
    MasterCueListViewController& operator=(const MasterCueListViewController&) = delete;

    void viewDidLoad();
    void viewDidAppear();
    void viewDidDisappear();
    void closeMql();
    // "updateMe": a visible window is closed and opened again through the spotting-notes window, which
    // opens it only while cues exist; a hidden one stays as it is.
    void updateMqlVc();

    // The keyboard in the list (Up, Down, Home, End): the line the move lands on, one per cue, becomes
    // the selected line. The list edits nothing: the line only shows where the reader is.
    void moveLineSelection(ListMove move);
    std::optional<size_t> selectedLine() const { return selectedLine_; }

    static std::string windowTitle(const std::string& production);
    static MqlHeaderTexts headerTexts();
    static MqlUsageTexts usageTexts();
    size_t numberOfRows() const;
    const AttributedString& cellText(size_t row, size_t column) const;

private:
    MqlView& view_;
    std::vector<ObserverToken> observers_;
    std::optional<size_t> selectedLine_;
};

} // namespace tavrine
