// The Choose a Movie panel reaches a movie whose name is not UTF-8 as the document panels do: it is the
// program's own panel, which names such a file below its list, and it takes the file typed as messages
// show it ("\xFF"), byte for byte.

#include "movie/ui/MvWindow.h"
#include "platform/ui/FilePanels.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tavrine {
namespace {

// Types `text` into the panel's name field and presses Return there.
void typeAndReturn(QLineEdit& field, const QString& text) {
    field.clear();
    QTest::keyClicks(&field, text);
    // A typed path opens the field's completion list, which takes a first Return for itself.
    if (field.completer() && field.completer()->popup()->isVisible())
        field.completer()->popup()->hide();
    QTest::keyClick(&field, Qt::Key_Return);
}

TEST(MovieChooser, AMovieWhoseNameIsNotUtf8IsNamedAndTakenAsTyped) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string();
    const std::string name = "Reel \xFF"
                             "1.mov";
    std::ofstream(folder + "/" + name) << "movie";
    std::ofstream(folder + "/plain.mov") << "movie";
    bool programsPanel = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!field) {
            ADD_FAILURE() << "no panel with a name field is open";
            if (dialog)
                dialog->reject();
            return;
        }
        // The program's own panel, which names below its list what it cannot list.
        programsPanel = dynamic_cast<filepanel::Panel*>(dialog) != nullptr &&
                        dialog->findChild<QLabel*>("unlistedNames") != nullptr;
        // A message the panel raises is closed, so that a refused name ends the test.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        closer.start(10);
        typeAndReturn(*field, QString::fromStdString(folder) + "/Reel \\xFF1.mov");
        closer.stop();
        if (dialog->isVisible())
            dialog->reject();
    });
    QtMovieFileChooser chooser;
    const auto chosen = chooser.chooseMovie("Choose a Movie");
    EXPECT_TRUE(programsPanel);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, folder + "/" + name);
}

} // namespace
} // namespace tavrine
