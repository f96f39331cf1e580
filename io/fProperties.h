// fProperties: the Properties dialog. A thumbnail of the document's picture and its figures
// (mProperties, the same that pixmoor-cli --info prints); it changes nothing.
#pragma once

#include "image/cDIB.h"

#include <QDialog>

#include <cstdint>

class cDocument;
class QLabel;
class QLocale;
class ucThumbnail;

class fProperties : public QDialog {
    Q_OBJECT

  public:
    explicit fProperties(const cDocument& Doc, QWidget* parent = nullptr);

    // A BMP size in bytes as kilobytes with one decimal ("#0.0 Kb"), halves rounded up, with
    // the decimal separator of Locale and no grouping.
    static QString SizeText(std::int64_t Bytes, const QLocale& Locale);

  private:
    cDIB m_thumbnail;
    ucThumbnail* iPreview;
};
