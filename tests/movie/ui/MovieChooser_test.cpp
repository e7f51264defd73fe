// The Choose a Movie panel reaches a movie whose name is not UTF-8 as the document panels do: it names
// it below its list, and takes it typed as messages show it ("\xFF"), byte for byte.

#include "movie/ui/MvWindow.h"
#include "support/TestFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace tavrine {
namespace {

TEST(MovieChooser, AMovieWhoseNameIsNotUtf8IsNamedAndTakenAsTyped) {
    const testing::TestFolder own;
    ASSERT_TRUE(own.ok());
    const std::string folder = own.path().string();
    const std::string name = "Reel \xFF"
                             "1.mov";
    std::ofstream(folder + "/" + name) << "movie";
    std::ofstream(folder + "/plain.mov") << "movie";
    // The panel opens where the program runs, as it does for the first movie chosen.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
    QString unlisted;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!field) {
            ADD_FAILURE() << "no panel with a name field is open";
            if (dialog)
                dialog->reject();
            return;
        }
        if (auto* label = dialog->findChild<QLabel*>("unlistedNames"); label && label->isVisible())
            unlisted = label->text();
        QTest::keyClicks(field, "Reel \\xFF1.mov");
        if (field->completer() && field->completer()->popup()->isVisible())
            field->completer()->popup()->hide();
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QtMovieFileChooser chooser;
    const auto chosen = chooser.chooseMovie("Choose a Movie");
    QDir::setCurrent(before);
    EXPECT_NE(unlisted.indexOf("Reel \\xFF1.mov"), -1) << unlisted.toStdString();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, folder + "/" + name);
}

} // namespace
} // namespace tavrine
