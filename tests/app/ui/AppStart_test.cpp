#include "document/ArraysToSaveLoad.h"
#include "platform/ProgramWide.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "support/LongTextDocuments.h"
#include "support/TestFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

using tavrine::testing::TestFolder;

QString pathOf(const TestFolder& folder) {
    return QString::fromStdString(folder.path().string());
}
QString filePath(const TestFolder& folder, const QString& name) {
    return QString::fromStdString(folder.file(name.toStdString()));
}

// The application's environment: offscreen, with a home, configuration and data folders of its own,
// whatever the environment the tests were started from.
QProcessEnvironment ownFolders(const TestFolder& folders, QProcessEnvironment env) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", filePath(folders, "home"));
    env.insert("XDG_CONFIG_HOME", filePath(folders, "config"));
    env.insert("XDG_DATA_HOME", filePath(folders, "data"));
    env.insert("XDG_CACHE_HOME", filePath(folders, "cache"));
    env.insert("XDG_STATE_HOME", filePath(folders, "state"));
    return env;
}

// Starts the application with `arguments` in `env`, lets it run, then asks it to quit the way a session
// logging out does; it must still be running until then and leave cleanly.
// True once the process catches SIGTERM, as /proc tells: before that (loading its libraries on a busy
// machine) a termination request would end it the default way, which no program can prevent.
bool catchesSigterm(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// With `ready`, it runs until that holds (on a loaded machine start-up can take seconds), at most 30 s.
// `program` is the application itself, or a shell that hands its process over to it.
void runAndQuit(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                const std::function<bool()>& ready) {
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(program, arguments);
    ASSERT_TRUE(app.waitForStarted(10000));
    EXPECT_FALSE(app.waitForFinished(1500)) << "the application should keep running until asked to quit";
    for (int waited = 0; !catchesSigterm(app.processId()) && waited < 30000; waited += 100)
        EXPECT_FALSE(app.waitForFinished(100)) << "the application ended before it was ready";
    for (int waited = 0; ready && !ready() && waited < 30000; waited += 100)
        EXPECT_FALSE(app.waitForFinished(100)) << "the application ended before it was ready";
    if (ready)
        EXPECT_TRUE(ready()) << "the application was not ready within 30 s";
    app.terminate(); // SIGTERM: the application's quit path
    ASSERT_TRUE(app.waitForFinished(10000)) << "the application did not end on SIGTERM";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

void runAndQuit(const QStringList& arguments, const QProcessEnvironment& env,
                const std::function<bool()>& ready = {}) {
    runAndQuit(TAVRINE_APP_PATH, arguments, env, ready);
}

void runAndQuit(const QStringList& arguments) {
    const TestFolder folders("app-folders");
    runAndQuit(arguments, ownFolders(folders, QProcessEnvironment::systemEnvironment()));
}

QString writeDocument(const TestFolder& dir, const QString& name) {
    using namespace tavrine;
    resetProgramWide();
    sOTO.tcType = rate::Fps24;
    sNA.buildCueArray(1000, 2000, "1M1", "Opening", "in", "out", "", "BI", 0, "", false, "cU", 2);
    sNA.sortSpNtArray({sNA.cueArray});
    sOTO.buildFileArray(sNA.spNtArray);
    const std::string bytes = *aTSL.encode().bytes;
    resetProgramWide();
    QFile file(filePath(dir, name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.fileName();
}

// Every file under `folder` with a digest of its bytes.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[path] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

} // namespace

// The application starts without a display and quits cleanly when asked to.
TEST(AppStart, StartsOffscreenAndQuitsCleanly) {
    runAndQuit({});
}

TEST(AppStart, StartsWithADocumentNamedOnTheCommandLine) {
    const TestFolder dir;
    runAndQuit({writeDocument(dir, "Start.tavrine")});
}

// A document whose texts are far longer than its window can show opens, paints and stays responsive:
// SIGTERM while it is shown ends the program along its quit path.
TEST(AppStart, EndsOnSigtermWithADocumentOfLongTextsOpen) {
    using namespace tavrine::testing;
    for (const LongTextDocument* which : {&OneLongTitle, &OneHugeTitle, &ManyLongTitles}) {
        SCOPED_TRACE(which->name);
        const TestFolder dir;
        QFile file(filePath(dir, "Long.tavrine"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = longTextDocumentBytes(*which);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        runAndQuit({file.fileName()});
    }
}

// A name that is not UTF-8 reaches the program as its bytes (QProcess would pass it as text): the
// document opens and is kept among the recent documents under those bytes.
TEST(AppStart, OpensADocumentNamedOnTheCommandLineByTheBytesOfItsName) {
    const TestFolder folders("app-folders"), dir;
    const QString written = writeDocument(dir, "Start.tavrine");
    const std::string named = pathOf(dir).toStdString() + "/U5-name-\xFF\xFE.tavrine";
    ASSERT_EQ(std::rename(written.toStdString().c_str(), named.c_str()), 0);
    const QString settings = filePath(folders, "config/Tavrine/Tavrine.conf");
    const auto noted = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("U5-name-\\xff\\xfe.tavrine");
    };
    runAndQuit("/bin/sh",
               {"-c", "exec \"$0\" \"$(printf \"$1\")\"", TAVRINE_APP_PATH,
                pathOf(dir) + "/U5-name-\\377\\376.tavrine"},
               ownFolders(folders, QProcessEnvironment::systemEnvironment()), noted);
    EXPECT_TRUE(noted()) << "the document was not opened under its own name";
}

// SIGTERM while the start-up alert about a bad file is up still ends the program.
TEST(AppStart, EndsOnSigtermDuringAStartUpAlert) {
    const TestFolder dir;
    QFile bad(filePath(dir, "bad.tavrine"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nonsense");
    bad.close();
    runAndQuit({bad.fileName()});
}

// The start-up tests run the real application: the user's configuration folder (here a stand-in home
// with its own settings) must come out byte for byte as it went in, while the application's settings
// go to the run's own folders.
TEST(AppStart, ARunLeavesTheUsersConfigurationFolderUntouched) {
    const TestFolder user("user");
    const QString config = filePath(user, ".config/Tavrine");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile settings(config + "/Tavrine.conf");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nrecentDocuments=/music/Picture.tavrine\nsnFrame=@ByteArray(kept)\n");
    settings.close();
    const auto before = contents(pathOf(user));

    QProcessEnvironment users = QProcessEnvironment::systemEnvironment();
    users.insert("HOME", pathOf(user));
    users.insert("XDG_CONFIG_HOME", filePath(user, ".config"));
    users.insert("XDG_DATA_HOME", filePath(user, ".local/share"));
    const TestFolder own("own"), dir("documents");
    const QString ownSettings = filePath(own, "config/Tavrine/Tavrine.conf");
    runAndQuit({writeDocument(dir, "Start.tavrine")}, ownFolders(own, users),
               [&] { return QFile::exists(ownSettings); });

    EXPECT_EQ(contents(pathOf(user)), before);
    EXPECT_TRUE(QFile::exists(ownSettings))
        << "the run kept its recent files and window frame in its own folder";
}
