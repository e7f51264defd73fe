#include "movie/MovieWindowLink.h"

#include "movie/MovieFindAndOpen.h"

namespace tavrine {

namespace {

class CurrentMovieWindow : public timeline::MovieLink {
public:
    bool visible() const override {
        const auto* w = window();
        return w && w->visible();
    }
    double frameRate() const override {
        const auto* w = window();
        return w ? w->frameRate() : 0;
    }
    int64_t mvStrtTotFr() const override {
        const auto* w = window();
        return w ? w->mvStrtTotFr() : 0;
    }
    void seekToMovieFrame(int64_t movieFrame, bool thenToggle) override {
        if (auto* w = window())
            w->seekToMovieFrame(movieFrame, thenToggle);
    }
    void setTimecodeField(const std::string& timecode) override {
        if (auto* w = window())
            w->setTimecodeField(timecode);
    }

private:
    // Only the movie window's own logic serves, not any other holder of the delegate's place.
    static timeline::MovieLink* window() { return dynamic_cast<timeline::MovieLink*>(mFAO.mvDelegate); }
};

} // namespace

timeline::MovieLink& movieWindowLink() {
    static CurrentMovieWindow link;
    return link;
}

} // namespace tavrine
