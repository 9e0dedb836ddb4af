#include "ui/ShortcutFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "core/GadgetNumbers.h"
#include "core/GlobalState.h"

namespace {

constexpr int NoDigit = -1;

// The digit of a key in the main block's number row, whatever the layout and
// the Shift state make of it, or NoDigit. Uses the platform's own key code
// where it has one; synthetic events (tests, the offscreen platform) carry
// none, and then the Qt key and the shifted US symbols decide.
int MainBlockDigit(const QKeyEvent& key, const QString& platform)
{
    if (key.modifiers() & Qt::KeypadModifier)
        return NoDigit;
    if (key.nativeScanCode() != 0) {
        if (platform == "xcb" || platform.startsWith("wayland")) {
            // X11 and Wayland key codes are the evdev codes plus 8: the row
            // "1".."9","0" is 10..19.
            const quint32 code = key.nativeScanCode();
            if (code >= 10 && code <= 18)
                return static_cast<int>(code) - 9;
            if (code == 19)
                return 0;
            return NoDigit;
        }
        if (platform == "windows") {
            // Virtual keys '0'..'9' belong to the number row only; the keypad
            // has VK_NUMPAD0..9.
            const quint32 virtualKey = key.nativeVirtualKey();
            if (virtualKey >= '0' && virtualKey <= '9')
                return static_cast<int>(virtualKey - '0');
            return NoDigit;
        }
        if (platform == "cocoa") {
            // kVK_ANSI_1 .. kVK_ANSI_0 are not in digit order.
            static constexpr quint32 codes[10] = {0x1D, 0x12, 0x13, 0x14, 0x15,
                                                  0x17, 0x16, 0x1A, 0x1C, 0x19};
            for (int digit = 0; digit < 10; ++digit)
                if (key.nativeVirtualKey() == codes[digit])
                    return digit;
            return NoDigit;
        }
    }
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9)
        return key.key() - Qt::Key_0;
    static const QString usShifted = QStringLiteral(")!@#$%^&*(");
    if (key.text().size() == 1) {
        const int index = usShifted.indexOf(key.text().at(0));
        if (index >= 0)
            return index;
    }
    return NoDigit;
}

}  // namespace

int ShortcutNumber(const QKeyEvent& key, const QString& platform)
{
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::NoModifier) {
        if (key.key() == Qt::Key_Delete)
            return DeleteKeyId;
        if (key.key() == Qt::Key_Escape)
            return EscapeKeyId;
        return 0;
    }
    if (modifiers == Qt::ShiftModifier) {
        const int digit = MainBlockDigit(key, platform);
        if (digit >= 1 && digit <= 5)
            return ShiftOneId + digit - 1;
    }
    return 0;
}

std::optional<PlayerCommand> MediaKeyCommand(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return PlayerCommand::PlayPause;
    case Qt::Key_MediaPause:
        return PlayerCommand::Pause;
    case Qt::Key_MediaStop:
        return PlayerCommand::Stop;
    case Qt::Key_MediaNext:
        return PlayerCommand::Next;
    default:
        return std::nullopt;
    }
}

ShortcutFilter::ShortcutFilter(QWidget* window, GlobalState& state)
    : QObject(window), window_(window), state_(state)
{
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != window_ || QApplication::activeWindow() != window_)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (const auto command = MediaKeyCommand(key)) {
        // A held key is one command, not a toggle ten times a second.
        if (!key.isAutoRepeat())
            PostPlayerCommand(state_, *command);
        event->accept();
        return true;
    }
    // Alt arms the menu bar and gives it the keyboard, and Escape in an open
    // menu closes it and leaves the bar armed: the Escape that follows leaves
    // the bar, as in any desktop program, and must not quit. The window's
    // shortcuts wait until the bar lets the keyboard go.
    if (qobject_cast<QMenuBar*>(target) != nullptr || qobject_cast<QMenu*>(target) != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    const int number = ShortcutNumber(key, QGuiApplication::platformName());
    if (number == 0)
        return false;
    Event menuEvent;
    menuEvent.Kind = MenuEvent;
    menuEvent.Source = number;
    state_.Queue.Post(menuEvent);
    // Taken, as a menu accelerator would be: the focused list view does not
    // also see the Delete or Escape key.
    event->accept();
    return true;
}
