// The built main window and splash: every gadget where the program expects
// it, and every widget signal arriving in the queue as the right event.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>

#include <optional>
#include <vector>

#include "core/GadgetNumbers.h"
#include "ui/ImageButton.h"
#include "ui/LevelMeter.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/ShortcutFilter.h"
#include "ui/SongListView.h"
#include "ui/SplashWindow.h"
#include "ui/WindowState.h"

namespace {

// Each test gets a freshly built and shown main window over its own WindowState. The tests act on
// the gadgets with Qt events, signals or direct calls, and the window answers by posting events
// into state.Queue. Nothing here dispatches those events, so a gadget changes through its own
// widget code and not through the program's reaction, and the queue keeps what was posted until
// TakeAll reads it.
class WindowTest : public ::testing::Test {
protected:
    // The start values are set before any gadget is built, because the tests expect the bars and
    // status fields to show them from the first moment. The window is then built step by step and
    // shown, since focus, geometry and painting need a visible window.
    void SetUp() override
    {
        state.SetStartValues();
        window = std::make_unique<MainWindow>(state, "Tornalux  - 1.0 X86");
        window->RegisterShortcuts();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs against views that were not built.
        ASSERT_TRUE(window->BuildListViews());
        window->BuildGadgets();
        window->BuildMenu();
        window->show();
        // The shortcuts and media keys act just while this window is the active one, and keyboard
        // focus depends on it too. Without this call the key tests would find an empty queue.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        // Showing and laying out the window may have posted events already. Dropping them lets a
        // test that expects exactly one event count from zero.
        state.Queue.Clear();
    }

    // Looks a gadget up by its object name and Qt type, a way independent of the pointers in
    // state.Gadgets, so the two can be compared. The result is null when the name is missing or
    // the widget is not a T.
    template <typename T>
    T* Gadget(const char* name) const
    {
        return window->centralWidget()->findChild<T*>(name);
    }

