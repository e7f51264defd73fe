#include "platform/ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

using namespace tavrine;

// Once waited for, the configuration the thread read is fontconfig's current one and lists the fonts:
// Qt's own request for it is then answered with that configuration, not a second read.
TEST(FontConfigWarmUp, LeavesFontconfigsConfigurationLoadedForQt) {
    FontConfigWarmUp warmUp;
    warmUp.wait();
    warmUp.wait(); // the launch waits once more when the warm-up goes out of scope
    FcConfig* config = FcConfigGetCurrent();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(FcInit());
    EXPECT_EQ(FcConfigGetCurrent(), config);
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    EXPECT_GT(fonts->nfont, 0);
}
