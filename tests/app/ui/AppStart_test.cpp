#include <QProcess>
#include <gtest/gtest.h>

// The application starts without a display and quits cleanly when asked to.
TEST(AppStart, StartsOffscreenAndQuitsCleanly) {
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(TAVRINE_APP_PATH, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    EXPECT_FALSE(app.waitForFinished(1500)) << "the application should keep running until asked to quit";
    app.terminate(); // SIGTERM: the application's quit path
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
