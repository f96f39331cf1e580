// fOrientation: the Orientation dialog. A quarter turn and/or the two flips, chosen with a
// 150 x 150 preview; OK turns the document's picture through mGeometry::Orientation.
//
// The thumbnail is taken once, when the dialog is made; every change rebuilds the preview from
// it, so changes never add up. The listener receives the turn's progress and its end (the main
// window's canvas handlers); after a change the dialog emits ImageChanged.
#pragma once

#include "image/cDIB.h"

#include <QDialog>

class cDocument;
class cProgressListener;
class QCheckBox;
class QComboBox;
class QPushButton;
class ucThumbnail;

class fOrientation : public QDialog {
    Q_OBJECT

  public:
    fOrientation(cDocument& Doc, cProgressListener* Listener, QWidget* parent = nullptr);

  signals:
    void ImageChanged();

  private:
    bool Rotate90() const;
    bool FlipH() const;
    bool FlipV() const;
    void UpdatePreview();
    void Ok();

    cDocument& m_doc;
    cProgressListener* m_listener;
    cDIB m_thumbnail;
    cDIB m_preview;

    ucThumbnail* iPreview;
    QComboBox* cbOrientation;
    QCheckBox* chkFlipH;
    QCheckBox* chkFlipV;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
