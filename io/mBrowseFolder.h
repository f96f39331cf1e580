// mBrowseFolder: the folder picker. Each browse starts in the folder last selected in the
// previous one (kept for the run, also when that browse was cancelled); the first starts in
// the program's folder unless the caller names one.
#pragma once

#include <QString>

class QWidget;

namespace mBrowseFolder {

// The chosen folder, or "" when cancelled. A StartFolder longer than one character is where
// the browse starts (and becomes the last folder).
QString BrowseForFolder(QWidget* Owner, const QString& sTitle, const QString& sStartFolder);

// The folder the next browse starts in ("" before the first).
QString LastFolder();

} // namespace mBrowseFolder
