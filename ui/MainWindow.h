// The main window: 890 x 550 client area, centred, white, fixed size, with
// every gadget, the status bar, the menu, the shortcuts and the tick timer.
// On a desktop with larger text all of it is laid out larger by one factor
// (ui/LayoutScale.h).
// Each widget signal becomes an event in the program's queue; nothing here
// calls a handler.
#pragma once

#include <QMainWindow>

struct WindowState;
class TickTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Created hidden, with the window title and the white background; fills
    // state.Gadgets.Window. Each gadget goes into state.Gadgets as it is
    // built and, where the layers below show something in it, into
    // state.Seams too. `scale` is the layout's factor, 1 as drawn.
    MainWindow(WindowState& state, const QString& title, double scale = ScaleForDesktop());
    ~MainWindow() override;

    // The layout factor the desktop's text size asks for.
    static double ScaleForDesktop();
    double Scale() const { return scale_; }

    void RegisterShortcuts();
    // Both list views with their columns, colours and drop targets; false when
    // either could not be made.
    bool BuildListViews();
    // The status bar and all other gadgets, reading Volume and Pan; Tab then
    // goes through them as they stand on the screen.
    void BuildGadgets();
    void StartTickTimer();  // timer 123: every 10 ms, or on sound, as state.Tick says
    bool TickTimerRuns() const;
    void BuildMenu();

protected:
    void closeEvent(QCloseEvent* event) override;  // queues CloseWindowEvent only

private:
    void SetTabOrder();

    // A rectangle of the layout as drawn, at the window's scale.
    QRect At(int x, int y, int width, int height) const;

    WindowState& state_;
    const double scale_;
    TickTimer* tickTimer_;
};
