#pragma once
// The manual's picture tool: opens a made-up picture's document offscreen, puts each window into a state
// that shows what the manual explains beside it, and writes every window as a PNG at twice its size,
// plus the keyboard-shortcut table read from the windows' menus. The build runs it before the manual's
// PDF is made, so the PDF never shows an older window than the program it comes with.
//
// ManualScenes.cpp says which windows are shown in which state; ManualFixture.cpp makes the document.

#include "platform/AlertPresenter.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tavrine {

class Document;

namespace manual {

// Writes the windows into a folder. A failed write or an unexpected alert makes the run fail.
class Pictures {
public:
    explicit Pictures(QString folder) : folder_(std::move(folder)) {}
    // Draws `window` (already laid out and shown) into "<folder>/<name>.png" at twice its size.
    void grab(QWidget& window, const QString& name);
    // Fails the run with a message (a scene did not reach the state its picture needs).
    void fail(const QString& why);
    bool failed() const { return failed_; }
    const QStringList& written() const { return written_; }
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    QStringList written_;
    bool failed_ = false;
};

// The made-up picture's document with its cues, written to `path`; the models are emptied afterwards.
bool writeFixtureDocument(const QString& path);

// The movie window's player for the pictures: a generated test frame for every time, no decoding. Set
// before the document (and with it the movie window) is made.
void installMoviePlayer();

// Runs every scene of the manual on the open document. `movieFile` is a local file the movie window
// links (the pictures show a generated test frame, not the file).
void makeScenes(Document& document, ScriptedAlertPresenter& alerts, Pictures& pictures,
                const QString& movieFile);

// Lets Qt deliver what the windows posted (layouts, deferred shows, the main queue's work).
void settle();

// The keyboard shortcuts of every menu of the document's windows, as a Markdown table.
QString shortcutTable(Document& document);

} // namespace manual
} // namespace tavrine
