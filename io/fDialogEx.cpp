/*
 * Builds the preview pane and keeps its controls in step with a background decoder. LoadPreview
 * shows the wait label and requests a file; the answer comes back as a queued call on the
 * application object's thread, where ShowDecoded swaps the picture into the canvas if its ticket
 * is still the latest. ClearPreview cancels the request before it empties the canvas. The quality
 * box is guarded twice: eventFilter stops typed characters that are not digits, and QualityChanged
 * corrects what reaches the text by other ways.
 */
#include "io/fDialogEx.h"

#include "io/cPreviewDecoder.h"
#include "view/ucCanvas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// 2445 x 3915 twips; the preview canvas 2310 x 2310.
constexpr int kPaneWidth = 163, kPaneHeight = 261, kPreviewSide = 154;
const QString kSize = QStringLiteral("Size:");
} // namespace

fDialogEx::fDialogEx(bool bPreview, bool bFitMode, int iJPEGQuality, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(kPaneWidth);
    setMinimumHeight(kPaneHeight);
    chkPreview = new QCheckBox(QStringLiteral("Preview"), this);
    lblWait = new QLabel(QStringLiteral("Wait..."), this);
    lblWait->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblWait->hide();
    fraPreview = new QWidget(this);
    m_canvas = new ucCanvas(fraPreview);
    m_canvas->setFixedSize(kPreviewSide, kPreviewSide);
    lblSize = new QLabel(kSize, fraPreview);
    chkFitMode = new QCheckBox(QStringLiteral("Fit mode"), fraPreview);
    chkFitMode->setLayoutDirection(Qt::RightToLeft);
    fraJPEGOptions = new QWidget(fraPreview);
    lblQuality = new QLabel(QStringLiteral("JPEG quality"), fraJPEGOptions);
    txtJPEGQuality = new QLineEdit(fraJPEGOptions);
    txtJPEGQuality->setAlignment(Qt::AlignRight);
    txtJPEGQuality->setMaxLength(3);
    txtJPEGQuality->setFixedWidth(40);
    txtJPEGQuality->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(chkPreview);
    top->addWidget(lblWait, 1);
    auto* quality = new QHBoxLayout(fraJPEGOptions);
    quality->setContentsMargins(0, 0, 0, 0);
    quality->addWidget(lblQuality);
    quality->addStretch();
    quality->addWidget(txtJPEGQuality);
    auto* frame = new QVBoxLayout(fraPreview);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_canvas);
    frame->addWidget(lblSize);
    frame->addWidget(chkFitMode, 0, Qt::AlignLeft);
    frame->addWidget(fraJPEGOptions);
    frame->addStretch();
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(4, 0, 0, 0);
    pane->addLayout(top);
    pane->addWidget(fraPreview, 1);

    // The starting values go in before the signals are connected, so no handler runs while
    // m_decoder is still null. The quality is therefore not checked here: the caller passes 0 to
    // 100.
    chkPreview->setChecked(bPreview);
    chkFitMode->setChecked(bFitMode);
    m_canvas->SetFitMode(bFitMode);
    txtJPEGQuality->setText(QString::number(iJPEGQuality));

    connect(chkPreview, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) ClearPreview();
    });
    connect(chkFitMode, &QCheckBox::toggled, this, [this](bool on) {
        m_canvas->SetFitMode(on);
        m_canvas->Resize();
    });
    connect(txtJPEGQuality, &QLineEdit::textChanged, this, &fDialogEx::QualityChanged);

    // The decoder answers on its own thread; the answer is handed to this pane's thread and
    // dropped there when the pane is gone or has asked for something newer.
    QPointer<fDialogEx> self(this);
    m_decoder = std::make_unique<cPreviewDecoder>(
        [self](unsigned ticket, std::unique_ptr<cDIB> dib, std::vector<std::uint8_t> icc) {
            // A shared_ptr can be copied along with the queued lambda, which a unique_ptr could
            // not. self is tested inside that lambda because the pane may go while the call waits
            // in the queue.
            std::shared_ptr<cDIB> image(std::move(dib));
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, ticket, image, icc] {
                    if (self) self->ShowDecoded(ticket, image, icc);
                },
                Qt::QueuedConnection);
        });
}

// Defined here, where cPreviewDecoder is a complete type, as unique_ptr needs to delete it; the
// header only forward-declares the class.
fDialogEx::~fDialogEx() = default;

bool fDialogEx::Preview() const {
    return chkPreview->isChecked();
}
bool fDialogEx::FitMode() const {
    return chkFitMode->isChecked();
}
int fDialogEx::JPEGQuality() const {
    return txtJPEGQuality->text().toInt();
}
void fDialogEx::ShowJPEGOptions(bool bShow) {
    fraJPEGOptions->setVisible(bShow);
}

void fDialogEx::LoadPreview(const QString& sPath) {
    if (!chkPreview->isChecked()) return;
    const QFileInfo info(sPath);
    if (sPath.isEmpty() || !info.exists() || info.isDir()) return;
    lblWait->show();
    // The ticket need not be kept, as ShowDecoded compares its own with Latest().
    m_decoder->Request(sPath.toStdString());
}

void fDialogEx::ClearPreview() {
    // Cancel comes first: it makes the ticket of an answer already queued stale, so ShowDecoded
    // will not refill the emptied canvas.
    m_decoder->Cancel();
    lblWait->hide();
    m_canvas->DIB().Destroy();
    m_canvas->Resize();
    lblSize->setText(kSize);
}

void fDialogEx::ShowDecoded(unsigned Ticket, std::shared_ptr<cDIB> Image,
                            const std::vector<std::uint8_t>& Icc) {
    // The worker compared tickets too, but Request or Cancel may have run since, while this call
    // was queued.
    if (Ticket != m_decoder->Latest()) return;
    // A file that can't be decoded leaves the previous preview in place.
    if (Image->hDIB()) {
        m_canvas->DIB().Swap(*Image);
        m_canvas->SetPictureProfile(Icc);
    }
    m_canvas->Resize();
    const cDIB& shown = m_canvas->DIB();
    lblSize->setText(shown.hDIB()
                         ? QStringLiteral("Size: %1x%2").arg(shown.Width()).arg(shown.Height())
                         : kSize);
    lblWait->hide();
    emit PreviewDone();
}

bool fDialogEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtJPEGQuality && event->type() == QEvent::KeyPress) {
        // Keys that type a character: only digits and Backspace get through.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Ctrl+V and the like carry a control character or no text at all, so they pass here and
        // QualityChanged deals with what was pasted.
        if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text.at(0).isPrint() &&
            !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A setText that changes the text emits textChanged and so calls this method again, until nothing
// is left to correct. A text of "ab" becomes "" and then "0"; "1a2" becomes "12"; "250" becomes
// "100". The 0 is selected so that the next digit typed replaces it.
void fDialogEx::QualityChanged(const QString& text) {
    if (text.isEmpty()) {
        txtJPEGQuality->setText(QStringLiteral("0"));
        txtJPEGQuality->selectAll();
        return;
    }
    QString digits = text;
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    if (digits != text) { // pasted text
        txtJPEGQuality->setText(digits);
        return;
    }
    if (text.toInt() > 100) {
        txtJPEGQuality->setText(QStringLiteral("100"));
        txtJPEGQuality->end(false);
    }
}
