/*
 * Holds one program-wide pointer to the installed services and answers with a plain default object
 * while that pointer is null.
 */
#include "timingnotes/TnStoreServices.h"

namespace tavrine {

namespace {
TnStoreServices defaultServices;
TnStoreServices* installedServices = nullptr;
} // namespace

TnStoreServices& tnStoreServices() {
    return installedServices ? *installedServices : defaultServices;
}

void setTnStoreServices(TnStoreServices* services) {
    installedServices = services;
}

} // namespace tavrine
