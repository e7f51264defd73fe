#include "state/PageTiling.h"

#include "platform/TextNumbers.h"

namespace tavrine::paging {

FirstPage fitFirstPage(const std::vector<double>& rowHeights, double room, double headerBand) {
    FirstPage one;
    double total = 0;
    for (double h : rowHeights) {
        if (total + h > room)
            break;
        total += h;
        ++one.rows;
    }
    one.height = total + headerBand;
    return one;
}

std::vector<double> pageHeights(const std::vector<double>& rowHeights, size_t firstOfPageTwo,
                                double firstPageHeight, double laterRoom) {
    std::vector<double> pages{firstPageHeight};
    double page = 0;
    size_t onPage = 0;
    for (size_t i = firstOfPageTwo; i < rowHeights.size(); ++i) {
        const double h = rowHeights[i];
        // A page holding rows closes before one that would overfill it; an empty page takes the next
        // row however tall, so every row lands on exactly one page and the loop always ends.
        if (onPage > 0 && page + h > laterRoom) {
            pages.push_back(page);
            page = 0;
            onPage = 0;
        }
        page += h;
        ++onPage;
    }
    if (onPage > 0)
        pages.push_back(page);
    return pages;
}

std::vector<PageRect> tilePages(const std::vector<double>& pageHeights, double width) {
    std::vector<PageRect> rects;
    rects.reserve(pageHeights.size());
    double y = 0;
    for (double h : pageHeights) {
        rects.push_back({0, y, width, h});
        y += h;
    }
    return rects;
}

std::string pageHeader(int page) {
    return text::integer(page);
}

std::string pageFooter(const std::string& production, const std::string& workprint, int page) {
    return production + ", " + workprint + " p." + text::integer(page);
}

} // namespace tavrine::paging
