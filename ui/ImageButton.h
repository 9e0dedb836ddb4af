// A button drawn with two pictures: the normal one, and the pressed one while
// the mouse (or the space bar) holds it down.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(const QPixmap& normal, const QPixmap& pressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The picture drawn right now.
    const QPixmap& ShownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
};
