#pragma once
// The arithmetic of the master scroller above the session tables: one horizontal scroller that moves
// every visible session table to the same fraction of that table's own scroll range.

#include <vector>

namespace tavrine::masterscroll {

// How far one table can scroll: its width beyond the width it is shown in, never below 0.
double maxScrollX(double contentWidth, double visibleWidth);
// The master's range: the largest of the visible tables' ranges, 0 when none is visible.
double masterRange(const std::vector<double>& visibleRanges);
// The master is shown only when there is something to scroll.
bool masterShown(double range);
// The fraction a master position stands for, within 0-1; the previous fraction when nothing scrolls.
double fractionAt(double x, double range, double previous);
// Where each table goes for a fraction.
std::vector<double> tablePositions(double fraction, const std::vector<double>& visibleRanges);

} // namespace tavrine::masterscroll
