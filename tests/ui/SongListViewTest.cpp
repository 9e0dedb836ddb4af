// The list view widget: rows as written, columns, batched appends, mouse
// gestures and the two kinds of drops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <utility>
#include <vector>

#include "ui/SongListView.h"

namespace {

// Drives a shown SongListView through its row model and through mouse and drop events sent
// straight to its viewport. The model counts an inserted row at once through RowCount, while the
// view may be told of it later, so tests compare RowCount with the rowCount the view sees. Mouse
// and Drop deliver their events synchronously, so a test can check signals and selection right
// after the call. Each test gets a fresh view with three columns.
class SongListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(400, 300);
        // Rows in these tests carry up to five fields for these three columns, so stored fields
        // and shown cells can be told apart.
        for (const char* title : {"nr ", "titel", "band"})
            view.AddColumn(QString::fromUtf8(title), 80);
        view.show();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // A move reports no causing button, only the buttons held down, which is how a drag is
        // recognised. A release therefore passes NoButton as the held buttons.
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Drops `data` on the view; true when the view accepted it.
    bool Drop(QMimeData& data)
    {
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        // A refused enter event ends the drop, as in a real drag, where the target then gets no
        // drop event.
        if (!enter.isAccepted())
            return false;
        // Copy and move are both offered, and the view has to settle on copy so that the source is
        // not asked to remove its data.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        return drop.isAccepted();
    }

    SongListView view;
};

