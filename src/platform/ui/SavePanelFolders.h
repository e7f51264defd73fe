#pragma once
// Where save panels open. A panel opens in the folder last chosen for its kind of file in this session;
// before that, in the open document's folder; for an untitled document, in the home folder.

#include <QString>
#include <functional>

namespace tavrine::savepanel {

// The folder a panel of `kind` (its title: one kind of export) opens in.
QString startFolder(const QString& kind);
// `suggestedName` in that folder: what a panel that names a file preselects.
QString startPath(const QString& kind, const QString& suggestedName);
// The user chose `folder` in a panel of `kind`: the next panel of that kind opens there.
void remember(const QString& kind, const QString& folder);
// The same for a chosen file: its folder.
void rememberFile(const QString& kind, const QString& path);
// How the open document's file is found (its path, empty while untitled); the shell sets it.
void setDocumentFile(std::function<QString()> documentFile);
// Forgets the folders of this session (a new test begins).
void forgetFolders();

} // namespace tavrine::savepanel
