#pragma once
// The program's settings (window frames, recent documents), read and written through one place. A
// QSettings object writes the settings file, and waits for the disk, when an object holding changes
// goes and whenever another object is made, so a launch whose windows each restore and save their frame
// would wait for the disk several times before its first window appears. From `holdUntilFirstPaint`
// until a window of the program has been painted, every read and write goes through one object that
// writes nothing; it writes what it holds once that paint is done. Before and after, each call uses an
// object of its own, which writes at once.

#include <QString>
#include <QVariant>

namespace tavrine::settings {

QVariant value(const QString& key);
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);

// Called once the application's organisation and name are set, before the first window is made.
void holdUntilFirstPaint();

} // namespace tavrine::settings
