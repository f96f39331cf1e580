/*
 * Runs a modal folder dialog around one remembered path, held for the life of the process in a
 * function-local static. The path is settled before the dialog opens, follows the selection while
 * it runs, and is set once more from the accepted result.
 */
#include "io/mBrowseFolder.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace mBrowseFolder {

namespace {
QString& Last() {
    static QString folder;
    return folder;
}
} // namespace

QString LastFolder() {
    return Last();
}

QString BrowseForFolder(QWidget* Owner, const QString& sTitle, const QString& sStartFolder) {
    if (sStartFolder.size() > 1)
        Last() = sStartFolder;
    else if (Last().size() <= 1)
        Last() = QCoreApplication::applicationDirPath();

    QFileDialog dialog(Owner, sTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QFileInfo last(Last());
    // An existing folder is shown selected inside its parent: /a/b opens /a with b marked. A root
    // has no parent to open, so it is entered directly.
    if (last.isDir() && last.dir().exists() && !last.isRoot()) {
        dialog.setDirectory(last.dir());
        dialog.selectFile(last.fileName());
    } else {
        dialog.setDirectory(Last());
    }
    // Every folder the selection reaches becomes the last one, whether or not the browse ends
    // with OK.
    const auto remember = [](const QString& path) {
        // The dialog can report an empty path or a file, and neither may replace the remembered
        // folder.
        if (!path.isEmpty() && QFileInfo(path).isDir()) Last() = path;
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, remember);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, remember);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    Last() = chosen.first();
    return chosen.first();
}

} // namespace mBrowseFolder