TEST_F(SongListViewTest, RowsKeepAllFieldsAndShowThoseWithColumns)
{
    view.Rows().InsertRow(0, QStringLiteral("1\ntitle\nband\nalbum\n0"));
    // Index 5 is past the end, so the row is appended as row 1. The insert at 0 then pushes both
    // down, giving the order first, title, second.
    view.Rows().InsertRow(5, QStringLiteral("2\nsecond\n\n\n0"));
    view.Rows().InsertRow(0, QStringLiteral("9\nfirst"));
    EXPECT_EQ(view.Rows().RowCount(), 3);
    EXPECT_EQ(view.Rows().CellText(0, 0), QStringLiteral("9"));
    // This row has only two fields; a missing one reads as empty.
    EXPECT_EQ(view.Rows().CellText(0, 2), QString());
    EXPECT_EQ(view.Rows().CellText(1, 2), QStringLiteral("band"));
    EXPECT_EQ(view.Rows().CellText(1, 3), QString());  // no such column
    EXPECT_EQ(view.Rows().RowText(1), QStringLiteral("1\ntitle\nband\nalbum\n0"));
    EXPECT_EQ(view.model()->data(view.model()->index(2, 1)).toString(), QStringLiteral("second"));

    // The album text was stored with the row from the start, so the new column shows it without
    // the row being written again.
    view.AddColumn(QStringLiteral("album"), 80);
    EXPECT_EQ(view.Rows().CellText(1, 3), QStringLiteral("album"));
    EXPECT_EQ(view.Rows().ColumnTitle(3), QStringLiteral("album"));
    view.Rows().RemoveLastColumn();
    EXPECT_EQ(view.Rows().columnCount(), 3);

    view.Rows().SetRowText(1, QStringLiteral("7\nnew"));
    EXPECT_EQ(view.Rows().CellText(1, 1), QStringLiteral("new"));
    // The rewritten row moves up from 1 to 0, so its 7 is now in the first cell.
    view.RemoveRow(0);
    EXPECT_EQ(view.Rows().CellText(0, 0), QStringLiteral("7"));
    view.Rows().RemoveAllRows();
    EXPECT_EQ(view.Rows().RowCount(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
}

TEST_F(SongListViewTest, BatchedAppendsReachTheViewBeforeAnyoneLooks)
{
    for (int i = 0; i < 1000; ++i)
        view.Rows().InsertRow(i, QString::number(i + 1));
    EXPECT_EQ(view.Rows().RowCount(), 1000);
    // Selecting needs the row to exist for the view, so this call must first announce the appended
    // rows.
    view.SelectRow(999);
    EXPECT_EQ(view.model()->rowCount(), 1000);
    EXPECT_TRUE(view.IsRowSelected(999));
    // Past the end again: the row lands at 1000, and selecting it drops the selection of 999.
    view.Rows().InsertRow(2000, QStringLiteral("last"));
    view.SelectRow(1000);
    EXPECT_TRUE(view.IsRowSelected(1000));
    EXPECT_FALSE(view.IsRowSelected(999));
    view.Rows().InsertRow(
        0, QStringLiteral("top"));  // a middle insert announces pending rows in order
    // The insert at the top moved the selected row from 1000 to 1001, and its selection moved
    // along.
    EXPECT_TRUE(view.IsRowSelected(1001));
    EXPECT_EQ(view.model()->data(view.model()->index(1001, 0)).toString(), QStringLiteral("last"));

    // Rows appended while the view is hidden are all there once it shows.
    view.hide();
    for (int i = 0; i < 7; ++i)
        view.Rows().InsertRow(view.Rows().RowCount(), QStringLiteral("hidden"));
    view.show();
    // 1002 rows stood before hiding, so both counts have to reach 1009.
    EXPECT_EQ(view.model()->rowCount(), view.Rows().RowCount());
}

TEST_F(SongListViewTest, DoubleClickAndRowDrag)
{
    for (int i = 0; i < 5; ++i)
        view.Rows().InsertRow(i, QString::number(i + 1) + "\nsong");
    int doubleClicks = 0, drags = 0;
    QObject::connect(&view, &SongListView::DoubleClicked, [&] { ++doubleClicks; });
    QObject::connect(&view, &SongListView::RowDragStarted, [&] { ++drags; });
    view.TopVisibleRow();  // lets the view hear of every appended row and lay them out
    const QPoint row2 = view.visualRect(view.model()->index(2, 1)).center();
    ASSERT_GT(row2.y(), 0);

    Mouse(QEvent::MouseButtonPress, row2, Qt::LeftButton);
    // One pixel is below the drag distance, so this still counts as a click.
    Mouse(QEvent::MouseMove, row2 + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(drags, 0);
    Mouse(QEvent::MouseMove, row2 + QPoint(QApplication::startDragDistance() + 20, 0),
          Qt::LeftButton);
    // A further move under the same press must not start a second drag.
    Mouse(QEvent::MouseMove, row2 + QPoint(QApplication::startDragDistance() + 40, 0),
          Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, row2, Qt::NoButton);
    EXPECT_EQ(drags, 1);
    // The press itself selected the row, so the dragged row is also the selected one.
    EXPECT_TRUE(view.IsRowSelected(2));

    Mouse(QEvent::MouseButtonDblClick, row2, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);

    // Pressing below the last row starts no drag.
    const QPoint empty(20, view.viewport()->height() - 2);
    Mouse(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    Mouse(QEvent::MouseMove, empty + QPoint(50, 0), Qt::LeftButton);
    EXPECT_EQ(drags, 1);
}

TEST_F(SongListViewTest, DropsOfFilesAndOfText)
{
    std::vector<std::pair<bool, QString>> drops;
    QObject::connect(&view, &SongListView::Dropped, [&](bool isFiles, const QString& payload) {
        drops.emplace_back(isFiles, payload);
    });
    QMimeData files;
    // The accent, blank, apostrophe and percent sign check that paths arrive decoded, not in the
    // escaped form of a URL.
    files.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/music/caf\xC3\xA9 it's.mp3")),
                   QUrl::fromLocalFile(QStringLiteral("/music/100%.ogg"))});
    QMimeData text;
    text.setText(QStringLiteral("4"));

    EXPECT_FALSE(Drop(files));  // nothing accepted yet
    view.AcceptDrops(SongListView::DropKind::Files);
    EXPECT_FALSE(Drop(text));
    EXPECT_TRUE(Drop(files));
    // The new kind replaces the earlier one instead of adding to it, so files are refused from
    // here on.
    view.AcceptDrops(SongListView::DropKind::Text);
    EXPECT_TRUE(Drop(text));
    // A file is no text, even when it comes with its path as plain text too.
    QMimeData fileWithText;
    fileWithText.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/4.mp3"))});
    fileWithText.setText(QStringLiteral("/music/4.mp3"));
    EXPECT_FALSE(Drop(files));
    EXPECT_FALSE(Drop(fileWithText));

    // Six drops were tried and two accepted; the refused ones must not emit the signal.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_TRUE(drops[0].first);
    // Several files arrive as one payload, one path per line in the order they were given.
    EXPECT_EQ(drops[0].second, QString::fromUtf8("/music/caf\xC3\xA9 it's.mp3\n/music/100%.ogg"));
    EXPECT_FALSE(drops[1].first);
    EXPECT_EQ(drops[1].second, QStringLiteral("4"));
}

}  // namespace
