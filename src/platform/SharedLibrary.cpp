#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace tavrine {

namespace {
std::string linkerReason() {
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}
} // namespace

SharedLibrary::SharedLibrary(std::string name) : name_(std::move(name)) {
    // Symbols stay local: a library opened this way never lends its names to another one.
    handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = name_ + " could not be loaded: " + linkerReason();
}

void* SharedLibrary::address(const char* symbol) {
    if (!handle_)
        return nullptr;
    dlerror();
    void* found = dlsym(handle_, symbol);
    if (!found)
        error_ = name_ + " lacks " + symbol + ": " + linkerReason();
    return found;
}

} // namespace tavrine
