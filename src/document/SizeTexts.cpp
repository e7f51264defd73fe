/*
 * Builds the refusal sentences around a limit the caller passes in, with `countText` writing the
 * number out.
 */
#include "document/SizeTexts.h"

namespace tavrine {

std::string moreItemsThanText(uint64_t limit) {
    return "The document is too large to open: it holds more than " + countText(limit) + " " + ItemsCounted +
           ".";
}

std::string nestsTooDeepText(uint64_t depth) {
    return "The file nests more than " + countText(depth) + " levels deep.";
}

} // namespace tavrine
