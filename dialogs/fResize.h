// fResize: the Resize dialog. New size typed in pixels, picked as a percentage of the current
// size, or kept in proportion; OK resizes the document's picture through mGeometry::Resize.
//
// The dialog borrows the document and the listener that ends the main window's canvas
// operations (its ProgressEnd runs Canvas_DIBProgressEnd: repaint, 24 bits, undo snapshot).
// After a change it emits ImageChanged, on which the main window lays the canvas out again.
#pragma once

#include <QDialog>

#include <cstdint>

class cDocument;
class cProgressListener;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class fResize : public QDialog {
    Q_OBJECT

  public:
    fResize(cDocument& Doc, cProgressListener* Listener, QWidget* parent = nullptr);
    ~fResize() override;

  signals:
    // The picture has its new size; emitted after the end of the operation.
    void ImageChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Activate();
    void SizeChanged(QLineEdit* Box, QLineEdit* Other, bool& FromThis, const bool& FromOther,
                     int From, int To);
    void QuickPicked(int Index);
    void QuickTyped();
    void FillBoxes(float Factor);
    void Restore();
    void Ok();

    cDocument& m_doc;
    cProgressListener* m_listener;
    int m_width = 0;
    int m_height = 0;
    bool m_fromWidth = false;
    bool m_fromHeight = false;

    QLineEdit* txtW;
    QLineEdit* txtH;
    QComboBox* cbQuick;
    QCheckBox* chkAspectRatio;
    QCheckBox* chkResample;
    QPushButton* cmdRestore;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
