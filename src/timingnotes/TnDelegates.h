#pragma once
// What the timing-notes store asks of the windows that show it. The windows set these non-owning
// pointers when they are created and clear them when they go; the store works the same without them.

namespace tavrine {

// The Timing Notes window.
class TimingNotesStuff {
public:
    virtual ~TimingNotesStuff() = default;
    // Commits the window's open cue again with its current rows and reloads the table.
    virtual void loadTnData() = 0;
};

// The event sheet; the store itself asks nothing of it.
class TnInfoItems {
public:
    virtual ~TnInfoItems() = default;
};

} // namespace tavrine
