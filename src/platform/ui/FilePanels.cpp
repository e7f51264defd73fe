#include "platform/ui/FilePanels.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tavrine::filepanel {

namespace {

// The panel's model asks it on a thread of its own for each listed file, and on the panel's thread for
// a path typed in: a file's kind is what its name says, and a name that says nothing gives a plain file.
class NamesOnlyIconProvider final : public QFileIconProvider {
public:
    NamesOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType kind = kindByName(info);
        const QIcon plain = icon(File);
        return kind.isDefault()
                   ? plain
                   : QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName(), plain));
    }

    QString type(const QFileInfo& info) const override {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        const QMimeType kind = kindByName(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    static QMimeType kindByName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

} // namespace

QAbstractFileIconProvider& namesOnlyIcons() {
    // Never destroyed: a panel's model may still ask it from its own thread while the program ends.
    static auto* provider = new NamesOnlyIconProvider;
    return *provider;
}

void prepare(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&namesOnlyIcons());
}

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& path, const QString& filter) {
    QFileDialog dialog(parent, title, path, filter);
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace tavrine::filepanel
