// The main window's layout factor: exactly 1 at the text size the layout was
// drawn for, following the desktop's font and dpi above it, and a window
// built at a factor that has all of its layout larger by that factor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include <memory>

#include "ui/ImageButton.h"
#include "ui/LayoutScale.h"
#include "ui/MainWindow.h"
#include "ui/Pictures.h"
#include "ui/SongListView.h"
#include "ui/SplashWindow.h"
#include "ui/WindowState.h"

namespace {

TEST(LayoutScaleTest, FollowsTheDesktopsTextHeightAboveTheSizeTheLayoutWasDrawnFor)
{
    const QSize layout(890, 550);
    struct Case {
        double points;
        double dotsPerInch;
        QSize available;
        double expected;
    };
    const Case cases[] = {
        {9, 96, {}, 1.0},  // as drawn
        {9, 96, {2560, 1600}, 1.0},
        {10, 96, {}, 10.0 / 9},
        {14, 96, {}, 14.0 / 9},
        {16, 96, {}, 16.0 / 9},
        {20, 96, {}, 20.0 / 9},
        {9, 144, {}, 1.5},  // Xft.dpi as "large text" raises it
        {9, 192, {}, 2.0},
        {12, 120, {}, 12.0 * 120 / (9 * 96)},
        {18, 48, {}, 1.0},  // larger points on fewer dots: the same pixels
        {7, 96, {}, 1.0},   // smaller text keeps the layout as drawn
        {9, 72, {}, 1.0},
        {0, 96, {}, 1.0},  // a font without a size
        {-1, 96, {}, 1.0},
        {9, 0, {}, 1.0},
        // No larger than the screen's free area; never below 1 for it.
        {20, 96, {1920, 1040}, 1040.0 / 550},
        {20, 96, {1500, 2000}, 1500.0 / 890},
        {14, 96, {2560, 1400}, 14.0 / 9},
        {20, 96, {800, 600}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.dotsPerInch << " dpi in "
                                        << c.available.width() << "x" << c.available.height());
        EXPECT_DOUBLE_EQ(LayoutScale(c.points, c.dotsPerInch, layout, c.available), c.expected);
    }
}

TEST(LayoutScaleTest, ReadsTheApplicationsFontInPointsOrPixels)
{
    const QFont saved = QApplication::font();
    const double dotsPerInch = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    QFont desktop = saved;
    desktop.setPointSize(14);
    QApplication::setFont(desktop);
    // No layout to fit: the offscreen screen is smaller than the window.
    EXPECT_DOUBLE_EQ(DesktopLayoutScale(QSize()), LayoutScale(14, dotsPerInch));
    desktop.setPixelSize(24);
    QApplication::setFont(desktop);
    EXPECT_DOUBLE_EQ(DesktopLayoutScale(QSize()), 24.0 / 12);
    QApplication::setFont(saved);
}

TEST(LayoutScaleTest, GadgetsThatTouchStillTouchAtAnyScale)
{
    for (double scale : {1.0, 1.25, 1.5, 10.0 / 9, 20.0 / 9}) {
        SCOPED_TRACE(scale);
        // The like buttons, 20 pixels wide side by side.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Scaled(QRect(55 + 20 * i, 480, 20, 20), scale).right() + 1,
                      Scaled(QRect(75 + 20 * i, 480, 20, 20), scale).left());
        // The list views, side by side.
        EXPECT_EQ(Scaled(QRect(60, 79, 400, 310), scale).right() + 1,
                  Scaled(QRect(460, 79, 400, 310), scale).left());
    }
    EXPECT_EQ(Scaled(QRect(580, -20, 300, 100), 1.0), QRect(580, -20, 300, 100));
    EXPECT_EQ(Scaled(QRect(580, -20, 300, 100), 2.0), QRect(1160, -40, 600, 200));
}

std::unique_ptr<MainWindow> BuildWindow(WindowState& state, double scale)
{
    state.SetStartValues();
    auto window = std::make_unique<MainWindow>(state, "Tornalux  - 1.0 X86", scale);
    EXPECT_TRUE(window->BuildListViews());
    window->BuildGadgets();
    window->BuildMenu();
    return window;
}

