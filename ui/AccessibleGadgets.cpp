// Qt's own interface for a label speaks the accessible name in place of the
// text once a name is set, so a reader would only ever hear "time text".
// These interfaces keep the name as the role and hand out the text itself.
// They are registered for their widget when it is made (Qt's own factory for
// labels would otherwise answer first) and go when the widget goes.
#include "ui/AccessibleGadgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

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

class LevelMeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LevelMeterAccessible(LevelMeter* meter)
        : QAccessibleWidget(meter, QAccessible::ProgressBar)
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
            return QString::number(Meter()->Value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Meter()->Value(); }
    void setCurrentValue(const QVariant&) override {}  // shows the engine's level only
    QVariant maximumValue() const override { return LevelMeter::Maximum; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    const LevelMeter* Meter() const { return static_cast<const LevelMeter*>(widget()); }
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
