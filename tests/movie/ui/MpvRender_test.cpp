// The picture path: mpv's render API draws the movie into the window's OpenGL widget. It needs a display
// and a GL driver (Xvfb and Mesa's software GL do); the test "movie_render_smoke" runs it under
// xvfb-run. Elsewhere it skips and says why.

#include "TestMovies.h"

#include "movie/ui/MpvPlayer.h"
#include "movie/ui/MpvVideoWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace tavrine::movietest {
namespace {

struct Events : MoviePlayerEvents {
    bool loaded = false;
    int seeks = 0;
    std::string failure;
    void playerLoaded() override { loaded = true; }
    void playerFailed(const std::string& reason) override { failure = reason; }
    void seekDone() override { ++seeks; }
    void stepDone() override {}
    void pauseChanged(bool) override {}
    void timeChanged() override {}
};

// Mesa unloads its software GL driver when the last context goes, before LeakSanitizer looks at exit:
// what the driver still holds through its own globals then looks leaked, with no library name left to
// tell it by. Kept loaded, as in a session whose movie window stays open, the driver's memory stays
// reachable and every leak the test reports is one of ours. Where the driver lies elsewhere this does
// nothing.
void keepGlDriverLoaded() {
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                               "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(driver, RTLD_NOW | RTLD_NODELETE))
            return;
}

int widgetBarIndex(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels(static_cast<size_t>(grey.width() * grey.height()));
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y * grey.width()), grey.constScanLine(y),
                    static_cast<size_t>(grey.width()));
    return barIndex(pixels, grey.width(), grey.height());
}

TEST(MpvRender, DrawsTheMovieIntoTheWidget) {
    if (QGuiApplication::platformName() != "xcb" && QGuiApplication::platformName() != "wayland")
        GTEST_SKIP() << "no display (platform \"" << QGuiApplication::platformName().toStdString()
                     << "\"): the render path runs under xvfb-run as movie_render_smoke";
    const auto movie = barMovie("24");
    if (!movie)
        GTEST_SKIP() << "ffmpeg is not installed: no test movie can be made";
    keepGlDriverLoaded();
    MpvPlayer player(MpvPlayer::Output::Widget);
    if (!player.isUsable())
        GTEST_SKIP() << "libmpv cannot start here: " << player.startError();
    Events events;
    player.setEvents(&events);
    MpvVideoWidget widget(player);
    widget.setFixedSize(320, 64);
    widget.show();
    ASSERT_TRUE(waitFor([&] { return widget.isValid(); }, 4000)) << "the widget got no GL context";
    if (!widget.hasRenderContext())
        GTEST_SKIP() << "no GL render context can be made here: " << widget.glError().toStdString();
    player.load(*movie);
    ASSERT_TRUE(waitFor([&] { return events.loaded || !events.failure.empty(); }))
        << "the movie did not load";
    ASSERT_TRUE(events.failure.empty()) << events.failure;
    ASSERT_TRUE(waitFor([&] { return widget.framesDrawn() > 0; })) << "nothing was drawn";
    // Frame 0: every bar dark.
    ASSERT_TRUE(waitFor([&] { return widgetBarIndex(widget.grabFramebuffer()) == 0; }, 3000));
    player.seekExact(5 / 24.0);
    ASSERT_TRUE(waitFor([&] { return events.seeks > 0; }));
    EXPECT_TRUE(waitFor([&] { return widgetBarIndex(widget.grabFramebuffer()) == 5; }, 4000))
        << "the widget shows " << widgetBarIndex(widget.grabFramebuffer());
    // A removed movie takes mpv and its render context with it; the next movie makes both again.
    player.unload();
    EXPECT_EQ(player.handle(), nullptr);
    EXPECT_FALSE(widget.hasRenderContext());
    events.loaded = false;
    player.load(*movie);
    ASSERT_TRUE(waitFor([&] { return events.loaded || !events.failure.empty(); }))
        << "the movie did not load again";
    ASSERT_TRUE(events.failure.empty()) << events.failure;
    EXPECT_TRUE(widget.hasRenderContext());
    player.seekExact(7 / 24.0);
    ASSERT_TRUE(waitFor([&] { return events.seeks > 1; }));
    EXPECT_TRUE(waitFor([&] { return widgetBarIndex(widget.grabFramebuffer()) == 7; }, 4000))
        << "the widget shows " << widgetBarIndex(widget.grabFramebuffer());
}

} // namespace
} // namespace tavrine::movietest