QImage Pixels(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(LayoutScaleTest, AWindowAtTwiceTheScaleHasEverythingAtTwiceItsPlaceAndSize)
{
    WindowState plainState, doubleState;
    const std::unique_ptr<MainWindow> plain = BuildWindow(plainState, 1.0);
    const std::unique_ptr<MainWindow> twice = BuildWindow(doubleState, 2.0);
    EXPECT_EQ(twice->Scale(), 2.0);
    EXPECT_EQ(twice->size(), QSize(1780, 1100));
    EXPECT_EQ(twice->minimumSize(), twice->maximumSize());
    EXPECT_EQ(twice->font().pixelSize(), 2 * plain->font().pixelSize());

    int gadgets = 0;
    for (QObject* child : plain->centralWidget()->children()) {
        auto* gadget = qobject_cast<QWidget*>(child);
        if (gadget == nullptr || !gadget->property("GadgetNumber").isValid())
            continue;
        ++gadgets;
        SCOPED_TRACE(gadget->objectName().toStdString());
        auto* same = twice->centralWidget()->findChild<QWidget*>(gadget->objectName());
        ASSERT_NE(same, nullptr);
        const QRect place = gadget->geometry();
        EXPECT_EQ(same->geometry(), QRect(place.topLeft() * 2, place.size() * 2));
    }
    EXPECT_EQ(gadgets, 27);

    // The columns, those added later by the extended view included.
    for (auto [small, large] :
         {std::pair{plainState.Gadgets.LibraryView, doubleState.Gadgets.LibraryView},
          std::pair{plainState.Gadgets.PlaylistView, doubleState.Gadgets.PlaylistView}}) {
        small->AddColumn("genre", 50);
        large->AddColumn("genre", 50);
        ASSERT_EQ(large->Rows().columnCount(), small->Rows().columnCount());
        for (int i = 0; i < small->Rows().columnCount(); ++i)
            EXPECT_EQ(large->header()->sectionSize(i), 2 * small->header()->sectionSize(i)) << i;
        // Rows and header are as tall as the text in them, which has grown
        // with the window's font (the style's margins have not).
        for (SongListView* view : {small, large})
            view->Rows().InsertRow(0, "1\nTitle\nArtist\nAlbum\n3\n-\n-");
        const int smallRow = small->visualRect(small->model()->index(0, 0)).height();
        const int largeRow = large->visualRect(large->model()->index(0, 0)).height();
        EXPECT_GT(largeRow, smallRow * 3 / 2);
        EXPECT_GT(large->header()->height(), small->header()->height() * 3 / 2);
    }

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doubleState.Gadgets.StatusFields[i]->width(), 200);
        EXPECT_EQ(doubleState.Gadgets.StatusFields[i]->indent(),
                  2 * plainState.Gadgets.StatusFields[i]->indent());
    }
    EXPECT_EQ(twice->statusBar()->minimumHeight(), 36);

    // The pictures cover twice the pixels and are the copies drawn at that
    // size, not the plain ones stretched.
    const ImageButton* play = doubleState.Gadgets.PlayButton;
    EXPECT_EQ(play->ShownPicture().deviceIndependentSize(), QSizeF(300, 100));
    EXPECT_EQ(Pixels(play->ShownPicture()), Pixels(QPixmap(":/pictures/play@2x.png")));
    EXPECT_EQ(Pixels(doubleState.Gadgets.LogoImage->pixmap()),
              Pixels(QPixmap(":/pictures/logo@2x.png")));
    EXPECT_EQ(doubleState.Gadgets.RandomButton->ShownPicture().deviceIndependentSize(),
              QSizeF(160, 40));

    SplashWindow splash("Tornalux  - 1.0 X86", 2.0);
    auto* picture = splash.findChild<QLabel*>("SplashImage");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(800, 400));
    EXPECT_EQ(picture->pixmap().deviceIndependentSize(), QSizeF(800, 400));
}

TEST(LayoutScaleTest, PicturesBetweenTheTwoSizesAreResampledToTheirScale)
{
    for (double scale : {1.25, 1.5, 20.0 / 9}) {
        SCOPED_TRACE(scale);
        const QPixmap picture = LoadPicture("play.png", 1.0, scale);
        EXPECT_EQ(picture.devicePixelRatio(), 1.0);
        EXPECT_EQ(picture.size(), (QSizeF(150, 50) * scale).toSize());
    }
    // On a screen of device pixel ratio 2 the pixels double again.
    const QPixmap dense = LoadPicture("play.png", 2.0, 1.5);
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(dense.size(), QSize(450, 150));
    EXPECT_EQ(dense.deviceIndependentSize(), QSizeF(225, 75));
}

}  // namespace
