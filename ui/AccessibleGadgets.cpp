// Qt's own interface for a label speaks the accessible name in place of the
// text once a name is set, so a reader would only ever hear "time text".
// These interfaces keep the name as the role and hand out the text itself.
// They are registered for their widget when it is made (Qt's own factory for
// labels would otherwise answer first) and go when the widget goes.
#include "ui/AccessibleGadgets.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QScrollBar>

#include "ui/LevelMeter.h"

namespace {

class TextGadgetAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextGadgetAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Shown();
        return QAccessibleWidget::text(t);
    }

    // The text interface: read-only, no caret, no selection.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = Shown();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return QString();
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QString Shown() const { return static_cast<const QLabel*>(widget())->text(); }
};

// No value interface: Qt's AT-SPI bridge offers Increase and Decrease on
// anything that has one, and a meter only shows the engine's level. The
// level is the value text instead.
class LevelMeterAccessible : public QAccessibleWidget {
public:
    explicit LevelMeterAccessible(LevelMeter* meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(static_cast<const LevelMeter*>(widget())->Value());
        return QAccessibleWidget::text(t);
    }
};

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SliderAccessible(QScrollBar* bar, int shownOffset)
        : QAccessibleWidget(bar, QAccessible::Slider), shownOffset_(shownOffset)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Bar()->value() + shownOffset_);
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Bar()->value() + shownOffset_; }
    QVariant maximumValue() const override { return Bar()->maximum() + shownOffset_; }
    QVariant minimumValue() const override { return Bar()->minimum() + shownOffset_; }
    QVariant minimumStepSize() const override { return Bar()->singleStep(); }

    // Also what the bridge's Increase and Decrease come to. The move is
    // a user's action, so the bar's event follows as it does for a click.
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || !std::isfinite(wanted))
            return;
        auto* bar = static_cast<QScrollBar*>(widget());
        // Clamped before rounding, so that no value is too large for an int.
        const double shown = std::clamp(wanted, double(bar->minimum() + shownOffset_),
                                        double(bar->maximum() + shownOffset_));
        const int position = static_cast<int>(std::lround(shown)) - shownOffset_;
        // A tracking bar turns a new slider position into a SliderMove
        // action and takes it as its value, as when the thumb is dragged.
        bar->setSliderPosition(position);
    }

private:
    const QScrollBar* Bar() const { return static_cast<const QScrollBar*>(widget()); }

    int shownOffset_;
};

}  // namespace

void SpeakAsTextGadget(QLabel* label)
{
    QAccessible::registerAccessibleInterface(new TextGadgetAccessible(label));
}

void SpeakAsLevelMeter(LevelMeter* meter)
{
    QAccessible::registerAccessibleInterface(new LevelMeterAccessible(meter));
}

void SpeakAsSlider(QScrollBar* bar, int shownOffset)
{
    QAccessible::registerAccessibleInterface(new SliderAccessible(bar, shownOffset));
}