    // Empties the queue and returns its events in the order they were posted. Some tests call it
    // and ignore the result, just to forget what earlier steps left behind.
    std::vector<Event> TakeAll()
    {
        std::vector<Event> events;
        while (auto event = state.Queue.Take())
            events.push_back(*event);
        return events;
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // goes first, while the state it was given still exists.
    WindowState state;
    std::unique_ptr<MainWindow> window;
};

// The expected look of one gadget. The place is relative to the central widget, so its y counts
// from below the menu bar.
struct GadgetRow {
    const char* name;
    int number;
    const char* kind;  // Qt class name
    QRect place;
    // Compared for buttons and for labels without a picture. For bars, views and meters the empty
    // string is not looked at, and the logo's is passed over because that label holds a pixmap.
    const char* caption;
};

// The rows stand in creation order, which the test below relies on: row i is compared with the
// i-th numbered child. A gadget built at another point shifts the rows after it and must be moved
// here as well.
const GadgetRow MainWindowGadgets[] = {
    {"LibraryView", 25, "SongListView", {60, 79, 400, 310}, ""},
    {"PlaylistView", 26, "SongListView", {460, 79, 400, 310}, ""},
    {"SearchButton", 12, "QPushButton", {5, 15, 100, 25}, "search"},
    {"SongInfoButton", 13, "QPushButton", {110, 15, 100, 25}, "songinfo"},
    {"VolumeLabel", 23, "QLabel", {475, 10, 100, 35}, "volumen"},
    {"VolumeBar", 17, "QScrollBar", {475, 30, 100, 20}, ""},
    {"PanLabel", 24, "QLabel", {355, 10, 100, 35}, "pan"},
    {"PanBar", 18, "QScrollBar", {355, 30, 100, 20}, ""},
    {"LibraryLabel", 31, "QLabel", {200, 55, 100, 20}, "my lib"},
    {"PlaylistLabel", 30, "QLabel", {600, 55, 100, 20}, "playlist"},
    {"PlayButton", 8, "ImageButton", {320, 420, 150, 50}, "Play"},
    {"StopButton", 9, "ImageButton", {490, 420, 150, 50}, "Stop"},
    {"PauseButton", 10, "ImageButton", {670, 420, 150, 50}, "Pause"},
    {"RandomButton", 4, "ImageButton", {320, 480, 80, 20}, "Random"},
    {"PositionBar", 32, "QSlider", {55, 430, 250, 15}, ""},
    {"ActivityText", 21, "QLabel", {55, 390, 250, 15}, ""},
    {"TimeText", 22, "QLabel", {55, 410, 250, 15}, ""},
    {"ForwardButton", 15, "QPushButton", {85, 450, 20, 20}, ">>"},
    {"BackButton", 16, "QPushButton", {55, 450, 20, 20}, "<<"},
    {"LikeButton1", 33, "QPushButton", {55, 480, 20, 20}, "+1"},
    {"LikeButton2", 34, "QPushButton", {75, 480, 20, 20}, "+2"},
    {"LikeButton3", 35, "QPushButton", {95, 480, 20, 20}, "+3"},
    {"LikeButton4", 36, "QPushButton", {115, 480, 20, 20}, "+4"},
    {"LikeButton5", 37, "QPushButton", {135, 480, 20, 20}, "+5"},
    {"LeftLevelMeter", 27, "LevelMeter", {5, 59, 15, 320}, ""},
    {"RightLevelMeter", 28, "LevelMeter", {25, 59, 15, 320}, ""},
    {"LogoImage", 55, "QLabel", {580, -20, 300, 100}, ""},
};

// Walks the central widget's children beside the table. Qt keeps children in creation order until
// one is raised or lowered, so calling raise() on a gadget would also upset this comparison.
TEST_F(WindowTest, EveryGadgetHasItsNumberKindPlaceAndCaptionInCreationOrder)
{
    std::vector<QWidget*> created;
    // Direct children without a GadgetNumber property are left out, so helper objects under the
    // central widget do not disturb the count.
    for (QObject* child : window->centralWidget()->children())
        if (child->property("GadgetNumber").isValid())
            created.push_back(static_cast<QWidget*>(child));
    // Must be fatal, since the loop below indexes the created list by the table's length.
    ASSERT_EQ(created.size(), std::size(MainWindowGadgets));

    for (std::size_t i = 0; i < std::size(MainWindowGadgets); ++i) {
        const GadgetRow& row = MainWindowGadgets[i];
        SCOPED_TRACE(row.name);
        QWidget* gadget = created[i];
        EXPECT_EQ(gadget->objectName(), row.name);
        EXPECT_EQ(gadget->property("GadgetNumber").toInt(), row.number);
        // Compares the exact class, not a base: an ImageButton gives "ImageButton" and would not
        // pass for a QPushButton.
        EXPECT_STREQ(gadget->metaObject()->className(), row.kind);
        EXPECT_EQ(gadget->geometry(), row.place);
        EXPECT_FALSE(gadget->accessibleName().isEmpty());
        if (auto* button = qobject_cast<QAbstractButton*>(gadget)) {
            EXPECT_EQ(button->text(), row.caption);
        } else if (auto* label = qobject_cast<QLabel*>(gadget); label && label->pixmap().isNull()) {
            EXPECT_EQ(label->text(), row.caption);
        }
    }
}

// A few pointers are compared with the widget found by name and the rest are just checked for
// null. The second half checks the values the gadgets begin with.
TEST_F(WindowTest, GadgetPointersAreFilledAndStartFromTheState)
{
    const Gadgets& g = state.Gadgets;
    EXPECT_EQ(g.Window, window.get());
    EXPECT_EQ(g.LibraryView, Gadget<SongListView>("LibraryView"));
    EXPECT_EQ(g.PlayButton, Gadget<ImageButton>("PlayButton"));
    // The array counts from zero while the names count from one, so index 4 is LikeButton5.
    EXPECT_EQ(g.LikeButtons[4], Gadget<QPushButton>("LikeButton5"));
    EXPECT_EQ(g.LogoImage, Gadget<QLabel>("LogoImage"));
    // QObject is the common base needed here, because the list mixes widgets with the two menu
    // actions ResetDbItem and ResetLibItem.
    for (QObject* pointer : std::initializer_list<QObject*>{
             g.PlaylistView,  g.SearchButton, g.SongInfoButton, g.VolumeLabel,     g.VolumeBar,
             g.PanLabel,      g.PanBar,       g.LibraryLabel,   g.PlaylistLabel,   g.StopButton,
             g.PauseButton,   g.RandomButton, g.PositionBar,    g.ActivityText,    g.TimeText,
             g.ForwardButton, g.BackButton,   g.LeftLevelMeter, g.RightLevelMeter, g.ResetDbItem,
             g.ResetLibItem})
        EXPECT_NE(pointer, nullptr);

    EXPECT_EQ(g.VolumeBar->value(), 50);
    EXPECT_EQ(g.PanBar->value(), 50);
    for (QScrollBar* bar : {g.VolumeBar, g.PanBar}) {
        EXPECT_EQ(bar->orientation(), Qt::Horizontal);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        // A page step of one is what makes a click in the trough move the bar by one, as the
        // scroll bar test further down expects. Qt's default would be 10.
        EXPECT_EQ(bar->pageStep(), 1);
    }
    // Qt's own default maximum for a slider is 99, so 100 shows that the range was really set.
    EXPECT_EQ(g.PositionBar->maximum(), 100);
    EXPECT_EQ(g.PositionBar->value(), 0);
    EXPECT_EQ(g.LeftLevelMeter->BarColor(), QColor(255, 0, 0));
    EXPECT_EQ(g.RightLevelMeter->BarColor(), QColor(255, 0, 0));
    EXPECT_EQ(g.ActivityText->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(g.ActivityText->palette().color(QPalette::Window), QColor(Qt::white));
}

// The layers below the window write through the state's seams: each must
// land on the gadget the window shows.
TEST_F(WindowTest, SeamsReachTheWindowsOwnGadgets)
{
    const Gadgets& g = state.Gadgets;
    const GadgetSeams& seams = state.Seams;
    // The seams hold interface pointers. The cast takes the interface part of the same widget, so
    // both sides have one type and equality means one object.
    EXPECT_EQ(seams.LibraryView, static_cast<SongRows*>(g.LibraryView));
    EXPECT_EQ(seams.PlaylistView, static_cast<SongRows*>(g.PlaylistView));
    EXPECT_EQ(seams.LeftLevelMeter, static_cast<LevelDisplay*>(g.LeftLevelMeter));
    EXPECT_EQ(seams.RightLevelMeter, static_cast<LevelDisplay*>(g.RightLevelMeter));

    // Fatal checks, because the three seams are dereferenced right below.
    ASSERT_NE(seams.ActivityText, nullptr);
    ASSERT_NE(seams.TimeText, nullptr);
    ASSERT_NE(seams.PositionBar, nullptr);
    seams.ActivityText->SetText(QStringLiteral("Song: a.mp3"));
    seams.TimeText->SetText(QStringLiteral("PlayTime:0:0:1 | Total PlayTime:0:0:7"));
    EXPECT_EQ(g.ActivityText->text(), "Song: a.mp3");
    EXPECT_EQ(g.TimeText->text(), "PlayTime:0:0:1 | Total PlayTime:0:0:7");
    // Reading goes through the seam as well, so this shows that both directions reach the same
    // label.
    EXPECT_EQ(seams.ActivityText->Text(), "Song: a.mp3");
    seams.PositionBar->SetMaximum(7);
    seams.PositionBar->SetValue(3);
    EXPECT_EQ(g.PositionBar->maximum(), 7);
    EXPECT_EQ(g.PositionBar->value(), 3);
}
// Checks titles and widths of both views. The library has one column more than the playlist, the
// leading number column, so the same title sits at a different index: "titel" is column 1 there
// and column 0 in the playlist.
TEST_F(WindowTest, ListViewsHaveTheirColumns)
{
    struct Column {
        const char* title;
        int width;
    };
    // Titles are compared exactly, including the space at the end of "nr ". The widths add up to
    // 340, which leaves room in the 400 pixel wide view.
    const std::vector<Column> library = {
        {"nr ", 30}, {"titel", 100}, {"band", 80}, {"album", 80}, {"likes", 50}};
    const std::vector<Column> playlist = {
        {"titel", 100}, {"band", 80}, {"album", 80}, {"likes", 50}};
    for (auto [view, columns] : {std::pair{state.Gadgets.LibraryView, library},
                                 std::pair{state.Gadgets.PlaylistView, playlist}}) {
        // Guards the loop: with a wrong column count, columns[i] could run past the end of the
        // expected list.
        ASSERT_EQ(view->Rows().columnCount(), static_cast<int>(columns.size()));
        for (int i = 0; i < view->Rows().columnCount(); ++i) {
            EXPECT_EQ(view->Rows().ColumnTitle(i), columns[i].title);
            EXPECT_EQ(view->header()->sectionSize(i), columns[i].width);
        }
    }
}

TEST_F(WindowTest, WindowIsFixedAtItsClientSizeWithTheMenuBarInside)
{
    // Equal minimum, maximum and current size is how Qt expresses a window the user cannot resize.
    EXPECT_EQ(window->size(), QSize(890, 550));
    EXPECT_EQ(window->minimumSize(), QSize(890, 550));
    EXPECT_EQ(window->maximumSize(), QSize(890, 550));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->windowTitle(), "Tornalux  - 1.0 X86");
    // Gadget coordinates start below the menu bar.
    EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->geometry().bottom() + 1);
    // The point (300, 5) lies clear of the gadgets in the table: the song info button ends at x
    // 210, the pan label starts at x 355, and the list views start at y 79. The pixel is therefore
    // the window's own background.
    EXPECT_EQ(window->centralWidget()->grab().toImage().pixelColor(300, 5), QColor(Qt::white));
}

TEST_F(WindowTest, TextFieldsShowAnAmpersandAsWritten)
{
    // Were the ampersand taken as a mnemonic marker, "a&b" would be drawn
    // like "ab".
    for (QLabel* text : {state.Gadgets.ActivityText, state.Gadgets.TimeText}) {
        // text() returns the string with its ampersand either way, so only the drawn picture can
        // show how it was taken. That is why two grabs are compared.
        text->setText("Rock&Roll");
        const QImage withAmpersand = text->grab().toImage();
        text->setText("RockRoll");
        EXPECT_NE(text->grab().toImage(), withAmpersand) << text->objectName().toStdString();
    }
}

TEST_F(WindowTest, StatusBarStartsWithVolumePanAndEngineVersion)
{
    // The pan field reads 0 while the pan bar stands at 50: the middle of the bar's 0 to 100 range
    // is shown as zero.
    const char* texts[] = {"Volumen: 50", "Pan: 0", "Bass Version: 516"};
    // Minus one means there is no field to the left yet, so the distance check starts with the
    // second field.
    int left = -1;
    for (int i = 0; i < 3; ++i) {
        QLabel* field = state.Gadgets.StatusFields[i];
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), texts[i]);
        EXPECT_EQ(field->width(), 100);
        EXPECT_TRUE(field->alignment() & Qt::AlignLeft);
        // Mapped to the window, so the three positions share one origin whatever parent the fields
        // have. Each field must start exactly 100 pixels after the one before, which with a width
        // of 100 leaves no gap.
        const int x = field->mapTo(window.get(), QPoint(0, 0)).x();
        if (left >= 0) {
            EXPECT_EQ(x, left + 100);
        }
        left = x;
    }
    EXPECT_GE(window->statusBar()->height(), 18);
    // The whole text fits its field, whatever the desktop's font.
    QLabel* version = state.Gadgets.StatusFields[2];
    EXPECT_LE(version->fontMetrics().horizontalAdvance(version->text()),
              version->contentsRect().width() - version->indent());
}

