#pragma once
// Sizes and counts in the reasons shown to the user. A megabyte is 1,000,000 bytes, as desktop file
// managers count them.

#include <cstdint>
#include <string>
#include <utility>

namespace tavrine {

// "1,234,567": digits grouped by three.
std::string countText(uint64_t n);

// "2,000 bytes" below a megabyte, else "1.5 MB".
std::string sizeText(uint64_t bytes);

// The two sizes as `sizeText` gives them, or both in bytes when those would read the same.
std::pair<std::string, std::string> distinctSizeTexts(uint64_t a, uint64_t b);

// "<what> is <size>; <limitWhat> can be at most <limit>.", both sizes in bytes when the shorter texts
// would read the same ("64.0 MB" against "64.0 MB").
std::string sizeOverLimitText(const std::string& what, uint64_t bytes, const std::string& limitWhat,
                              uint64_t limit);

} // namespace tavrine
