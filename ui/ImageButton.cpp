#include "ui/ImageButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

ImageButton::ImageButton(const QPixmap& normal, const QPixmap& pressed, QWidget* parent)
    : QAbstractButton(parent), normal_(normal), pressed_(pressed)
{
}

QSize ImageButton::sizeHint() const
{
    return normal_.deviceIndependentSize().toSize();
}

const QPixmap& ImageButton::ShownPicture() const
{
    return isDown() ? pressed_ : normal_;
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), ShownPicture());
    // Keyboard users need to see where the focus is; the pictures have no
    // focus state of their own.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
