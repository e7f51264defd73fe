/*
 * Runs the save and folder panels for exports and returns the answers as plain values, or nothing
 * when the user cancels. Both build a local dialog, add their extra controls below Qt's own, run
 * it through one shared helper and read the controls before the dialog is destroyed. The panel's
 * title doubles as the key for the folder it last used, so panels with different titles keep
 * separate folders.
 */
#include "exports/ui/QtExportDialogs.h"

#include "platform/ui/FilePanels.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/SavePanelFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tavrine {

namespace {

QString toQ(const std::string& s) {
    return QString::fromStdString(s);
}

// A row of extra controls below the dialog's own.
void addAccessory(QFileDialog& dialog, QWidget* accessory) {
    // Qt's own file dialog uses a grid, so the accessory gets a new last row across all its
    // columns. Any other layout gets it appended at the end.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addWidget(accessory);
}

// The check box, off whenever a panel opens; none for an empty title.
QCheckBox* addMarkersBox(QFileDialog& dialog, const std::string& title) {
    // Callers get null here and must test the pointer before asking whether the box is checked.
    if (title.empty())
        return nullptr;
    auto* box = new QCheckBox(toQ(title));
    box->setObjectName("exportMarkersBox");
    box->setChecked(false);
    addAccessory(dialog, box);
    return box;
}

void prepare(QFileDialog& dialog, const std::string& title, const std::string& prompt) {
    dialog.setObjectName("exportPanel");
    dialog.setWindowTitle(toQ(title));
    filepanel::prepare(dialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An empty prompt leaves Qt's own label on the accept button.
    if (!prompt.empty())
        dialog.setLabelText(QFileDialog::Accept, toQ(prompt));
}

bool run(filepanel::Panel& dialog) {
    // Tested before opening, so no panel appears, and again after exec, because its event loop may
    // have changed the answer meanwhile. A panel accepted in that state, or with no file chosen,
    // counts as cancelled.
    if (QtAlertPresenter::answersNothing())
        return false;
    ModalScope modal;
    return dialog.exec() == QDialog::Accepted && !dialog.chosenFile().isEmpty() &&
           !QtAlertPresenter::answersNothing();
}

} // namespace

std::optional<SavePanelAnswer> QtExportDialogs::runSavePanel(const SavePanelRequest& request) {
    filepanel::Panel dialog(QApplication::activeWindow(), QString(), QString(), QString());
    prepare(dialog, request.title, request.prompt);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString kind = toQ(request.title);
    const QString folder = savepanel::startFolder(kind);
    // Without a suggested name the panel starts in the folder itself; a trailing slash with
    // nothing after it is avoided.
    dialog.startAt(request.suggestedName.empty() ? folder : folder + '/' + toQ(request.suggestedName));
    QCheckBox* markers = addMarkersBox(dialog, request.markersCheckbox);
    if (!run(dialog))
        return std::nullopt;
    const QString chosen = dialog.chosenFile();
    // Reached after acceptance alone, so a cancelled panel does not change the remembered folder.
    savepanel::rememberFile(kind, chosen);
    // The name is passed on as the bytes of the file name, not as display text. Without a check
    // box the markers answer is false.
    return SavePanelAnswer{bytesOfFileName(chosen).toStdString(), markers && markers->isChecked()};
}

std::optional<FolderPanelAnswer> QtExportDialogs::runFolderPanel(const FolderPanelRequest& request) {
    filepanel::Panel dialog(QApplication::activeWindow(), QString(), QString(), QString());
    prepare(dialog, request.title, request.prompt);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Takes effect only together with the Directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString kind = toQ(request.title);
    dialog.startAt(savepanel::startFolder(kind));
    auto* prefixRow = new QWidget;
    auto* row = new QHBoxLayout(prefixRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* prefix = new QLineEdit(toQ(request.prefix));
    prefix->setObjectName("exportPrefixField");
    row->addWidget(new QLabel(toQ(request.prefixLabel)));
    row->addWidget(prefix, 1);
    // Added before the check box, which therefore ends up below the prefix row.
    addAccessory(dialog, prefixRow);
    QCheckBox* markers = addMarkersBox(dialog, request.markersCheckbox);
    if (!run(dialog))
        return std::nullopt;
    const QString folder = dialog.chosenFile();
    // The chosen path is itself the folder to remember, unlike in the save panel, where it is a
    // file.
    savepanel::remember(kind, folder);
    // The prefix is returned as typed, even when empty. The field belongs to the dialog, so it
    // must be read before this function returns.
    return FolderPanelAnswer{bytesOfFileName(folder).toStdString(), prefix->text().toStdString(),
                             markers && markers->isChecked()};
}

} // namespace tavrine
