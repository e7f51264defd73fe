#pragma once
// What the timing-notes store asks of subsystems built after it. Each default does what the store's
// callers see when that subsystem has nothing to add; the subsystem installs its own once at start-up.

namespace tavrine {

class TnStoreServices {
public:
    virtual ~TnStoreServices() = default;
    // Writes the live version's name into cue q's "TN Version" note item, when the document's notes
    // carry one; returns whether the note changed. Without such an item nothing changes.
    virtual bool syncTnVersionItem(int q) { return false; }
};

// Not emptied by a document close: installed once for the run.
TnStoreServices& tnStoreServices();
// Installs `services` (not owned); nullptr puts the default back.
void setTnStoreServices(TnStoreServices* services);

} // namespace tavrine
