#include "view/ucFirstView.h"

#include "view/mDrawDIB.h"
#include "view/mScreenColour.h"

#include <QEvent>
#include <QPainter>

ucFirstView::ucFirstView(QWidget* Canvas, cDIB& Picture, const QRect& Dst,
                         std::vector<std::uint8_t> Icc, const QColor& Margin)
    : QWidget(Canvas), m_dst(Dst), m_icc(std::move(Icc)), m_margin(Margin) {
    m_picture.Swap(Picture);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Input goes to the canvas below, as without it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Canvas->rect());
    Canvas->installEventFilter(this);
    raise();
    show();
}

bool ucFirstView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
}

void ucFirstView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_margin);
    mDrawDIB::InDevicePixels(painter);
    mDrawDIB::Stretch(m_picture, painter, m_dst, QRect(0, 0, m_picture.Width(), m_picture.Height()),
                      mScreenColour::For(m_icc).get());
}
