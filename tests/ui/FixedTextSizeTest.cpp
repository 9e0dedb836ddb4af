// The fixed layout stays whole whatever font size the desktop asks for, laid
// out at the scale that size gives: every text of the main window fits its
// gadget, and the menu bar and status bar leave the gadgets below them
// uncovered. Also the pictures for screens scaled by 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <memory>

#include "playback/PlayTimeText.h"
#include "ui/LayoutScale.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/SongListView.h"
#include "ui/StatusTexts.h"
#include "ui/WindowState.h"

namespace {

// Points, as a desktop's font settings give them; 9 is the usual default.
class DesktopFontSize : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        QFont desktop = saved_;
        desktop.setPointSize(GetParam());
        QApplication::setFont(desktop);
        state.SetStartValues();
        window = std::make_unique<MainWindow>(state, "Tornalux  - 1.0 X86",
                                              LayoutScale(GetParam(), LayoutDotsPerInch));
        ASSERT_TRUE(window->BuildListViews());
        window->BuildGadgets();
        window->BuildMenu();
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        window.reset();
        QApplication::setFont(saved_);
    }

    // The text fits inside the gadget's contents, across and down.
    static void ExpectFits(QWidget* gadget, const QString& text)
    {
        ASSERT_NE(gadget, nullptr);
        int room = gadget->contentsRect().width();
        if (auto* label = qobject_cast<QLabel*>(gadget); label && label->indent() > 0)
            room -= label->indent();
        const QFontMetrics metrics = gadget->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(text), room)
            << gadget->objectName().toStdString() << " \"" << text.toStdString() << "\"";
        EXPECT_LE(metrics.height(), gadget->contentsRect().height())
            << gadget->objectName().toStdString() << " \"" << text.toStdString() << "\"";
    }

    const QFont saved_ = QApplication::font();
    WindowState state;
    std::unique_ptr<MainWindow> window;
};

TEST_P(DesktopFontSize, EveryFixedTextFitsItsGadget)
{
    const Gadgets& g = state.Gadgets;
    for (QPushButton* button : {g.SearchButton, g.SongInfoButton, g.BackButton, g.ForwardButton})
        ExpectFits(button, button->text());
    for (QPushButton* button : g.LikeButtons)
        ExpectFits(button, button->text());
    for (QLabel* label : {g.VolumeLabel, g.PanLabel, g.LibraryLabel, g.PlaylistLabel})
        ExpectFits(label, label->text());
    // What the timer tick writes while a song without a tag plays, and a play
    // time of an hour's song.
    ExpectFits(g.ActivityText, "Song: No Information");
    ExpectFits(g.TimeText, PlayTimeText(86399, 86399));
    // The widest texts the status fields ever show.
    ExpectFits(g.StatusFields[0], VolumeStatusText(100));
    ExpectFits(g.StatusFields[1], PanStatusText(-50));
    ExpectFits(g.StatusFields[2], g.StatusFields[2]->text());
}

TEST_P(DesktopFontSize, ListHeadersAndRowsFitTheirColumns)
{
    for (SongListView* view : {state.Gadgets.LibraryView, state.Gadgets.PlaylistView}) {
        QHeaderView* header = view->header();
        const int margins =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < view->Rows().columnCount(); ++i)
            EXPECT_LE(
                header->fontMetrics().horizontalAdvance(view->Rows().ColumnTitle(i)) + margins,
                header->sectionSize(i))
                << view->Rows().ColumnTitle(i).toStdString();
        // A row as tall as the text in it, and the header no taller than a
        // row: scrolling a row to the top relies on that.
        view->Rows().InsertRow(0, "100\nTitle\nArtist\nAlbum\n12");
        const int rowHeight = view->visualRect(view->model()->index(0, 0)).height();
        EXPECT_GE(rowHeight, view->fontMetrics().height());
        EXPECT_LE(header->height(), rowHeight + 4);
    }
    // Running numbers up to three digits fit the "nr " column.
    SongListView* library = state.Gadgets.LibraryView;
    EXPECT_LE(
        library->fontMetrics().horizontalAdvance("100") +
            2 * library->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, library) + 2,
        library->header()->sectionSize(0));
}

TEST_P(DesktopFontSize, MenuBarAndStatusBarLeaveEveryGadgetInView)
{
    QWidget* client = window->centralWidget();
    for (QObject* child : client->children()) {
        auto* gadget = qobject_cast<QWidget*>(child);
        if (gadget == nullptr || !gadget->property("GadgetNumber").isValid() ||
            gadget->objectName() == "LogoImage")
            continue;
        EXPECT_TRUE(client->rect().contains(gadget->geometry()))
            << gadget->objectName().toStdString() << " outside a client area of height "
            << client->height();
    }
    EXPECT_GE(window->statusBar()->height(), 18);
}

INSTANTIATE_TEST_SUITE_P(Points, DesktopFontSize, ::testing::Values(9, 10, 14, 16, 20));

TEST(PicturesTest, ScaledScreensGetPicturesRenderedAtTwiceTheSize)
{
    const char* names[] = {"splash.png", "logo.png",          "play.png",  "play-pressed.png",
                           "stop.png",   "stop-pressed.png",  "pause.png", "pause-pressed.png",
                           "random.png", "random-pressed.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QPixmap plain = LoadPicture(name, 1.0);
        const QPixmap sharp = LoadPicture(name, 2.0);
        ASSERT_FALSE(sharp.isNull());
        EXPECT_EQ(plain.devicePixelRatio(), 1.0);
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        EXPECT_EQ(sharp.size(), plain.size() * 2);
        // Same logical size, so gadgets and layout do not change.
        EXPECT_EQ(sharp.deviceIndependentSize(), plain.deviceIndependentSize());
        // The same picture: brought down to the plain size it differs from
        // the plain one by little more than smoothing.
        const QImage reduced =
            sharp.toImage()
                .scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGBA8888);
        const QImage original = plain.toImage().convertToFormat(QImage::Format_RGBA8888);
        double difference = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x) {
                const QColor a = original.pixelColor(x, y), b = reduced.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
            }
        const double perChannel = difference / (4.0 * original.width() * original.height());
        EXPECT_LT(perChannel, 6.0);
    }
    // A name without a sharp copy falls back to the plain picture.
    EXPECT_EQ(LoadPicture("icon-16.png", 2.0).size(), QSize(16, 16));
}

}  // namespace
