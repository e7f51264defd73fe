/*
 * Keeps a list of reset steps and runs them in registration order on request.
 */
#include "platform/ProgramWide.h"

#include <utility>
#include <vector>

namespace tavrine {

namespace {
struct Entry {
    const char* name;
    std::function<void()> reset;
};

// Built on first use, because registrations run while static variables are still being
// initialised.
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

bool registerProgramWide(const char* name, std::function<void()> reset) {
    registry().push_back({name, std::move(reset)});
    return true;
}

void resetProgramWide() {
    for (auto& entry : registry())
        entry.reset();
}

} // namespace tavrine