// The first entry of the bar is a plain action without a menu, and the other two open one. Each
// item is triggered in turn and must post exactly one menu event with its number.
TEST_F(WindowTest, MenuHasItsItemsInOrderAndEachPostsItsNumber)
{
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "exit");
    EXPECT_EQ(bar[0]->menu(), nullptr);
    EXPECT_EQ(bar[1]->text(), "tools");
    EXPECT_EQ(bar[2]->text(), "support");

    struct Item {
        QAction* action;
        const char* text;
        int number;
    };
    ASSERT_NE(bar[1]->menu(), nullptr);
    ASSERT_NE(bar[2]->menu(), nullptr);
    const QList<QAction*> tools = bar[1]->menu()->actions();
    const QList<QAction*> support = bar[2]->menu()->actions();
    // The sizes are asserted before the table below takes items by index.
    ASSERT_EQ(tools.size(), 1);
    ASSERT_EQ(support.size(), 4);
    const Item items[] = {{bar[0], "exit", 46},         {tools[0], "extended view", 50},
                          {support[0], "about", 52},    {support[1], "contact", 53},
                          {support[2], "reset db", 47}, {support[3], "reset Lib", 49}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(item.action->text(), item.text);
        EXPECT_FALSE(item.action->isCheckable());
        // Does what choosing the item would do, without opening the menu, so no popup needs
        // handling.
        item.action->trigger();
        const std::vector<Event> events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, MenuEvent);
        EXPECT_EQ(events[0].Source, item.number);
    }
    // The state's pointers must be the very actions in the support menu, or changes made through
    // them would not show there.
    EXPECT_EQ(state.Gadgets.ResetDbItem, support[2]);
    EXPECT_EQ(state.Gadgets.ResetLibItem, support[3]);
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    int expected;  // menu number, 0 for none
};

