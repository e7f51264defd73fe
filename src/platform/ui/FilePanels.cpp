#include "platform/ui/FilePanels.h"

#include "platform/Utf8.h"
#include "platform/ui/LocalFileNames.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>

#include <algorithm>
#include <filesystem>
#include <system_error>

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

namespace {

constexpr int MostUnlistedShown = 5;

bool isUtf8(std::string_view name) {
    for (size_t i = 0; i < name.size();) {
        const size_t length = utf8SequenceLength(name.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The names in `folder` that Qt's folder reading leaves out, in order, as messages show them ("\xFF"):
// the first few, and in `more` how many others there are.
QStringList unlistedNames(const QString& folder, qsizetype& more) {
    QStringList names;
    std::error_code error;
    std::filesystem::directory_iterator it(bytesOfFileName(folder).toStdString(), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (!isUtf8(name))
            names << QString::fromStdString(escapedUtf8(name));
    }
    names.sort();
    more = std::max<qsizetype>(0, names.size() - MostUnlistedShown);
    return names.mid(0, MostUnlistedShown);
}

// The panel's Open or Save button. Qt makes it again whenever the panel's mode changes.
QAbstractButton* acceptButton(const QFileDialog& panel) {
    if (auto* buttons = panel.findChild<QDialogButtonBox*>("buttonBox"))
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
    return nullptr;
}

// Whether Qt shows `name` as it is: it holds no byte that is not UTF-8 (and no control character).
bool shownExactly(const QString& name) {
    return shownFileName(name) == name;
}

} // namespace

// Qt keeps the accept button off while the name field names no file that it lists: it is turned on
// again whenever the field names, read with its escapes, a file the panel takes. Qt reads a path it
// cannot show with U+FFFD for the bytes it cannot read, a name of another file: such a path is never
// handed to it.
Panel::Panel(QWidget* parent, const QString& title, const QString& path, const QString& filter)
    : QFileDialog(parent, title, shownExactly(path) ? path : QString(), filter) {
    prepare(*this);
    if (auto* name = findChild<QLineEdit*>("fileNameEdit"))
        connect(name, &QLineEdit::textChanged, this, [this] {
            QAbstractButton* button = acceptButton(*this);
            if (button && !button->isEnabled() && !typedFile().isEmpty())
                button->setEnabled(true);
        });
    unlisted_ = new QLabel(this);
    unlisted_->setObjectName("unlistedNames");
    unlisted_->setWordWrap(true);
    unlisted_->setTextFormat(Qt::PlainText);
    unlisted_->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(unlisted_, grid->rowCount(), 0, 1, grid->columnCount());
    // Every change of folder, however it comes: a double click, the path bar, or a path typed into the
    // name field and taken by Return.
    if (auto* model = findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::rootPathChanged, this, &Panel::showUnlisted);
    if (!shownExactly(path))
        startAt(path);
}

void Panel::startAt(const QString& path) {
    std::error_code error;
    const bool folder = std::filesystem::is_directory(bytesOfFileName(path).toStdString(), error);
    const QString cleaned = QDir::cleanPath(path);
    QStringList parts = cleaned.split('/');
    QString name;
    if (!folder && parts.size() > 1)
        name = parts.takeLast();
    // The folders down to the first that Qt cannot show; the rest goes into the name field.
    qsizetype listed = 0;
    while (listed < parts.size() && shownExactly(parts[listed]))
        ++listed;
    QString start = parts.mid(0, listed).join('/');
    if (start.isEmpty() && cleaned.startsWith('/'))
        start = QStringLiteral("/");
    QStringList rest = parts.mid(listed);
    if (!name.isEmpty())
        rest << name;
    setDirectory(start);
    // An open panel takes no folder for a file: it opens where it can, with its name field empty.
    if (rest.isEmpty() || (name.isEmpty() && fileMode() != Directory && acceptMode() == AcceptOpen))
        return;
    const QString typed = rest.join('/');
    if (shownExactly(typed))
        selectFile(typed);
    else
        setTypedName(shownFileName(typed));
}

void Panel::setTypedName(const QString& text) {
    if (auto* field = findChild<QLineEdit*>("fileNameEdit"))
        field->setText(text);
}

void Panel::showUnlisted(const QString& folder) {
    qsizetype more = 0;
    const QStringList names = unlistedNames(folder, more);
    if (names.isEmpty()) {
        unlisted_->hide();
        return;
    }
    QString text = tr("Not listed, as the name is not UTF-8: %1").arg(names.join(QStringLiteral(", ")));
    if (more > 0)
        text += tr(" and %n more", nullptr, static_cast<int>(more));
    unlisted_->setText(text + tr(". Type such a name as shown here to choose it."));
    unlisted_->show();
}

void Panel::showEvent(QShowEvent* event) {
    if (QAbstractButton* button = acceptButton(*this))
        button->installEventFilter(this);
    showUnlisted(directory().absolutePath());
    QFileDialog::showEvent(event);
}

bool Panel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched == acceptButton(*this)) {
        auto* button = static_cast<QAbstractButton*>(watched);
        if (!button->isEnabled() && !typedFile().isEmpty())
            button->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
}

QString Panel::typedFile() const {
    // The field as typed: what the panel selected while a path was typed may be folders on the way.
    const auto* field = findChild<QLineEdit*>("fileNameEdit");
    QString typed = field ? field->text() : QString();
    if (typed.isEmpty())
        return QString();
    if (QDir::isRelativePath(typed))
        typed = directory().absolutePath() + '/' + typed;
    if (!defaultSuffix().isEmpty() && !typed.section('/', -1).contains('.'))
        typed += '.' + defaultSuffix();
    const QString named = fileNameFromShown(typed);
    if (named == typed || QFileInfo::exists(typed))
        return QString();
    std::error_code error;
    const std::filesystem::path file(bytesOfFileName(named).toStdString());
    const auto status = std::filesystem::status(file, error);
    if (fileMode() == Directory)
        return std::filesystem::is_directory(status) ? named : QString();
    if (std::filesystem::is_directory(status))
        return QString();
    if (acceptMode() == AcceptOpen)
        return std::filesystem::exists(status) ? named : QString();
    return std::filesystem::is_directory(file.parent_path(), error) ? named : QString();
}

void Panel::accept() {
    typed_ = typedFile();
    if (typed_.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && fileExists(typed_)) {
        const QString question =
            tr("%1 already exists.\nDo you want to replace it?").arg(shownFileName(typed_.section('/', -1)));
        if (QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes) {
            typed_.clear();
            return;
        }
    }
    // Qt's own accept would look the typed text up as a name and refuse it.
    QDialog::accept();
}

QString Panel::chosenFile() const {
    if (!typed_.isEmpty())
        return typed_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) {
    Panel dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenFile();
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& path, const QString& filter) {
    Panel dialog(parent, title, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenFile();
}

} // namespace tavrine::filepanel
