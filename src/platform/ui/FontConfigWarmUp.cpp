#include "platform/ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace tavrine {

namespace {

// Qt takes a launcher's startup-notification token out of the environment while it starts. fontconfig
// reads the environment while it loads, and a variable removed meanwhile moves the others under the
// reader: in such a launch Qt loads the configuration itself, on the main thread, when it first needs it.
bool environmentChangesWhileQtStarts() {
    return std::getenv("DESKTOP_STARTUP_ID") || std::getenv("XDG_ACTIVATION_TOKEN");
}

// The locale the first window would read the configuration in: the user's, with the "C" numbers the
// program sets once Qt has started. Null when there is none to be had.
locale_t firstWindowLocale() {
    locale_t user = newlocale(LC_ALL_MASK, "", locale_t{});
    if (!user)
        user = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (!user)
        return locale_t{};
    const locale_t withNumbers = newlocale(LC_NUMERIC_MASK, "C", user);
    if (!withNumbers)
        freelocale(user);
    return withNumbers;
}

// The configuration's numbers are read in the thread's own locale, untouched by the program's, which Qt
// and the program change while the thread reads.
void loadConfiguration() {
    const locale_t own = firstWindowLocale();
    const locale_t before = own ? uselocale(own) : locale_t{};
    FcInit();
    if (own) {
        uselocale(before);
        freelocale(own);
    }
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp(std::function<void()> first) {
    if (environmentChangesWhileQtStarts())
        return;
    try {
        thread_ = std::thread([first = std::move(first)] {
            if (first)
                first();
            loadConfiguration();
        });
    } catch (const std::system_error&) {
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace tavrine