// Sends each key to five different gadgets and expects the same menu number from all of them. The
// key events carry no native codes, so here the digits have to be recognised from the key and its
// text. Shift with digit n gives menu number n + 2, so Shift+3 gives 5.
TEST_F(WindowTest, ShortcutsPostMenuEventsWhicheverGadgetHasTheFocus)
{
    const KeyCase cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, "", 2},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", 3},
        {Qt::Key_At, Qt::ShiftModifier, "@", 4},
        {Qt::Key_NumberSign, Qt::ShiftModifier, "#", 5},
        {Qt::Key_Dollar, Qt::ShiftModifier, "$", 6},
        {Qt::Key_Percent, Qt::ShiftModifier, "%", 7},
        {Qt::Key_Escape, Qt::NoModifier, "", 8},
        // Layouts whose Shift level keeps the digit.
        {Qt::Key_3, Qt::ShiftModifier, "3", 5},
        {Qt::Key_1, Qt::ControlModifier, "1", 0},
        {Qt::Key_1, Qt::ShiftModifier | Qt::ControlModifier, "!", 0},
        {Qt::Key_1, Qt::KeypadModifier | Qt::ShiftModifier, "1", 0},
        {Qt::Key_1, Qt::KeypadModifier, "1", 0},
        {Qt::Key_1, Qt::NoModifier, "1", 0},
        {Qt::Key_AsciiCircum, Qt::ShiftModifier, "^", 0},  // Shift+6
        {Qt::Key_Delete, Qt::ControlModifier, "", 0},
    };
    QWidget* focusHolders[] = {state.Gadgets.LibraryView, state.Gadgets.PlaylistView,
                               state.Gadgets.VolumeBar, state.Gadgets.PositionBar,
                               state.Gadgets.SearchButton};
    for (QWidget* holder : focusHolders) {
        holder->setFocus();
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(holder->objectName().toStdString() + " key " + std::to_string(c.key));
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
            // sendEvent delivers at once, so whatever the key causes is in the queue when the call
            // returns.
            QApplication::sendEvent(holder, &press);
            std::vector<Event> events;
            // A key may also mean something to the focused gadget and post a gadget event. Such
            // events are set aside, as the test is about menu events.
            for (const Event& e : TakeAll())
                if (e.Kind == MenuEvent)
                    events.push_back(e);
            if (c.expected == 0) {
                EXPECT_TRUE(events.empty());
            } else {
                ASSERT_EQ(events.size(), 1u);
                EXPECT_EQ(events[0].Source, c.expected);
            }
        }
    }
}

// The keys are sent straight to the library view although another window is active. This proves
// that the active window is checked, not merely where the key arrives. The Shift digit is tried as
// well as the plain keys.
TEST_F(WindowTest, ShortcutsDoNothingWhileAnotherWindowIsActive)
{
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // Without this precondition a platform that ignored the activation would make the test mean
    // something else.
    ASSERT_NE(QApplication::activeWindow(), window.get());
    for (int key : {Qt::Key_Delete, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(state.Gadgets.LibraryView, &press);
    }
    QKeyEvent shiftOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
    QApplication::sendEvent(state.Gadgets.LibraryView, &shiftOne);
    for (const Event& event : TakeAll())
        EXPECT_NE(event.Kind, MenuEvent) << event.Source;
}

// Calls ShortcutNumber directly with native key codes, so no window is needed and foreign
// platforms can be tried on any machine. The keys and texts differ by layout while the place on
// the keyboard stays the same.
TEST(ShortcutNumberTest, DigitsAreFoundByTheirPlaceOnTheKeyboard)
{
    struct NativeCase {
        const char* platform;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        // On xcb and wayland the scan code settles the digit: in these rows the result is the scan
        // code minus 7, so 10 gives 3 and 14 gives 7, while 15 lies past the fifth digit and gives
        // 0.
        quint32 scanCode;
        // Settles the digit on cocoa, where both rows have scan code 1 and just the virtual key
        // differs: 0x12 gives 3 and 0x17 gives 7.
        quint32 virtualKey;
        int expected;
    };
    // The plus sign rows matter most: on that layout Shift+1 types a character that is no shifted
    // digit on a US keyboard, so key and text alone would not lead to 3. The VK_NUMPAD1 row
    // carries no keypad modifier, so the native codes must tell it from the top row's 1.
    const NativeCase cases[] = {
        {"xcb", Qt::Key_Exclam, Qt::ShiftModifier, "!", 10, 0x21, 3},  // US
        {"xcb", Qt::Key_Plus, Qt::ShiftModifier, "+", 10, 0x2b, 3},    // Swiss German
        {"xcb", Qt::Key_Percent, Qt::ShiftModifier, "%", 14, 0x25, 7},
        {"xcb", Qt::Key_1, Qt::ShiftModifier, "1", 10, 0x31, 3},            // French
        {"xcb", Qt::Key_AsciiCircum, Qt::ShiftModifier, "^", 15, 0x5e, 0},  // Shift+6
        {"xcb", Qt::Key_End, Qt::ShiftModifier | Qt::KeypadModifier, "", 87, 0xff9c,
         0},  // keypad 1
        {"xcb", Qt::Key_1, Qt::ControlModifier, "", 10, 0x31, 0},
        {"wayland", Qt::Key_At, Qt::ShiftModifier, "@", 11, 0x40, 4},
        {"windows", Qt::Key_Exclam, Qt::ShiftModifier, "!", 2, 0x31, 3},
        {"windows", Qt::Key_Plus, Qt::ShiftModifier, "+", 2, 0x31, 3},
        {"windows", Qt::Key_1, Qt::ShiftModifier, "1", 79, 0x61, 0},  // VK_NUMPAD1
        {"cocoa", Qt::Key_Exclam, Qt::ShiftModifier, "!", 1, 0x12, 3},
        {"cocoa", Qt::Key_Percent, Qt::ShiftModifier, "%", 1, 0x17, 7},
    };
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.text + " " + std::to_string(c.scanCode));
        // The zero stands for the native modifiers, which this constructor takes between the
        // virtual key and the text.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, c.virtualKey, 0, c.text);
        EXPECT_EQ(ShortcutNumber(press, c.platform), c.expected);
    }
}

