#pragma once
// The manual's picture tool: opens a made-up picture's document offscreen, puts each window into a state
// that shows what the manual explains beside it, and writes every window as a PNG at twice its scene's
// size, plus the keyboard-shortcut table read from the windows' menus. The build runs it before the
// manual's PDF is made, so the PDF never shows an older window than the program it comes with.
//
// ManualScenes.cpp says which windows are shown in which state and at which size; ManualGrab.cpp draws
// them and ManualFit.cpp checks that nothing a caption names is cut; ManualFixture.cpp makes the
// document.

#include "platform/AlertPresenter.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace tavrine {

class Document;

namespace manual {

// One picture of the manual: the window it shows is drawn at `size` (the window's own units; the file
// holds twice as many pixels), and every text in `shows` (a column title, a cell, a field's text or a
// button's title that the caption or the text beside the picture names) lies whole inside the picture.
struct Scene {
    QString name;
    QSize size;
    QStringList shows;
};

// Every picture of the manual, in the order the scenes draw them.
const std::vector<Scene>& scenes();
// The scene of a picture by its name; the run fails on a name missing from the table.
const Scene& sceneNamed(const QString& name);

// Writes the windows into a folder. A failed write, a window that does not take its scene's size, a
// named text the picture would cut and an unexpected alert each make the run fail.
class Pictures {
public:
    explicit Pictures(QString folder) : folder_(std::move(folder)) {}
    // Sizes `window` (already shown) to its scene, waits until the window system has applied that size
    // and the drawing no longer changes, checks what the scene shows, and draws the window into
    // "<folder>/<name>.png" at twice its size. Nothing is written when a check fails.
    bool grab(QWidget& window, const Scene& scene);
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

// Why `text` is not shown whole in `window` as it stands: found nowhere, or cut by the window's edge, a
// scrolled or narrow view, or a field too narrow for it. Empty when some column title, cell, field,
// label or button with that text is shown whole.
QString whyNotShown(const QWidget& window, const QString& text);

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

// Lets Qt deliver events until `done` holds; false when it still does not hold after `seconds`.
bool settleUntil(const std::function<bool()>& done, int seconds = 60);

// The keyboard shortcuts of every menu of the document's windows, as a Markdown table.
QString shortcutTable(Document& document);

} // namespace manual
} // namespace tavrine
