#include "platform/ListMoves.h"

namespace tavrine {

std::optional<size_t> listMoveTarget(ListMove move, std::optional<size_t> from, size_t count) {
    if (count == 0)
        return std::nullopt;
    const size_t last = count - 1;
    if (move == ListMove::Last)
        return last;
    if (move == ListMove::First || !from)
        return 0;
    // An item beyond the end (the list shrank under it): either move lands on the end item.
    if (*from >= last)
        return move == ListMove::Previous && *from == last && last > 0 ? last - 1 : last;
    if (move == ListMove::Previous)
        return *from > 0 ? *from - 1 : 0;
    return *from + 1;
}

} // namespace tavrine