// Clicks a scroll bar or slider at the middle of one of its sub-controls.
void ClickAt(QAbstractSlider* bar, QStyle::ComplexControl control, QStyle::SubControl part)
{
    // The option is filled by hand because the widgets' own initStyleOption is protected. The
    // style works out where handle and trough lie from range, value and steps, so leaving one out
    // would move the click point.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (control == QStyle::CC_Slider)
        option.tickPosition = QSlider::NoTicks;
    const QPoint point = bar->style()->subControlRect(control, &option, part, bar).center();
    QMouseEvent press(QEvent::MouseButtonPress, point, bar->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // A release reports the buttons still held, hence NoButton. It is needed even though the press
    // already moves a scroll bar: a bar left pressed would go on repeating the step on a timer.
    QMouseEvent release(QEvent::MouseButtonRelease, point, bar->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

TEST_F(WindowTest, ScrollBarTroughAndArrowClicksMoveByOneWithOneEvent)
{
    struct Case {
        QScrollBar* bar;
        int number;
        QStyle::SubControl part;
        int expected;
    };
    // The rows build on each other, because the bars keep their value: volume goes 50, 51, 50 and
    // pan goes 50, 49, 50. A row moved or removed changes the expected values after it.
    const Case cases[] = {
        {state.Gadgets.VolumeBar, 17, QStyle::SC_ScrollBarAddPage, 51},
        {state.Gadgets.VolumeBar, 17, QStyle::SC_ScrollBarSubPage, 50},
        {state.Gadgets.PanBar, 18, QStyle::SC_ScrollBarSubPage, 49},
        {state.Gadgets.PanBar, 18, QStyle::SC_ScrollBarAddLine, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int actions = 0;
        // Counts the slider actions beside the queued events, so a click that acted twice is
        // noticed even if the value came out right.
        auto counter =
            QObject::connect(c.bar, &QScrollBar::actionTriggered, [&actions] { ++actions; });
        ClickAt(c.bar, QStyle::CC_ScrollBar, c.part);
        // The lambda refers to a counter that lives for one round of the loop, so the connection
        // must not outlast it.
        QObject::disconnect(counter);
        EXPECT_EQ(c.bar->value(), c.expected);
        EXPECT_EQ(actions, 1);
        const std::vector<Event> events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, GadgetEvent);
        EXPECT_EQ(events[0].Source, c.number);
    }
    // The program moving a bar is no user action.
    state.Gadgets.VolumeBar->setValue(80);
    EXPECT_TRUE(state.Queue.Empty());
}

TEST_F(WindowTest, PositionBarReportsUserMovesButNotTheProgramsUpdates)
{
    QSlider* bar = state.Gadgets.PositionBar;
    // Imitates a song playing: the program sets range and value again and again, and none of it
    // may look like a user seeking. The last value is 49, which is why the right arrow then gives
    // 50.
    for (int second = 0; second < 50; ++second) {
        bar->setMaximum(222);
        bar->setValue(second);
    }
    EXPECT_TRUE(state.Queue.Empty());

    bar->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(bar, &right);
    EXPECT_EQ(bar->value(), 50);
    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, GadgetEvent);
    EXPECT_EQ(events[0].Source, 32);

    // At value 50 of 222 the handle stands in the left part of the 250 pixel bar, so the middle of
    // the groove is free and the click lands beside the handle.
    ClickAt(bar, QStyle::CC_Slider, QStyle::SC_SliderGroove);
    events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Source, 32);

    // Dragging the handle reports while it moves, not only at the release.
    QStyleOptionSlider option;
    // Filled again for the handle, because the groove click has moved it and the drag must begin
    // exactly on it.
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    const QPoint handle =
        bar->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
            .center();
    const int before = bar->value();
    QMouseEvent press(QEvent::MouseButtonPress, handle, bar->mapToGlobal(handle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // Whatever the press itself posted is dropped, so the one event counted below belongs to the
    // move.
    TakeAll();
    const QPoint further = handle + QPoint(60, 0);
    // A move has no button of its own, but the left one is reported as held. Without that the
    // slider would not take the move for a drag.
    QMouseEvent move(QEvent::MouseMove, further, bar->mapToGlobal(further), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_GT(bar->value(), before);
    events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Source, 32);
    QMouseEvent release(QEvent::MouseButtonRelease, further, bar->mapToGlobal(further),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

TEST_F(WindowTest, ButtonsPostGadgetEventsAndImageButtonsShowThePressedPicture)
{
    ImageButton* play = state.Gadgets.PlayButton;
    const QImage normal = LoadPicture("play.png").toImage();
    const QImage pressed = LoadPicture("play-pressed.png").toImage();
    // These two guard the picture checks below. With an empty picture or two equal ones, the
    // comparisons would pass without showing anything.
    ASSERT_FALSE(normal.isNull());
    ASSERT_NE(normal, pressed);
    EXPECT_EQ(play->ShownPicture().toImage(), normal);

    const QPoint middle = play->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, play->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Pressing and releasing are sent separately so that the picture can be looked at in between,
    // which click() would not allow.
    QApplication::sendEvent(play, &press);
    EXPECT_EQ(play->ShownPicture().toImage(), pressed);
    EXPECT_TRUE(state.Queue.Empty());  // a click is a press and a release
    QMouseEvent release(QEvent::MouseButtonRelease, middle, play->mapToGlobal(middle),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(play, &release);
    EXPECT_EQ(play->ShownPicture().toImage(), normal);

    std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, GadgetEvent);
    EXPECT_EQ(events[0].Source, 8);
    EXPECT_EQ(events[0].Type, 0);

    const Gadgets& g = state.Gadgets;
    // The remaining buttons; the play button was already clicked with the mouse above.
    const std::pair<QAbstractButton*, int> buttons[] = {
        {g.StopButton, 9},      {g.PauseButton, 10},    {g.RandomButton, 4},
        {g.SearchButton, 12},   {g.SongInfoButton, 13}, {g.ForwardButton, 15},
        {g.BackButton, 16},     {g.LikeButtons[0], 33}, {g.LikeButtons[1], 34},
        {g.LikeButtons[2], 35}, {g.LikeButtons[3], 36}, {g.LikeButtons[4], 37}};
    for (auto [button, number] : buttons) {
        button->click();
        events = TakeAll();
        ASSERT_EQ(events.size(), 1u) << number;
        EXPECT_EQ(events[0].Kind, GadgetEvent);
        EXPECT_EQ(events[0].Source, number);
    }
}

// Emits the views' signals directly, so this covers the way from signal to event and not the mouse
// handling that leads to the signal. The queue keeps the order of the emits, so the events can be
// checked by index.
TEST_F(WindowTest, ListViewSignalsBecomeGadgetAndDropEvents)
{
    emit state.Gadgets.LibraryView->DoubleClicked();
    emit state.Gadgets.LibraryView->RowDragStarted();
    emit state.Gadgets.PlaylistView->DoubleClicked();
    emit state.Gadgets.LibraryView->Dropped(true, "/music/a.mp3\n/music/Ünïcode/");
    emit state.Gadgets.PlaylistView->Dropped(false, "/music/a.mp3");
    const std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].Kind, GadgetEvent);
    EXPECT_EQ(events[0].Source, 25);
    EXPECT_EQ(events[0].Type, LeftDoubleClick);
    EXPECT_EQ(events[1].Source, 25);
    EXPECT_EQ(events[1].Type, DragStart);
    EXPECT_EQ(events[2].Source, 26);
    EXPECT_EQ(events[2].Type, LeftDoubleClick);
    EXPECT_EQ(events[3].Kind, GadgetDropEvent);
    EXPECT_EQ(events[3].Source, 25);
    EXPECT_TRUE(events[3].DropIsFiles);
    // The expected text is given as UTF-8 bytes. The literal is split after \xAF because a hex
    // escape takes as many hex digits as follow, and the c of "code" is one.
    EXPECT_EQ(events[3].DropText,
              "/music/a.mp3\n/music/\xC3\x9Cn\xC3\xAF"
              "code/");
    EXPECT_EQ(events[4].Kind, GadgetDropEvent);
    EXPECT_EQ(events[4].Source, 26);
    EXPECT_FALSE(events[4].DropIsFiles);
    EXPECT_EQ(events[4].DropText, "/music/a.mp3");
}

// close() returns false because the window refuses the close and queues an event instead. Whoever
// takes the event decides what happens to the window.
TEST_F(WindowTest, CloseRequestQueuesCloseEventAndLeavesTheWindowOpen)
{
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    const std::vector<Event> events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, CloseWindowEvent);
}

TEST_F(WindowTest, TickTimerPostsTimer123)
{
    window->StartTickTimer();
    QElapsedTimer clock;
    clock.start();
    // Ends with the first event or after about two seconds, so a timer that gives nothing fails at
    // the check below.
    while (state.Queue.Empty() && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const std::optional<Event> tick = state.Queue.Take();
    ASSERT_TRUE(tick.has_value());
    EXPECT_EQ(tick->Kind, TimerEvent);
    EXPECT_EQ(tick->Source, 123);
}

// Each key is pressed once and then sent again as an auto-repeat. One event for the two shows that
// holding a key does not repeat its command.
TEST_F(WindowTest, MediaKeysPostThePlayerCommandsWhileTheWindowIsActive)
{
    struct Case {
        int key;
        PlayerCommand command;
    };
    const Case cases[] = {
        {Qt::Key_MediaPlay, PlayerCommand::PlayPause},  // the usual single play key toggles
        {Qt::Key_MediaTogglePlayPause, PlayerCommand::PlayPause},
        {Qt::Key_MediaPause, PlayerCommand::Pause},
        {Qt::Key_MediaStop, PlayerCommand::Stop},
        {Qt::Key_MediaNext, PlayerCommand::Next},
    };
    state.Gadgets.LibraryView->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(state.Gadgets.LibraryView, &press);
        QKeyEvent held(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(state.Gadgets.LibraryView, &held);
        const std::vector<Event> events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, PlayerCommandEventKind);
        // A player command travels as a number in the event's Source field, so it is cast back
        // before comparing.
        EXPECT_EQ(static_cast<PlayerCommand>(events[0].Source), c.command);
    }

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QKeyEvent elsewhere(QEvent::KeyPress, Qt::Key_MediaStop, Qt::NoModifier);
    QApplication::sendEvent(state.Gadgets.LibraryView, &elsewhere);
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(WindowTest, TabGoesThroughTheGadgetsAsTheyStandOnTheScreen)
{
    // The order follows the places on the window, not the creation order of the table above: the
    // pan bar comes before the volume bar and the back button before the forward button, because
    // they stand further left.
    const QStringList screenOrder = {
        "SearchButton", "SongInfoButton", "PanBar",       "VolumeBar",     "LibraryView",
        "PlaylistView", "PositionBar",    "BackButton",   "ForwardButton", "PlayButton",
        "StopButton",   "PauseButton",    "LikeButton1",  "LikeButton2",   "LikeButton3",
        "LikeButton4",  "LikeButton5",    "RandomButton",
    };
    // Sends the key to whichever widget has the focus at that moment and returns the name of the
    // one that has it afterwards, or an empty string if none has. Backtab comes with Shift, as a
    // keyboard sends it.
    auto press = [](int key) {
        QKeyEvent event(QEvent::KeyPress, key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    state.Gadgets.SearchButton->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), state.Gadgets.SearchButton);
    QStringList forward = {"SearchButton"};
    // Eighteen gadgets take eighteen Tab presses to come back to the start, so the list ends with
    // the search button it began with.
    for (int i = 0; i < screenOrder.size(); ++i)
        forward << press(Qt::Key_Tab);
    EXPECT_EQ(forward, screenOrder + QStringList{"SearchButton"});  // and round again
    QStringList backward;
    for (int i = 0; i < 3; ++i)
        backward << press(Qt::Key_Backtab);
    EXPECT_EQ(backward, QStringList({"RandomButton", "LikeButton5", "LikeButton4"}));
    EXPECT_TRUE(state.Queue.Empty());
}

// Covers keyboard and mouse on the two bars: arrow keys move a focused bar with one event each,
// the focus can be seen, and a mouse click leaves the focus where it was.
TEST_F(WindowTest, VolumeAndPanBarsMoveWithTheArrowKeysButAClickLeavesTheFocus)
{
    struct Case {
        QScrollBar* bar;
        int key;
        int number;
        int expected;
    };
    // Again the values carry over from row to row: volume goes 50, 51, 50, and pan goes 50, 49 and
    // then to its maximum with End.
    const Case cases[] = {
        {state.Gadgets.VolumeBar, Qt::Key_Right, VolumeBarId, 51},
        {state.Gadgets.VolumeBar, Qt::Key_Left, VolumeBarId, 50},
        {state.Gadgets.PanBar, Qt::Key_Left, PanBarId, 49},
        {state.Gadgets.PanBar, Qt::Key_End, PanBarId, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        c.bar->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.bar->hasFocus());
        QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(c.bar, &key);
        EXPECT_EQ(c.bar->value(), c.expected);
        const std::vector<Event> events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, GadgetEvent);
        EXPECT_EQ(events[0].Source, c.number);
    }
    // A focused bar shows it has the focus, which the style alone does not.
    QScrollBar* volume = state.Gadgets.VolumeBar;
    state.Gadgets.LibraryView->setFocus();
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    // The volume bar stands just before the library view in the tab order, so Backtab from the
    // view reaches it and Tab leads back. The focus thus arrives by keyboard, as it would for a
    // user.
    QApplication::sendEvent(state.Gadgets.LibraryView, &backtab);
    ASSERT_TRUE(volume->hasFocus());
    const QImage focused = volume->grab().toImage();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(volume, &tab);
    ASSERT_FALSE(volume->hasFocus());
    const QImage unfocused = volume->grab().toImage();
    EXPECT_NE(focused, unfocused);
    TakeAll();
    // The mouse moves a bar without taking the focus from a list view, so the
    // Delete key still means that view.
    state.Gadgets.LibraryView->setFocus();
    ClickAt(state.Gadgets.VolumeBar, QStyle::CC_ScrollBar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(QApplication::focusWidget(), state.Gadgets.LibraryView);
}

TEST_F(WindowTest, EnterOnTheSelectedRowIsADoubleClickOnIt)
{
    for (SongListView* view : {state.Gadgets.LibraryView, state.Gadgets.PlaylistView}) {
        SCOPED_TRACE(view->objectName().toStdString());
        // Read from the view itself, so the same steps serve both views and the event must name
        // the one that has the focus.
        const int number = view->property("GadgetNumber").toInt();
        view->setFocus();
        auto pressEnter = [view](int key, bool autoRepeat = false) {
            QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
            QApplication::sendEvent(view, &enter);
        };
        pressEnter(Qt::Key_Return);  // no rows, nothing selected
        EXPECT_TRUE(TakeAll().empty());

        // Adding rows must not select one: the next Enter is expected to do nothing although the
        // view is no longer empty.
        view->Rows().InsertRow(0, "1\nfirst");
        view->Rows().InsertRow(1, "2\nsecond");
        pressEnter(Qt::Key_Return);  // rows, none selected
        EXPECT_TRUE(TakeAll().empty());

        view->SelectRow(1);
        pressEnter(Qt::Key_Return);
        pressEnter(Qt::Key_Return, true);  // held down: still one
        std::vector<Event> events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Kind, GadgetEvent);
        EXPECT_EQ(events[0].Source, number);
        EXPECT_EQ(events[0].Type, LeftDoubleClick);
        pressEnter(Qt::Key_Enter);  // the keypad's Enter
        events = TakeAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Type, LeftDoubleClick);
        view->Rows().RemoveAllRows();
    }
}

TEST_F(WindowTest, LevelMetersOnScreenMatchAFreshDrawingAfterEveryChange)
{
    // The meters repaint only what a change alters; what the window holds
    // must still be what a full drawing of each meter gives.
    auto* screen = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    ASSERT_NE(screen, nullptr);
    // The steps cover small changes, big jumps in both directions, values beyond both ends and
    // changes of colour. Their order matters, since each repaint starts from what the step before
    // left on the screen.
    const std::pair<int, QColor> steps[] = {
        {16000, QColor(255, 0, 0)},   {16050, QColor(255, 0, 0)},  // the same row
        {16150, QColor(255, 0, 0)},   {32768, QColor(255, 0, 0)},  // one row up, clamped
        {100, QColor(0, 255, 0)},     {25000, QColor(0, 255, 0)}, {24000, QColor(255, 255, 0)},
        {31999, QColor(255, 255, 0)}, {-5, QColor(255, 255, 0)},  {7000, QColor(0, 255, 0)},
        {0, QColor(0, 255, 0)}};
    for (LevelMeter* meter : {state.Gadgets.LeftLevelMeter, state.Gadgets.RightLevelMeter}) {
        for (const auto& [value, color] : steps) {
            SCOPED_TRACE(meter->objectName().toStdString() + " " + std::to_string(value));
            meter->SetValue(value);
            // Value and colour both change before the events are processed, so a partial repaint
            // has to cover the two changes together.
            meter->SetBarColor(color);
            QApplication::processEvents();
            // The backing store covers the whole window, so the meter's rectangle is mapped to
            // window coordinates before it is cut out.
            const QRect place(meter->mapTo(window.get(), QPoint(0, 0)), meter->size());
            // QImage compares unequal when the formats differ, so both sides are brought to one
            // format first. grab() draws the whole meter anew and is the reference.
            EXPECT_EQ(screen->copy(place).convertToFormat(QImage::Format_RGB32),
                      meter->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }
}

// A screen reader gets two things from a label: a fixed name that says what it is for, and a value
// that is the text it shows now. Without that split a changing text would replace the name.
TEST_F(WindowTest, ScreenReadersHearTheRoleAndTheCurrentTextOfEveryTextGadget)
{
    const Gadgets& g = state.Gadgets;
    struct Case {
        QLabel* label;
        const char* role;
        QString text;
    };
    const Case cases[] = {
        {g.ActivityText, "activity text", "Song: 01 track.wav"},
        {g.TimeText, "time text", "PlayTime:0:1:15 | Total PlayTime:0:3:42"},
        {g.StatusFields[0], "volume field", "Volumen: 50"},
        {g.StatusFields[1], "pan field", "Pan: 0"},
        {g.StatusFields[2], "engine version field", "Bass Version: 516"},
        {g.VolumeLabel, "volumen", "volumen"},
        {g.LibraryLabel, "my lib", "my lib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // The status fields and plain captions are checked with the text they already show; the
        // activity and time texts are set first.
        if (c.text != c.label->text())
            c.label->setText(c.text);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(c.label);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::StaticText);
        EXPECT_EQ(reader->text(QAccessible::Name), c.role);
        EXPECT_EQ(reader->text(QAccessible::Value), c.text);
        QAccessibleTextInterface* text = reader->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), c.text);
        // A later text is heard as it is, the name stays.
        c.label->setText(c.text + " & more");
        // The interface was fetched before the text changed, so it has to read the label afresh
        // rather than keep a copy. The ampersand must come through unchanged.
        EXPECT_EQ(reader->text(QAccessible::Value), c.text + " & more");
        EXPECT_EQ(reader->text(QAccessible::Name), c.role);
    }

    for (LevelMeter* meter : {g.LeftLevelMeter, g.RightLevelMeter}) {
        meter->SetValue(12345);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(meter);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::ProgressBar);
        EXPECT_EQ(reader->text(QAccessible::Name), meter->accessibleName());
        EXPECT_EQ(reader->text(QAccessible::Value), "12345");
        // Nothing to set or step: Qt's bridge offers Increase and Decrease
        // on whatever has a value interface or actions.
        EXPECT_EQ(reader->valueInterface(), nullptr);
        ASSERT_NE(reader->actionInterface(), nullptr);
        EXPECT_TRUE(reader->actionInterface()->actionNames().isEmpty());
        meter->SetValue(0);
        // Zero is read as "0" and not as an empty value, again through the interface fetched
        // earlier.
        EXPECT_EQ(reader->text(QAccessible::Value), "0");
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(g.LeftLevelMeter)->text(QAccessible::Name),
              "left level meter");
}

