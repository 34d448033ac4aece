#pragma once
// A static picture control that paints its image as it is, palette images included, so that a
// wide banner needs no full-size 32-bit copy before the window is shown.
#include <QImage>
#include <QLabel>

class CPictureLabel : public QLabel {
public:
    CPictureLabel(QImage image, QWidget* parent);

    QSize sizeHint() const override { return m_image.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
