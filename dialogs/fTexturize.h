// fTexturize: presses a texture from a folder of BMP files into the working image.
//
// The user picks a texture, may turn it by 90 degrees, sets the weight (pressure) and whether
// it is inverted, previews the result on the main image and applies it with one undo step.
// Preview always starts again from the picture before (cPreview): the working image as it
// was when the dialog was last activated (or after the last apply, undo or redo). Cancel with
// an unapplied preview puts it back.
//
//   State            Preview   Apply
//   No texture       off       off      nothing chosen, empty folder
//   Texture chosen   on        off      a texture clicked, turned, weight or invert changed
//   Previewed        off       on       after Preview
#pragma once

#include "app/cDialogHost.h"
#include "app/cPreview.h"

#include <QDialog>
#include <QString>

class ucCanvas;
class ucToolbar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

class fTexturize : public QDialog {
    Q_OBJECT

  public:
    fTexturize(cDialogHost& Host, QWidget* parent);
    ~fTexturize() override;

    // True only while a preview runs on the working image.
    bool Previewing() const { return m_previewing; }
    // The Undo and Redo buttons of the dialog's own bar.
    ucToolbar& Command() { return *m_command; }

    // The texture folder and its list; a folder that can't be listed falls back to the
    // bundled textures, with a message.
    void SetFolder(const QString& sFolder);
    QString Folder() const { return m_folder; }

    QListWidget* Textures() const { return flTextures; }
    ucCanvas& Preview() { return *m_preview; }
    QCheckBox* FitMode() const { return chkFitMode; }
    QPushButton* Rotate90() const { return cmdRotate90; }
    QScrollBar* Weight() const { return sbWeight; }
    QLabel* WeightValue() const { return lblWeightV; }
    QCheckBox* InvertTexture() const { return chkInvertTexture; }
    QCheckBox* NoClose() const { return chkNoClose; }
    QPushButton* PreviewButton() const { return cmdPreview; }
    QPushButton* ApplyButton() const { return cmdApply; }
    QPushButton* CloseButton() const { return cmdClose; }

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void ReadSettings();
    void WriteSettings() const;
    void flTextures_Click();
    void cmdBrowse_Click();
    void chkFitMode_Click();
    void cmdRotate90_Click();
    void sbWeight_Change(int value);
    void chkInvertTexture_Click();
    void cmdPreview_Click();
    void cmdApply_Click();
    void Command_ButtonClick(int Index);
    void TextureChanged();
    void SyncUndoRedo();
    void Finish();

    cDialogHost& m_host;
    cPreview m_onPicture{m_host}; // the preview on the working image
    bool m_previewing = false;
    bool m_lastInvert = false;
    bool m_finished = false;
    QString m_folder;

    QLineEdit* txtFolder;
    QPushButton* cmdBrowse;
    QListWidget* flTextures;
    ucCanvas* m_preview;
    QCheckBox* chkFitMode;
    QPushButton* cmdRotate90;
    QScrollBar* sbWeight;
    QLabel* lblWeightV;
    QCheckBox* chkInvertTexture;
    ucToolbar* m_command;
    QCheckBox* chkNoClose;
    QPushButton* cmdPreview;
    QPushButton* cmdApply;
    QPushButton* cmdClose;
};
