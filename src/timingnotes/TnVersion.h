#pragma once
// A stored (not live) version of one cue's timing notes. Exactly one version of a cue is live and lives
// in the store's per-cue fields; the others are kept as these records.

#include <optional>
#include <vector>

#include "timingnotes/TnEventRow.h"

namespace tavrine {

struct TnVersion {
    int number = 0;                   // from 1
    std::vector<TnEventRow> events;   // the version's event rows
    std::optional<TnEventRow> pickup; // none when that version has no pickup bar
    bool isTriplet = false;           // the version's triplet-meter flag

    bool operator==(const TnVersion&) const = default;
};

} // namespace tavrine
