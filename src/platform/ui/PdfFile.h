#pragma once
// A PDF made in memory and written as every file of the program is: whole or not at all.

#include <QString>
#include <functional>

class QPdfWriter;

namespace tavrine {

// Prints with `print` (which answers the pages it printed) onto a 300 dpi PDF titled `title`, then
// writes it to `path`. False when nothing was printed or the file could not be written.
bool writePdf(const QString& path, const QString& title, const std::function<int(QPdfWriter&)>& print);

} // namespace tavrine
