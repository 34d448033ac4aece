#include "gui/qt/dialogs/picture_label.h"

#include <QPaintEvent>
#include <QPainter>

CPictureLabel::CPictureLabel(QImage image, QWidget* parent)
    : QLabel(parent), m_image(std::move(image)) {}

void CPictureLabel::paintEvent(QPaintEvent* event) {
    // Only the exposed part is drawn; the painter converts those pixels alone.
    const QRect part = event->rect() & QRect(QPoint(0, 0), m_image.size());
    if (part.isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(part.topLeft(), m_image, part);
}
