#pragma once
// What the shell's UI tests share: scripted alerts and panels, a manual main queue, private settings,
// a temporary folder, the application delegate, and document files made from the models.

#include "app/AppDelegate.h"
#include "app/Document.h"
#include "app/MxDocumentController.h"
#include "app/ShellServices.h"
#include "document/ArraysToSaveLoad.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/ProgramWide.h"
#include "spotting/ui/SnWindow.h"
#include "state/FrameRate.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "support/TestFolder.h"
#include "timingnotes/TimingNotesArrays.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <deque>
#include <gtest/gtest.h>

namespace tavrine::testing {

class FakeShellServices : public ShellServices {
public:
    std::deque<std::optional<QString>> savePaths; // answers of the save panel, in order
    std::deque<std::optional<QString>> openPaths; // answers of the open panel, in order
    QStringList revealed, mailed, opened;
    int savePanels = 0, openPanels = 0;
    bool helpersFail = false; // the desktop has no file manager, mail program or viewer

    std::optional<QString> askSavePath(const QString&) override {
        ++savePanels;
        return next(savePaths);
    }
    std::optional<QString> askOpenPath(const QString&) override {
        ++openPanels;
        return next(openPaths);
    }
    void revealInFileManager(const QString& path, Failed failed) override {
        revealed << path;
        report(failed);
    }
    void composeMailWithAttachment(const QString& path, const QString&, Failed failed) override {
        mailed << path;
        report(failed);
    }
    void openWithDefaultApplication(const QString& path, Failed failed) override {
        opened << path;
        report(failed);
    }

private:
    void report(const Failed& failed) const {
        if (helpersFail && failed)
            failed();
    }
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("TavrineTests");
        QCoreApplication::setApplicationName("tavrine-shell-tests");
        QSettings().clear();
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        ShellServices::setCurrent(&services);
        ASSERT_TRUE(own.ok());
        app = std::make_unique<AppDelegate>();
        app->applicationWillFinishLaunching();
    }

    void TearDown() override {
        app.reset();
        flushDeletes();
        ShellServices::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        AlertPresenter::setCurrent(nullptr);
        resetProgramWide();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    MxDocumentController& controller() { return *app->documentController(); }
    QString ownFolder() const { return QString::fromStdString(own.path().string()); }
    QString path(const QString& name) const { return QDir(ownFolder()).filePath(name); }

    // A document file with `cues` cues (Mx In 1000 frames apart, each with a sync point), made from the
    // models and written by the archive; the models are emptied again afterwards.
    QString makeDocument(const QString& name, int cues, const std::string& production = "Picture") {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = production;
        buildCues(cues, true);
        sOTO.buildFileArray(sNA.spNtArray);
        const QString file = path(name);
        writeBytes(file, *aTSL.encode().bytes);
        resetProgramWide();
        return file;
    }

    // `cues` cues in the cue list: Mx In 1000 frames apart, 500 long, IDs "1M1"…, titles "Cue 1"…, with
    // a sync point 200 frames in when asked.
    static void buildCues(int cues, bool syncPoints) {
        std::vector<CueRow> rows;
        for (int i = 0; i < cues; ++i) {
            sNA.buildCueArray(1000 + 1000 * i, 1500 + 1000 * i, "1M" + std::to_string(i + 1),
                              "Cue " + std::to_string(i + 1), "in", "out", "", "BI",
                              syncPoints ? 1200 + 1000 * i : 0, syncPoints ? "hit" : "", syncPoints, "cU",
                              syncPoints ? 2 : 0);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
    }

    // A document file with `cues` cues (Mx In 2000 frames apart, a sync point 2 s in) whose timing notes
    // are the default ones, each cue's note `note`.
    QString makeTimingNotesDocument(const QString& name, int cues, const std::string& note = "") {
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        std::vector<CueRow> rows;
        for (int k = 0; k < cues; ++k) {
            sNA.buildCueArray(1000 + 2000 * k, 1600 + 2000 * k, "1M0" + std::to_string(k + 1), "Cue", "in",
                              "out", note, "BI", 1048 + 2000 * k, "hit", true, "cU", 3);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        tNA.makeAllDefaultTn();
        sOTO.buildFileArray(sNA.spNtArray);
        const QString file = path(name);
        writeBytes(file, *aTSL.encode().bytes);
        resetProgramWide();
        return file;
    }

    static void writeBytes(const QString& file, const std::string& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    static std::string readBytes(const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return in.readAll().toStdString();
    }

    Document* open(const QString& file) { return controller().openDocument(file); }

    // An edit of the open document through its window, as the user makes it.
    static void enterComposer(Document& document, const std::string& text) {
        document.snViewCntrlrDoc()->controller().headerEntry(SnHeaderField::Composer, text);
    }

    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    FakeShellServices services;
    const TestFolder own;
    std::unique_ptr<AppDelegate> app;
};

} // namespace tavrine::testing
