#pragma once
// A movie for the shell's window tests: a fake player behind every movie window, and the movie linked
// to an open document the way the user links it.

#include "app/Document.h"
#include "movie/FakePlayer.h"
#include "movie/ui/MvWindow.h"
#include "spotting/ui/QInfoWindow.h"
#include "spotting/ui/SnWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrine::testing {

// Every movie window plays through a fake player from now on, and `file` is a movie of a few bytes.
inline void useFakeMovieAt(const QString& file) {
    MvWindow::setPlayerFactory([](QWidget*) {
        return MoviePlayerParts{std::make_unique<movietest::FakePlayer>(), nullptr};
    });
    QFile movie(file);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("movie");
}

// The window shown from the spotting notes, its start typed and entered, and the timecode address taken.
// The Cue Info form that a first movie start opens for the next cue is closed again, so the windows stand
// as they did before.
inline void linkMovie(Document& doc) {
    SnWindow& sn = *doc.snViewCntrlrDoc();
    sn.findChild<QAction*>("showMvView")->trigger();
    MvWindow& movie = *doc.mvWindow();
    auto* start = movie.findChild<QLineEdit*>("mvStartFld");
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, "00:00:05:00");
    QTest::keyClick(start, Qt::Key_Return);
    movie.findChild<QPushButton*>("tcAdrsBtn")->click();
    if (QInfoWindow* form = sn.cueInfoWindow())
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavrine::testing
