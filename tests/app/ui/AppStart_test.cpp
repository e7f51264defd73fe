#include "document/ArraysToSaveLoad.h"
#include "platform/ProgramWide.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the application offscreen with `arguments`, lets it run, then asks it to quit the way a
// session logging out does; it must still be running until then and leave cleanly.
void runAndQuit(const QStringList& arguments) {
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(env);
    app.start(TAVRINE_APP_PATH, arguments);
    ASSERT_TRUE(app.waitForStarted(10000));
    EXPECT_FALSE(app.waitForFinished(1500)) << "the application should keep running until asked to quit";
    app.terminate(); // SIGTERM: the application's quit path
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace

// The application starts without a display and quits cleanly when asked to.
TEST(AppStart, StartsOffscreenAndQuitsCleanly) {
    runAndQuit({});
}

TEST(AppStart, StartsWithADocumentNamedOnTheCommandLine) {
    using namespace tavrine;
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    sNA.buildCueArray(1000, 2000, "1M1", "Opening", "in", "out", "", "BI", 0, "", false, "cU", 2);
    sNA.sortSpNtArray({sNA.cueArray});
    sOTO.buildFileArray(sNA.spNtArray);
    const std::string bytes = *aTSL.encode().bytes;
    resetProgramWide();

    QTemporaryDir dir;
    QFile file(dir.filePath("Start.tavrine"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    runAndQuit({file.fileName()});
}
