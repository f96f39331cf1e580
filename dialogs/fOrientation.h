// fOrientation: the Orientation dialog. A quarter turn and/or the two flips, chosen with a
// 150 x 150 preview; OK turns the document's picture through mGeometry::Orientation.
//
// The thumbnail is taken once, when the dialog is made; every change rebuilds the preview from
// it, so changes never add up. The turn runs on the host's document with the host's bar, and
// ends with the host's end of operation for a new shape.
#pragma once

#include "image/cDIB.h"

#include <QDialog>

class cDialogHost;
class QCheckBox;
class QComboBox;
class QPushButton;
class ucThumbnail;

class fOrientation : public QDialog {
    Q_OBJECT

  public:
    explicit fOrientation(cDialogHost& Host, QWidget* parent = nullptr);

  private:
    bool Rotate90() const;
    bool FlipH() const;
    bool FlipV() const;
    void UpdatePreview();
    void Ok();

    cDialogHost& m_host;
    cDIB m_thumbnail;
    cDIB m_preview;

    ucThumbnail* iPreview;
    QComboBox* cbOrientation;
    QCheckBox* chkFlipH;
    QCheckBox* chkFlipV;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
