/*
 * Gives callers the installed hooks or a built-in default, so there is always an object to call;
 * installed hooks must outlive their use.
 */
#include "state/TnStoreHooks.h"

namespace tavrine {

namespace {
TnStoreHooks defaultHooks;
TnStoreHooks* installedHooks = nullptr;
} // namespace

TnStoreHooks& tnStoreHooks() {
    return installedHooks ? *installedHooks : defaultHooks;
}

void setTnStoreHooks(TnStoreHooks* hooks) {
    installedHooks = hooks;
}

} // namespace tavrine