TEST(PicturesTest, EveryPictureIsBuiltInAtItsSize)
{
    const std::pair<const char*, QSize> pictures[] = {
        {"splash.png", {400, 200}}, {"logo.png", {300, 100}},
        {"play.png", {150, 50}},    {"play-pressed.png", {150, 50}},
        {"stop.png", {150, 50}},    {"stop-pressed.png", {150, 50}},
        {"pause.png", {150, 50}},   {"pause-pressed.png", {150, 50}},
        {"random.png", {80, 20}},   {"random-pressed.png", {80, 20}},
    };
    // LoadPicture must find each picture, while size and alpha are read from the resource
    // directly, as the comment below explains.
    for (auto [name, size] : pictures) {
        ASSERT_FALSE(LoadPicture(name).isNull()) << name;
        // Read as stored: 8-bit RGBA, even where every pixel is opaque.
        const QImage picture(QString(":/pictures/") + name);
        EXPECT_EQ(picture.size(), size) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
    }
    // The logo is cut off above the client area: its top 20 rows carry nothing.
    const QImage logo = LoadPicture("logo.png").toImage();
    // The logo label sits at y -20 and the picture is 100 rows high, so rows 0 to 19 fall outside
    // and rows 20 to 99 appear at y 0 to 79. The fatal check stops at the first visible pixel
    // instead of reporting thousands.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < logo.width(); ++x)
            ASSERT_EQ(logo.pixelColor(x, y).alpha(), 0) << x << "," << y;

    const QList<QSize> iconSizes = ProgramIcon().availableSizes();
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(iconSizes.contains(QSize(size, size))) << size;
}

