/*
 * Draws a borrowed picture at an offset inside a fixed sunken frame; SetPicture keeps only the
 * pointer, so the picture must live until another replaces it, while the profile is copied.
 */
#include "view/ucThumbnail.h"

#include "image/cDIB.h"
#include "view/mDrawDIB.h"
#include "view/mScreenColour.h"

#include <QPainter>

ucThumbnail::ucThumbnail(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // Set after the line width, on which frameWidth() depends, so that kSide is left inside the
    // frame.
    setFixedSize(kSide + 2 * frameWidth(), kSide + 2 * frameWidth());
}

void ucThumbnail::SetPicture(const cDIB* Picture, int x, int y,
                             const std::vector<std::uint8_t>& Icc) {
    m_picture = Picture;
    m_icc = Icc;
    m_x = x;
    m_y = y;
    update();
}

void ucThumbnail::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(area, mDrawDIB::WorkspaceColor());
    if (m_picture)
        mDrawDIB::Draw(painter, *m_picture, area.topLeft() + QPoint(m_x, m_y),
                       mScreenColour::For(m_icc).get());
}
