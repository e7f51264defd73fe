#pragma once
// The program's open and save panels. A panel lists folders that may hold anything: a FIFO, a device,
// the kernel's files under /proc. Told what a listed file is from its contents, it would read each one,
// and wait for ever on a FIFO or /proc/kmsg with the program frozen; so a panel knows its files by their
// names alone: Qt's own panel, whose icons and kinds come from names, never from a read. Every panel
// of the program is made here or goes through `prepare`.

#include <QFileDialog>
#include <QString>

class QAbstractFileIconProvider;
class QLabel;
class QWidget;

namespace tavrine::filepanel {

// Makes `dialog` one of the program's panels: never the desktop's own panel (whose way of telling
// kinds the program cannot choose), with icons and kinds taken from names.
void prepare(QFileDialog& dialog);

// The provider of icons and kinds that every panel uses. It reads no file's contents.
QAbstractFileIconProvider& namesOnlyIcons();

// One of the program's panels (made with `prepare`) that also takes a file Qt cannot list. Qt's panel
// reads folders through Qt's own folder reading, which leaves out every name that is not UTF-8 (Qt could
// not give such a name back as the same bytes), and no option of the panel changes that: such a file or
// folder is never listed. It can be typed into the name field as the program's messages show it, each
// byte that is not UTF-8 as "\xFF": the panel takes the file of that name (an existing one to open; one
// in an existing folder to save, asking before it replaces one; an existing folder, for a panel that
// chooses folders). A name that is really there as typed
// is taken as typed. Below its list the panel names, as they are to be typed, the entries of its folder
// that it cannot list.
class Panel : public QFileDialog {
public:
    // Opens at `path` as `startAt` does.
    Panel(QWidget* parent, const QString& title, const QString& path, const QString& filter);
    // Opens the panel at `path`, a folder or a file in one, in the form of platform/ui/LocalFileNames.h.
    // A part of it that Qt cannot show exactly (a byte that is not UTF-8) is never read as another name:
    // the panel opens in the nearest folder above that part, and the rest of the path stands in the name
    // field as such a name is typed ("\xFF"), so that accepting it takes that very file, and asks before
    // replacing it as for any other.
    void startAt(const QString& path);
    // The file chosen, in the form of platform/ui/LocalFileNames.h: a typed name as the bytes it stands
    // for, else the panel's first selected file; empty when there is none.
    QString chosenFile() const;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file the name field names when read with its escapes, when the panel may take it.
    QString typedFile() const;
    // Shows which entries of `folder` the list leaves out, or nothing when it leaves out none.
    void showUnlisted(const QString& folder);
    // Puts `text` in the name field, as typed.
    void setTypedName(const QString& text);
    QString typed_;
    QLabel* unlisted_ = nullptr;
};

// An open panel for one existing file, as QFileDialog::getOpenFileName; empty when cancelled.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
// A save panel, as QFileDialog::getSaveFileName; empty when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& path, const QString& filter);

} // namespace tavrine::filepanel
