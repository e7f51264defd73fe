#pragma once
// What the refusals of a document's readers say of its size and of the values it holds.

#include <cstdint>
#include <string>

#include "platform/SizeTexts.h"

namespace tavrine {

// What the refusals call the values a document holds, and how they are counted.
inline constexpr const char* ItemsCounted = "items (texts, numbers and lists, counted wherever they repeat)";

// "The document is too large to open: it holds more than 64,000,000 items (…)." The one refusal of
// every reader that stops counting at `limit`.
std::string moreItemsThanText(uint64_t limit);

// "The file nests more than 512 levels deep."
std::string nestsTooDeepText(uint64_t depth);

} // namespace tavrine
