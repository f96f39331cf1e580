// fPrint: prints the working image on one page of a chosen printer.
//
// The printers are CUPS's, listed by QPrinterInfo; the choice of printer stays for the rest
// of the run. Quality maps to a printer resolution (ResolutionFor), copies run 1..99, the
// orientation starts as the picture's shape, and mPrintLayout places the picture on the
// printable area. A printer that refuses the copies or the resolution closes the dialog
// without printing; any failure of the job itself says "Unable to print".
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class cDIB;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QPrinterInfo;

class fPrint : public QDialog {
    Q_OBJECT

  public:
    // The dots per inch of each quality, Draft, Low, Medium and High: 150, 300, 600 and 1200,
    // or the nearest the printer lists when it lists any.
    static int ResolutionFor(int QualityIndex, const QPrinterInfo& Printer);

    // Icc: the picture's ICC profile (none: sRGB).
    fPrint(const cDIB& Image, const QString& DocName, QWidget* parent,
           const std::vector<std::uint8_t>& Icc = {});

    QComboBox* Printers() const { return cbPrinters; }
    QComboBox* Quality() const { return cbQuality; }
    QSpinBox* Copies() const { return sbCopies; }
    QComboBox* Orientation() const { return cbOrientation; }
    QCheckBox* Center() const { return chkCenter; }
    QCheckBox* FitMode() const { return chkFitMode; }

  private:
    void cmdOK_Click();
    bool PrintImage(class QPrinter& printer);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const cDIB& m_image;
    std::vector<std::uint8_t> m_icc;
    QString m_docName;
    QComboBox* cbPrinters;
    QComboBox* cbQuality;
    QSpinBox* sbCopies;
    QComboBox* cbOrientation;
    QCheckBox* chkCenter;
    QCheckBox* chkFitMode;
};
