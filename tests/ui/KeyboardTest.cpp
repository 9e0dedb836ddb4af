// Keys as a desktop user presses them on the built window, through Qt's own
// key handling (QTest) and the program's dispatcher: Escape leaves the menu
// bar before it quits, and the first arrow in a list selects the first row.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "tests/support/BuiltWindowTest.h"
#include "tests/support/HeardEvents.h"
#include "ui/SongListView.h"

namespace {

class KeyboardTest : public BuiltWindowTest {
protected:
    bool Running()
    {
        Dispatch();
        return state.PlayerState != Quit;
    }
    // Pressed where the keyboard is, as the window system delivers it.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Alt pressed and let go alone, which arms the menu bar.
    static void TapAlt()
    {
        QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_Alt, QString(),
                            Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_Alt, QString(),
                            Qt::NoModifier);
    }
};

TEST_F(KeyboardTest, EscapeLeavesAnArmedMenuBarAndQuitsOnlyFromTheWindow)
{
    SongListView* library = state.Gadgets.LibraryView;
    library->setFocus(Qt::TabFocusReason);
    TapAlt();
    ASSERT_TRUE(window->menuBar()->hasFocus()) << "Alt did not arm the menu bar";

    Press(Qt::Key_Escape);
    EXPECT_TRUE(Running());
    EXPECT_FALSE(window->menuBar()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), library);  // the bar gives the keyboard back

    // Twice over, as a user who is unsure presses it.
    TapAlt();
    Press(Qt::Key_Escape);
    TapAlt();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Running());

    // With the bar let go, Escape quits as it always did.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Running());
}

TEST_F(KeyboardTest, EscapeClosesAnOpenMenuAndThenLeavesTheBar)
{
    state.Gadgets.PlaylistView->setFocus(Qt::TabFocusReason);
    QMenuBar* bar = window->menuBar();
    QAction* tools = bar->actions().at(1);
    ASSERT_NE(tools->menu(), nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(tools).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->menu()->isVisible(); }, 2000));

    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_FALSE(tools->menu()->isVisible());
    EXPECT_TRUE(Running());
    // The menu's Escape leaves its title armed on the bar; the next one
    // leaves the bar, and only the one after that reaches the window.
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Running());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(Running());
}

TEST_F(KeyboardTest, FirstKeyInAListWithoutChoiceSelectsTheFirstRowAndTellsReaders)
{
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End};
    for (SongListView* view : {state.Gadgets.LibraryView, state.Gadgets.PlaylistView}) {
        for (int i = 0; i < 3; ++i)
            view->Rows().InsertRow(i, QString("%1\nsong %1").arg(i + 1));
        for (Qt::Key key : keys) {
            SCOPED_TRACE(view->objectName().toStdString() + " key " + std::to_string(key));
            view->clearSelection();
            view->selectionModel()->clearCurrentIndex();
            state.Gadgets.SearchButton->setFocus(Qt::TabFocusReason);
            HeardEvents heard;
            // Tab into the view, as a user comes to it.
            view->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(view->hasFocus());
            heard.Clear();
            Press(key);
            EXPECT_EQ(view->SelectedRowIndex(), 0);
            EXPECT_EQ(view->currentIndex().row(), 0);
            const std::vector<HeardEvent> focus = heard.Of(view, QAccessible::Focus);
            ASSERT_FALSE(focus.empty());
            EXPECT_EQ(focus.back().Row, 0);
            // The reader hears the row the key chose, and that it is selected.
            const std::vector<HeardEvent> added = heard.Of(view, QAccessible::SelectionAdd);
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0].Row, 0);
        }
        // From a chosen row the keys move on as always.
        Press(Qt::Key_Down);
        EXPECT_EQ(view->SelectedRowIndex(), 1);
        Press(Qt::Key_End);
        EXPECT_EQ(view->SelectedRowIndex(), 2);
        Press(Qt::Key_Up);
        EXPECT_EQ(view->SelectedRowIndex(), 1);
        // Once the selected row is deleted the focus stands on the row that
        // took its place, unselected: the first key selects that row, where
        // Up would otherwise have gone on to the one above.
        view->RemoveRow(1);
        ASSERT_EQ(view->SelectedRowIndex(), -1);
        ASSERT_EQ(view->currentIndex().row(), 1);
        Press(Qt::Key_Up);
        EXPECT_EQ(view->SelectedRowIndex(), 1);
        view->Rows().RemoveAllRows();
        // An empty view has nothing to choose.
        Press(Qt::Key_Down);
        EXPECT_EQ(view->SelectedRowIndex(), -1);
    }
    EXPECT_TRUE(Running());
}

}  // namespace
