// fDialogEx: the preview pane beside the list of the Open and Save as dialogs.
//
// It shows the selected file decoded (off the interface thread: a large picture never stalls
// the walk through a folder; an answer that comes after the selection has moved on is
// dropped), its size, a Fit mode switch, and in Save as for JPEG, WebP and AVIF the quality
// box (digits only, 0 .. 100). Its three settings start as the caller's and are read back
// afterwards.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class cDIB;
class cPreviewDecoder;
class ucCanvas;

class fDialogEx : public QWidget {
    Q_OBJECT

  public:
    fDialogEx(bool bPreview, bool bFitMode, int iJPEGQuality, QWidget* parent = nullptr);
    ~fDialogEx() override;

    bool Preview() const;
    bool FitMode() const;
    int JPEGQuality() const;
    void ShowJPEGOptions(bool bShow);

    // Decodes the file into the preview when Preview is checked and it is a file that exists.
    void LoadPreview(const QString& sPath);
    // Empties the preview ("Size:").
    void ClearPreview();

    ucCanvas* PreviewCanvas() const { return m_canvas; }
    QLabel* SizeLabel() const { return lblSize; }
    QLabel* WaitLabel() const { return lblWait; }
    QLineEdit* QualityBox() const { return txtJPEGQuality; }
    QWidget* JPEGOptions() const { return fraJPEGOptions; }

  signals:
    // A preview was shown or found undecodable (for tests and the dialog's own waits).
    void PreviewDone();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowDecoded(unsigned Ticket, std::shared_ptr<cDIB> Image,
                     const std::vector<std::uint8_t>& Icc);
    void QualityChanged(const QString& text);

    QCheckBox* chkPreview;
    QLabel* lblWait;
    QWidget* fraPreview;
    ucCanvas* m_canvas;
    QLabel* lblSize;
    QCheckBox* chkFitMode;
    QWidget* fraJPEGOptions;
    QLabel* lblQuality;
    QLineEdit* txtJPEGQuality;
    std::unique_ptr<cPreviewDecoder> m_decoder;
};
