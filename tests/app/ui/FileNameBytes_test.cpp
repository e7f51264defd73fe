// A document whose file name is not UTF-8 (a folder copied from an older system, a name typed in another
// encoding): it opens by the bytes of its name, by every route, shows the bytes it cannot show as text
// escaped, and is saved back to the same file.

#include "ShellFixture.h"

#include "platform/ui/LocalFileNames.h"

#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace tavrine::testing {
namespace {

const QByteArray kName("U5-name-\xFF\xFE.tavrine");
// Another name that Qt reads as the same text: each byte that is not UTF-8 becomes U+FFFD.
const QByteArray kLookAlike("U5-name-\xFE\xFF.tavrine");

class FileNameBytesTest : public ShellTest {
protected:
    // A document file of `cues` cues under the name `bytes`.
    std::filesystem::path makeNamed(const QByteArray& bytes, int cues) {
        const std::filesystem::path made = makeDocument("made.tavrine", cues).toStdString();
        const std::filesystem::path named = own.path() / bytes.toStdString();
        std::filesystem::rename(made, named);
        return named;
    }

    QString folderBytes(const QByteArray& name) const {
        return fileNameFromBytes(QByteArray::fromStdString(own.path().native())) + '/' +
               fileNameFromBytes(name);
    }
    // The name as Qt's own reading of the folder gives it, in a file panel or a list kept as text.
    QString folderAsQtReadsIt(const QByteArray& name) const {
        return QFile::decodeName(QByteArray::fromStdString(own.path().native()) + '/' + name);
    }

    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(own.path()))
            names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        return names;
    }

    // File › Open Recent as the user opens it: the menu fills as it shows; its first item.
    QAction* firstRecentItem() {
        app->applicationDidFinishLaunching({});
        QMenuBar* bar = controller().currentDocument()->snViewCntrlrDoc()->menuBar();
        for (QAction* top : bar->actions()) {
            if (top->text().remove('&') != "File")
                continue;
            for (QAction* item : top->menu()->actions())
                if (item->menu() && item->text().remove('&') == "Open Recent") {
                    emit item->menu()->aboutToShow();
                    return item->menu()->actions().value(0);
                }
        }
        return nullptr;
    }

    // The recent documents as the next launch finds them: read from the settings file, not the copy
    // this process keeps of it.
    static void readRecentDocumentsFromTheFile() {
        QSettings settings;
        settings.sync();
        const QString copy = settings.fileName() + ".read";
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(settings.fileName(), copy));
        const QVariant kept = QSettings(copy, QSettings::IniFormat).value("recentDocuments");
        QFile::remove(copy);
        settings.setValue("recentDocuments", kept);
    }
};

TEST_F(FileNameBytesTest, AFileWhoseNameIsNotUtf8OpensByEveryRouteAndShowsItsBytesEscaped) {
    struct Route {
        const char* name;
        std::function<void()> open;
        bool recentItem; // the name is shown in the Open Recent menu first
    };
    const Route routes[] = {
        {"named on the command line", [this] { app->applicationDidFinishLaunching({folderBytes(kName)}); },
         false},
        {"chosen in the open panel",
         [this] {
             services.openPaths.push_back(folderAsQtReadsIt(kName));
             controller().openDocumentWithPanel();
         },
         false},
        {"Open Recent, as this program keeps it across launches",
         [this] {
             controller().noteRecentDocument(folderBytes(kName));
             readRecentDocumentsFromTheFile();
         },
         true},
        {"Open Recent, in a list an older release kept as text",
         [this] { QSettings().setValue("recentDocuments", QStringList{folderAsQtReadsIt(kName)}); }, true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const std::filesystem::path file = makeNamed(kName, 3);
        route.open();
        if (route.recentItem) {
            QAction* item = firstRecentItem();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), "&1 U5-name-\\xFF\\xFE.tavrine");
            item->trigger();
        }
        EXPECT_TRUE(alerts.shown().empty())
            << alerts.shown().front().messageText << " " << alerts.shown().front().informativeText;
        Document* document = controller().currentDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(bytesOfFileName(document->fileUrl()).toStdString(), file.native());
        EXPECT_EQ(sNA.spNtArray.size(), 3u);
        EXPECT_EQ(document->snViewCntrlrDoc()->windowTitle(), "U5-name-\\xFF\\xFE[*]");

        // Saved back to the same file, not to one named with replacement characters.
        const std::string before = contentOf(file);
        enterComposer(*document, "Ada");
        ASSERT_TRUE(document->save());
        EXPECT_NE(contentOf(file), before);
        EXPECT_EQ(entries(), std::vector<std::string>{kName.toStdString()});

        document->close();
        flushDeletes();
        std::filesystem::remove(file);
        alerts.clear();
        QSettings().clear();
    }
}

// Two files whose names read alike once their bytes are lost: the panel's name stands for neither, and
// the alert says why instead of saying that no such file exists.
TEST_F(FileNameBytesTest, ANamePanelCannotTellFromAnotherIsRefusedWithTheTruth) {
    makeNamed(kName, 1);
    makeNamed(kLookAlike, 2);
    services.openPaths.push_back(folderAsQtReadsIt(kName));
    EXPECT_EQ(controller().openDocumentWithPanel(), nullptr);
    ASSERT_EQ(alerts.shown().size(), 1u);
    const std::string& said = alerts.shown().front().informativeText;
    EXPECT_EQ(said.find("does not exist"), std::string::npos) << said;
    EXPECT_NE(said.find("bytes that are not text"), std::string::npos) << said;
    EXPECT_EQ(controller().currentDocument(), nullptr);
}

} // namespace
} // namespace tavrine::testing
