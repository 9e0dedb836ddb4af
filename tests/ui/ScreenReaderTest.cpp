// What a screen reader finds in the built window and what it is told: the
// volume and pan bars as sliders with the status bar's values, the play time
// and activity texts announcing their changes, and the column headers of a
// list view without rows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "tests/support/BuiltWindowTest.h"
#include "tests/support/HeardEvents.h"
#include "ui/SongListView.h"

namespace {

class ScreenReaderTest : public BuiltWindowTest {};

// The number at the end of a status field ("Pan: -3").
int ShownNumber(const QLabel* field)
{
    return field->text().section(' ', -1).toInt();
}

TEST_F(ScreenReaderTest, VolumeAndPanBarsAreSlidersWithTheStatusBarsValues)
{
    struct Case {
        QScrollBar* bar;
        QLabel* field;
        int minimum, maximum;
    };
    const Case cases[] = {
        {state.Gadgets.VolumeBar, state.Gadgets.StatusFields[0], 0, 100},
        {state.Gadgets.PanBar, state.Gadgets.StatusFields[1], -50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar->objectName().toStdString());
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(c.bar);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Slider);
        EXPECT_EQ(reader->text(QAccessible::Name), c.bar->accessibleName());
        QAccessibleValueInterface* value = reader->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->minimumValue().toInt(), c.minimum);
        EXPECT_EQ(value->maximumValue().toInt(), c.maximum);
        EXPECT_EQ(value->currentValue().toInt(), ShownNumber(c.field));

        // The user's key moves the bar; the reader hears what the status bar says.
        c.bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.bar, Qt::Key_Left);
        EXPECT_EQ(Dispatch(), 1);
        EXPECT_EQ(value->currentValue().toInt(), ShownNumber(c.field));
        EXPECT_EQ(reader->text(QAccessible::Value), QString::number(ShownNumber(c.field)));

        // A value the reader sets is a user's move: one event, and the
        // status bar and the sound follow; beyond the ends it stops there.
        struct Set {
            double wanted;
            int shown;
        };
        for (const Set set :
             {Set{c.minimum + 7.4, c.minimum + 7}, Set{1e12, c.maximum}, Set{-1e12, c.minimum}}) {
            value->setCurrentValue(set.wanted);
            EXPECT_EQ(Dispatch(), 1) << set.wanted;
            EXPECT_EQ(ShownNumber(c.field), set.shown) << set.wanted;
            EXPECT_EQ(value->currentValue().toInt(), set.shown) << set.wanted;
        }
        value->setCurrentValue(c.minimum);  // where it stands already
        EXPECT_EQ(Dispatch(), 0);
    }
    EXPECT_EQ(state.Volume, 0);
    EXPECT_EQ(state.Pan, -50);
}

TEST_F(ScreenReaderTest, ActivityTextAnnouncesEveryChange)
{
    HeardEvents heard;
    TextLine* activity = state.Seams.ActivityText;
    for (const char* text : {"Add Song: a.mp3", "Add Song: b.mp3", "Song: a.mp3", "Song: a.mp3"})
        activity->SetText(text);
    const std::vector<HeardEvent> told =
        heard.Of(state.Gadgets.ActivityText, QAccessible::TextUpdated);
    ASSERT_EQ(told.size(), 3u);  // the same text again is no change
    EXPECT_EQ(told[0].Inserted, "Add Song: a.mp3");
    EXPECT_EQ(told[1].Inserted, "Add Song: b.mp3");
    EXPECT_EQ(told[2].Inserted, "Song: a.mp3");
}

TEST_F(ScreenReaderTest, PlayTimeIsAnnouncedAtMostOnceASecondWithItsLatestText)
{
    HeardEvents heard;
    QLabel* label = state.Gadgets.TimeText;
    TextLine* time = state.Seams.TimeText;
    auto told = [&] { return heard.Of(label, QAccessible::TextUpdated); };

    QElapsedTimer clock;
    clock.start();
    time->SetText("PlayTime:0:0:0 | Total PlayTime:0:3:0");
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0].Inserted, "PlayTime:0:0:0 | Total PlayTime:0:3:0");
    // A seek drags the time through many texts within the second.
    for (int second = 1; second <= 40; ++second)
        time->SetText(QString("PlayTime:0:0:%1 | Total PlayTime:0:3:0").arg(second));
    EXPECT_EQ(told().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told().size() == 2; }, 5000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(told()[1].Inserted, "PlayTime:0:0:40 | Total PlayTime:0:3:0");
    EXPECT_EQ(label->text(), "PlayTime:0:0:40 | Total PlayTime:0:3:0");  // shown at once
    // Nothing else waits to be told.
    QTest::qWait(1200);
    EXPECT_EQ(told().size(), 2u);
}

TEST_F(ScreenReaderTest, WithoutAReaderTextsRaiseNothingAndNoTimerWaits)
{
    HeardEvents heard;
    SetReaderListening(false);
    for (int second = 0; second < 5; ++second) {
        state.Seams.TimeText->SetText(QString("PlayTime:0:0:%1").arg(second));
        state.Seams.ActivityText->SetText(QString("Song: %1.mp3").arg(second));
    }
    EXPECT_TRUE(heard.Of(state.Gadgets.TimeText, QAccessible::TextUpdated).empty());
    EXPECT_TRUE(heard.Of(state.Gadgets.ActivityText, QAccessible::TextUpdated).empty());
    for (QLabel* label : {state.Gadgets.TimeText, state.Gadgets.ActivityText})
        for (const QTimer* timer : label->findChildren<QTimer*>())
            EXPECT_FALSE(timer->isActive()) << label->objectName().toStdString();
}

TEST_F(ScreenReaderTest, ListViewsWithoutRowsOfferTheirColumnHeaders)
{
    SongListView* playlist = state.Gadgets.PlaylistView;
    ASSERT_EQ(playlist->Rows().RowCount(), 0);
    auto headers = [](SongListView* view) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(view);
        QStringList titles;
        if (reader == nullptr || reader->tableInterface() == nullptr)
            return titles;
        EXPECT_EQ(reader->tableInterface()->rowCount(), view->Rows().RowCount());
        for (int i = 0; i < reader->childCount(); ++i) {
            QAccessibleInterface* child = reader->child(i);
            if (child != nullptr && child->role() == QAccessible::ColumnHeader)
                titles << child->text(QAccessible::Name);
        }
        return titles;
    };
    EXPECT_EQ(headers(playlist), QStringList({"titel", "band", "album", "likes"}));
    // The extended columns, and the same after the last row went.
    for (const char* title : {"genre", "year", "comment"})
        playlist->AddColumn(title, 50);
    playlist->Rows().InsertRow(0, "t\nb\na\n0\nRock\n1999\nNo Information");
    playlist->RemoveRow(0);
    EXPECT_EQ(headers(playlist),
              QStringList({"titel", "band", "album", "likes", "genre", "year", "comment"}));
}

}  // namespace
