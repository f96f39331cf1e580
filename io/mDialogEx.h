// mDialogEx: the Open and Save as dialogs with the preview pane.
//
// The dialog is Qt's own (not the desktop's), so the pane can sit beside its file list. The
// filter text is "Caption|pattern|..." (mFileFilter). In Save as, changing the type cuts the
// typed name's extension and makes the type's extension the default; on OK a typed extension
// of a type written chooses that type, and a name without one gets the chosen type's, before
// the dialog asks about replacing that very file; the JPEG quality box
// shows for the types written at a quality (JPEG, WebP, AVIF). FileExt receives the pattern of the
// type chosen when the dialog closed ("" for a list such as "Supported files").
#pragma once

#include <QString>

class QFileDialog;
class QWidget;
class fDialogEx;

namespace mDialogEx {

// The chosen file, or "" when cancelled. FilterIndex (1-based; 0 = by the initial name's
// extension) is where the type box starts and receives the type chosen.
QString ShowFileDialog(QWidget* Owner, const QString& sInitial, const QString& sFilter,
                       int& FilterIndex, const QString& sTitle, bool bOpenMode, fDialogEx* Preview,
                       QString& FileExt);

// The dialog that ShowFileDialog is showing, or nullptr (tests drive it through this).
QFileDialog* CurrentDialog();

} // namespace mDialogEx
