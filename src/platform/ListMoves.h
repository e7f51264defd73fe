#pragma once
// The keyboard's moves in a list: the item above or below the chosen one, the first or the last. Each
// list's logic says what its items are (a cue's block of rows, an event, a cue line); these rules say
// where a move lands among them.

#include <cstddef>
#include <optional>

namespace tavrine {

enum class ListMove { Previous, Next, First, Last };

// The item a move lands on among `count` items, from `from` (none: no item chosen, and Previous and
// Next then land on the first item, as Home does). A move past either end stays on the end item, and
// so does a move from beyond the end (the list shrank under it). None when the list is empty.
std::optional<size_t> listMoveTarget(ListMove move, std::optional<size_t> from, size_t count);

} // namespace tavrine
