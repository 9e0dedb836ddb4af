// The main window's keyboard shortcuts: Delete, Shift+1 .. Shift+5 (digits
// of the main block) and Escape become menu events while the window is
// active, whichever of its gadgets has the focus, but not while the menu bar
// holds the keyboard (armed by Alt, or a menu open). The media keys (play,
// pause, stop, next) post the same player commands as the desktop's media
// player interface does, which never show a box.
#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "playback/PlayerCommands.h"

class QKeyEvent;
class QWidget;
struct GlobalState;

// The menu number a key press stands for, or 0 when it is no shortcut.
// Shift+digit is recognised by the key's place on the keyboard, not by the
// character the layout makes of it ('!' on US, '+' on Swiss and so on);
// `platform` is the Qt platform name that says how to read the native codes.
int ShortcutNumber(const QKeyEvent& key, const QString& platform);

// The player command of a media key. The single play key most keyboards
// have (XF86AudioPlay) toggles, as desktops treat it.
std::optional<PlayerCommand> MediaKeyCommand(const QKeyEvent& key);

// Installed on the application so it sees key presses before the focused
// gadget does.
class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    ShortcutFilter(QWidget* window, GlobalState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    GlobalState& state_;
};