// Openbox gives every window it frames with a title a close button and a
// window menu, so the splash asks for no frame and carries its own caption.
TEST(SplashWindowTest, ShowsThePictureUnderItsOwnCaptionWithoutAFrame)
{
    SplashWindow splash("Tornalux  - 1.0 X86");
    // Qt's window types share bits, so a plain bit test would also match other types. Masking out
    // the type and comparing it whole is exact.
    EXPECT_TRUE((splash.windowFlags() & Qt::WindowType_Mask) == Qt::SplashScreen);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
    EXPECT_EQ(splash.windowTitle(), "Tornalux  - 1.0 X86");

    auto* caption = splash.findChild<QLabel*>("SplashCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Tornalux  - 1.0 X86");
    EXPECT_EQ(caption->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(caption->width(), 400);
    // The caption's height depends on the font, so the test asks just that there is one and
    // measures the rest from it.
    EXPECT_GT(caption->height(), 0);

    auto* picture = splash.findChild<QLabel*>("SplashImage");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->property("GadgetNumber").toInt(), 29);
    // This place is relative to the picture's own parent, while the next check maps it to the
    // splash. Together they say that picture and parent begin right below the caption.
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 400, 200));
    EXPECT_EQ(picture->mapTo(&splash, QPoint(0, 0)), QPoint(0, caption->height()));
    EXPECT_EQ(picture->pixmap().size(), QSize(400, 200));
    // Caption and picture fill the window without a gap: a caption 20 pixels high would give 400
    // by 220.
    EXPECT_EQ(splash.size(), QSize(400, caption->height() + 200));
}

}  // namespace
