// fResize: the Resize dialog. New size typed in pixels, picked as a percentage of the current
// size, or kept in proportion; OK resizes the document's picture through mGeometry::Resize.
//
// The dialog works on its host's document, the host's bar following the rows, and ends a
// change with the host's end of operation for a new shape (layout, 24 bits, undo snapshot).
#pragma once

#include <QDialog>

#include <cstdint>

class cDialogHost;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class fResize : public QDialog {
    Q_OBJECT

  public:
    explicit fResize(cDialogHost& Host, QWidget* parent = nullptr);
    ~fResize() override;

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

    cDialogHost& m_host;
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
