// fAbout: the About box (Help > About), modal and centred on its owner.
#pragma once

#include <QDialog>

class QLabel;

class fAbout : public QDialog {
    Q_OBJECT

  public:
    explicit fAbout(QWidget* parent);

    // "Pixmoor v1.0".
    static QString VersionText();

    QLabel* lblApp = nullptr;
    QLabel* lblCredits = nullptr;
};
