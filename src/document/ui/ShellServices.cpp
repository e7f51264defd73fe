/*
 * Asks the user for file paths through Qt dialogs and passes requests to reveal, mail or open a
 * file to the desktop layer. Callers go through current(), which gives the built-in object unless
 * setCurrent has installed another.
 */
#include "document/ui/ShellServices.h"

#include "platform/ui/DesktopServices.h"

#include <QApplication>
#include <QFileDialog>

namespace tavrine {

namespace {
const QString kDocumentFilter = QStringLiteral("Tavrine documents (*.tavrine)");
ShellServices desktopServices;
ShellServices* installed = nullptr;
} // namespace

std::optional<QString> ShellServices::askSavePath(const QString& suggestedPath) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), suggestedPath, kDocumentFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds this to a typed name without an extension; the static getSaveFileName offers
    // no such setting, hence the dialog object.
    dialog.setDefaultSuffix("tavrine");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> ShellServices::askOpenPath(const QString& folder) {
    QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), folder,
                                                kDocumentFilter + ";;All files (*)");
    // Cancelling the dialog gives an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool ShellServices::revealInFileManager(const QString& path) {
    return desktop::revealInFileManager(path);
}

bool ShellServices::composeMailWithAttachment(const QString& path, const QString& subject) {
    return desktop::composeMailWithAttachment(path, subject);
}

bool ShellServices::openWithDefaultApplication(const QString& path) {
    return desktop::openWithDefaultApplication(path);
}

ShellServices& ShellServices::current() {
    return installed ? *installed : desktopServices;
}

void ShellServices::setCurrent(ShellServices* services) {
    // Only the pointer is kept: the object must stay alive while installed, and null brings the
    // built-in one back.
    installed = services;
}

} // namespace tavrine
