#pragma once
// The program's open and save panels. A panel lists folders that may hold anything: a FIFO, a device,
// the kernel's files under /proc. Told what a listed file is from its contents, it would read each one,
// and wait for ever on a FIFO or /proc/kmsg with the program frozen; so a panel knows its files by their
// names alone: Qt's own panel, whose icons and kinds come from names, never from a read. Every panel
// of the program is made here or goes through `prepare`.

#include <QString>

class QAbstractFileIconProvider;
class QFileDialog;
class QWidget;

namespace tavrine::filepanel {

// Makes `dialog` one of the program's panels: never the desktop's own panel (whose way of telling
// kinds the program cannot choose), with icons and kinds taken from names.
void prepare(QFileDialog& dialog);

// The provider of icons and kinds that every panel uses. It reads no file's contents.
QAbstractFileIconProvider& namesOnlyIcons();

// An open panel for one existing file, as QFileDialog::getOpenFileName; empty when cancelled.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
// A save panel, as QFileDialog::getSaveFileName; empty when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& path, const QString& filter);

} // namespace tavrine::filepanel
