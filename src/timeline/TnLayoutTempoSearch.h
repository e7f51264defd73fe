#pragma once
// The timeline's way to the tempo search window: the Timing Notes window opens it by its segue, and the
// window is reached through the search's delegate while it is on screen.

#include "timeline/TnLayoutLinks.h"

namespace tavrine::timeline {

class TimingNotesTempoSearchLink : public TempoSearchLink {
public:
    bool visible() const override;
    void close() override;
    bool canOpen() const override;
    void open() override;
    void updateOfstPups() override;
    void clearSrchRslts() override;
};

} // namespace tavrine::timeline
