#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "core/GadgetNumbers.h"
#include "ui/AccessibleGadgets.h"
#include "ui/FixedTextSize.h"
#include "ui/ImageButton.h"
#include "ui/LabelLine.h"
#include "ui/LayoutScale.h"
#include "ui/LevelMeter.h"
#include "ui/Pictures.h"
#include "ui/ShortcutFilter.h"
#include "ui/SliderPosition.h"
#include "ui/SongListView.h"
#include "ui/StatusTexts.h"
#include "ui/TickTimer.h"
#include "ui/WindowState.h"

namespace {

constexpr QSize ClientSize(890, 550);
constexpr int StatusFieldWidth = 100;
constexpr int StatusBarMinimumHeight = 18;

// The area below the menu bar where the gadgets sit: plain white. Painted
// here rather than set as a palette so the gadgets keep their own look.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
};

// Names a gadget three ways: the program's name (objectName), its number as
// events carry it, and what a screen reader says.
void Name(QWidget* gadget, const char* objectName, int number, const QString& accessibleName)
{
    gadget->setObjectName(objectName);
    gadget->setProperty("GadgetNumber", number);
    gadget->setAccessibleName(accessibleName);
}

void BlackOnWhite(QWidget* gadget)
{
    QPalette palette = gadget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    gadget->setPalette(palette);
}

void PostGadgetEvent(EventQueue& queue, int number, int type = 0)
{
    Event event;
    event.Kind = GadgetEvent;
    event.Source = number;
    event.Type = type;
    queue.Post(event);
}

void PostMenuEvent(EventQueue& queue, int number)
{
    Event event;
    event.Kind = MenuEvent;
    event.Source = number;
    queue.Post(event);
}

SongListView* MakeListView(QWidget* parent, EventQueue& queue, const char* objectName, int number,
                           const QString& accessibleName, const QRect& place)
{
    auto* view = new SongListView(parent);
    Name(view, objectName, number, accessibleName);
    view->setGeometry(place);
    BlackOnWhite(view);
    QObject::connect(view, &SongListView::DoubleClicked, parent,
                     [&queue, number] { PostGadgetEvent(queue, number, LeftDoubleClick); });
    QObject::connect(view, &SongListView::RowDragStarted, parent,
                     [&queue, number] { PostGadgetEvent(queue, number, DragStart); });
    QObject::connect(view, &SongListView::Dropped, parent,
                     [&queue, number](bool isFiles, const QString& payload) {
                         Event event;
                         event.Kind = GadgetDropEvent;
                         event.Source = number;
                         event.DropIsFiles = isFiles;
                         event.DropText = payload.toStdString();
                         queue.Post(event);
                     });
    return view;
}

QPushButton* MakeTextButton(QWidget* parent, EventQueue& queue, const char* objectName, int number,
                            const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    Name(button, objectName, number, caption);
    button->setGeometry(place);
    QObject::connect(button, &QPushButton::clicked, parent,
                     [&queue, number] { PostGadgetEvent(queue, number); });
    return button;
}

QLabel* MakeText(QWidget* parent, const char* objectName, int number, const QString& caption,
                 const QString& accessibleName, const QRect& place)
{
    auto* text = new QLabel(parent);
    Name(text, objectName, number, accessibleName);
    // Shown as written: no rich text, and an ampersand is just a character.
    text->setTextFormat(Qt::PlainText);
    text->setText(caption);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(place);
    BlackOnWhite(text);
    text->setAutoFillBackground(true);
    SpeakAsTextGadget(text);
    return text;
}

// The keyboard on the volume and pan bars. The arrow keys of a focused bar:
// left and down lower it, right and up raise it, Home and End go to its
// ends. Each is one scroll action, as a click on the bar's arrow is. (A
// scroll bar of its own reads the horizontal arrows the other way round.)
// The style draws no focus on a scroll bar, so a focused bar gets a focus
// frame over its own picture.
class BarKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            return PaintWithFocusFrame(static_cast<QWidget*>(watched), event);
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Home:
            action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            return false;
        }
        static_cast<QAbstractSlider*>(watched)->triggerAction(action);
        return true;
    }

private:
    bool PaintWithFocusFrame(QWidget* bar, QEvent* event)
    {
        if (painting_ || !bar->hasFocus())
            return false;
        painting_ = true;
        QCoreApplication::sendEvent(bar, event);  // the bar paints itself
        painting_ = false;
        QPainter painter(bar);
        QStyleOptionFocusRect option;
        option.initFrom(bar);
        option.rect = bar->rect().adjusted(1, 1, -1, -1);
        bar->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, bar);
        return true;
    }

    bool painting_ = false;
};

QScrollBar* MakeScrollBar(QWidget* parent, EventQueue& queue, const char* objectName, int number,
                          const QString& accessibleName, const QRect& place, int start,
                          int shownOffset)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    // Before the bar's first value change asks Qt for an interface of its own.
    SpeakAsSlider(bar, shownOffset);
    Name(bar, objectName, number, accessibleName);
    bar->setGeometry(place);
    bar->setRange(0, 100);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(start);
    // Reachable with Tab and moved with the arrow keys; a mouse click leaves
    // the focus where it was, so Delete still acts on the list view.
    bar->setFocusPolicy(Qt::TabFocus);
    bar->installEventFilter(new BarKeys(bar));
    // actionTriggered comes from the user only (arrows, trough, thumb, keys,
    // wheel), never from setValue. The bar takes its new value right after
    // the signal, long before the main loop dispatches the event.
    QObject::connect(bar, &QScrollBar::actionTriggered, parent,
                     [&queue, number](int) { PostGadgetEvent(queue, number); });
    return bar;
}

ImageButton* MakeImageButton(QWidget* parent, EventQueue& queue, const char* objectName, int number,
                             const QString& word, const QString& picture, const QRect& place,
                             double scale)
{
    auto* button = new ImageButton(LoadPicture(picture + ".png", 0, scale),
                                   LoadPicture(picture + "-pressed.png", 0, scale), parent);
    Name(button, objectName, number, word);
    button->setText(word);
    button->setGeometry(place);
    QObject::connect(button, &ImageButton::clicked, parent,
                     [&queue, number] { PostGadgetEvent(queue, number); });
    return button;
}

LevelMeter* MakeLevelMeter(QWidget* parent, const char* objectName, int number,
                           const QString& accessibleName, const QRect& place)
{
    auto* meter = new LevelMeter(parent);
    Name(meter, objectName, number, accessibleName);
    meter->setGeometry(place);
    meter->SetBarColor(QColor(255, 0, 0));
    SpeakAsLevelMeter(meter);
    return meter;
}

}  // namespace

MainWindow::MainWindow(WindowState& state, const QString& title, double scale)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      state_(state),
      scale_(scale),
      tickTimer_(new TickTimer(state.Queue, this))
{
    state_.Gadgets.Window = this;
    setWindowTitle(title);
    setWindowIcon(ProgramIcon());
    // Every gadget, the menu bar and the status bar inherit this size; drop-
    // down menus and message boxes are windows of their own and keep the
    // desktop's font.
    setFont(FixedSizeFont(WindowTextPixelsAt(scale_)));
    // The whole client area is fixed; the menu bar and the status bar take
    // their height out of it.
    const QSize clientSize = Scaled(ClientSize, scale_);
    setFixedSize(clientSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, clientSize,
                                        screen->availableGeometry()));
    setCentralWidget(new ClientArea(this));
}

double MainWindow::ScaleForDesktop()
{
    return DesktopLayoutScale(ClientSize);
}

QRect MainWindow::At(int x, int y, int width, int height) const
{
    return Scaled(QRect(x, y, width, height), scale_);
}

void MainWindow::RegisterShortcuts()
{
    qApp->installEventFilter(new ShortcutFilter(this, state_));
}

bool MainWindow::BuildListViews()
{
    QWidget* client = centralWidget();
    EventQueue& queue = state_.Queue;
    SongListView* library = MakeListView(client, queue, "LibraryView", LibraryViewId, "library",
                                         At(60, 79, 400, 310));
    library->SetLayoutScale(scale_);
    library->AddColumn("nr ", 30);
    library->AddColumn("titel", 100);
    library->AddColumn("band", 80);
    library->AddColumn("album", 80);
    library->AddColumn("likes", 50);
    library->AcceptDrops(SongListView::DropKind::Files);
    state_.Gadgets.LibraryView = library;
    state_.Seams.LibraryView = library;

    SongListView* playlist = MakeListView(client, queue, "PlaylistView", PlaylistViewId, "playlist",
                                          At(460, 79, 400, 310));
    playlist->SetLayoutScale(scale_);
    playlist->AddColumn("titel", 100);
    playlist->AddColumn("band", 80);
    playlist->AddColumn("album", 80);
    playlist->AddColumn("likes", 50);
    playlist->AcceptDrops(SongListView::DropKind::Text);
    state_.Gadgets.PlaylistView = playlist;
    state_.Seams.PlaylistView = playlist;
    return true;
}

void MainWindow::BuildGadgets()
{
    Gadgets& g = state_.Gadgets;
    QWidget* client = centralWidget();
    EventQueue& queue = state_.Queue;

    // The status bar: three fixed fields from the left edge; the rest of the
    // bar belongs to no field.
    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar");
    status->setAccessibleName("status bar");
    status->setSizeGripEnabled(false);
    status->setMinimumHeight(Scaled(StatusBarMinimumHeight, scale_));
    auto* fields = new QWidget(status);
    auto* layout = new QHBoxLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString texts[3] = {
        VolumeStatusText(state_.Volume),
        PanStatusText(state_.Pan),
        // The engine version start-up insists on, not one asked of the engine.
        QString("Bass Version: %1").arg(516),
    };
    const char* roles[3] = {"volume field", "pan field", "engine version field"};
    // The fields keep their 100 pixels (times the layout scale, as the font
    // is); where the font's family is too wide for "Bass Version: 516", their
    // text gets smaller rather than cut.
    const int fieldWidth = Scaled(StatusFieldWidth, scale_);
    // A framed label indents by half an "x" on its own; a small fixed
    // indent keeps "Bass Version: 516" whole inside its 100 pixels.
    const int indent = Scaled(2, scale_);
    QFont fieldFont = status->font();
    const int room = fieldWidth - 2 * 1 - indent - 2;  // frame, indent, slack
    while (QFontMetrics(fieldFont).horizontalAdvance(texts[2]) > room &&
           fieldFont.pixelSize() > Scaled(SmallestStatusTextPixels, scale_))
        fieldFont.setPixelSize(fieldFont.pixelSize() - 1);
    for (int i = 0; i < 3; ++i) {
        auto* field = new QLabel(fields);
        field->setObjectName(QString("StatusField%1").arg(i));
        field->setAccessibleName(roles[i]);
        field->setTextFormat(Qt::PlainText);
        field->setText(texts[i]);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setFixedWidth(fieldWidth);
        field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        field->setIndent(indent);
        field->setFont(fieldFont);
        SpeakAsTextGadget(field);
        layout->addWidget(field);
        g.StatusFields[i] = field;
    }
    layout->addStretch(1);
    status->addWidget(fields, 1);
    setStatusBar(status);

    g.SearchButton = MakeTextButton(client, queue, "SearchButton", SearchButtonId, "search",
                                    At(5, 15, 100, 25));
    g.SongInfoButton = MakeTextButton(client, queue, "SongInfoButton", SongInfoButtonId, "songinfo",
                                      At(110, 15, 100, 25));
    g.VolumeLabel = MakeText(client, "VolumeLabel", VolumeLabelId, "volumen", "volumen",
                             At(475, 10, 100, 35));
    g.VolumeBar = MakeScrollBar(client, queue, "VolumeBar", VolumeBarId, "volume bar",
                                At(475, 30, 100, 20), state_.Volume, 0);
    g.PanLabel = MakeText(client, "PanLabel", PanLabelId, "pan", "pan", At(355, 10, 100, 35));
    g.PanBar = MakeScrollBar(client, queue, "PanBar", PanBarId, "pan bar", At(355, 30, 100, 20),
                             state_.Pan + 50, -50);
    g.LibraryLabel = MakeText(client, "LibraryLabel", LibraryLabelId, "my lib", "my lib",
                              At(200, 55, 100, 20));
    g.PlaylistLabel = MakeText(client, "PlaylistLabel", PlaylistLabelId, "playlist", "playlist",
                               At(600, 55, 100, 20));
    g.PlayButton = MakeImageButton(client, queue, "PlayButton", PlayButtonId, "Play", "play",
                                   At(320, 420, 150, 50), scale_);
    g.StopButton = MakeImageButton(client, queue, "StopButton", StopButtonId, "Stop", "stop",
                                   At(490, 420, 150, 50), scale_);
    g.PauseButton = MakeImageButton(client, queue, "PauseButton", PauseButtonId, "Pause", "pause",
                                    At(670, 420, 150, 50), scale_);
    g.RandomButton = MakeImageButton(client, queue, "RandomButton", RandomButtonId, "Random",
                                     "random", At(320, 480, 80, 20), scale_);

    auto* position = new QSlider(Qt::Horizontal, client);
    Name(position, "PositionBar", PositionBarId, "position bar");
    position->setGeometry(At(55, 430, 250, 15));
    position->setRange(0, 100);
    position->setValue(0);
    // Only the user's moves are events (mouse, keys, wheel, dragging): the
    // timer tick sets value and maximum a hundred times a second, and an
    // event there would seek.
    connect(position, &QSlider::actionTriggered, this,
            [&queue](int) { PostGadgetEvent(queue, PositionBarId); });
    g.PositionBar = position;
    state_.Seams.PositionBar = new SliderPosition(position);

    g.ActivityText = MakeText(client, "ActivityText", ActivityTextId, QString(), "activity text",
                              At(55, 390, 250, 15));
    g.TimeText =
        MakeText(client, "TimeText", TimeTextId, QString(), "time text", At(55, 410, 250, 15));
    // The play time moves on every second while a song plays (and many
    // times a second while the user seeks): a reader hears it once a second.
    state_.Seams.ActivityText = new LabelLine(g.ActivityText);
    state_.Seams.TimeText = new LabelLine(g.TimeText, std::chrono::seconds(1));
    g.ForwardButton = MakeTextButton(client, queue, "ForwardButton", ForwardButtonId, ">>",
                                     At(85, 450, 20, 20));
    g.BackButton =
        MakeTextButton(client, queue, "BackButton", BackButtonId, "<<", At(55, 450, 20, 20));
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = QString("LikeButton%1").arg(i + 1).toLatin1();
        g.LikeButtons[i] =
            MakeTextButton(client, queue, name.constData(), LikeButton1Id + i,
                           QString("+%1").arg(i + 1), At(55 + 20 * i, 480, 20, 20));
    }
    g.LeftLevelMeter = MakeLevelMeter(client, "LeftLevelMeter", LeftLevelMeterId,
                                      "left level meter", At(5, 59, 15, 320));
    g.RightLevelMeter = MakeLevelMeter(client, "RightLevelMeter", RightLevelMeterId,
                                       "right level meter", At(25, 59, 15, 320));
    state_.Seams.LeftLevelMeter = g.LeftLevelMeter;
    state_.Seams.RightLevelMeter = g.RightLevelMeter;

    // Reaches 20 pixels above the client area, where it is cut off, and lies
    // over PlaylistLabel; its transparent parts let the label show through.
    // Like any picture it takes no clicks: the edge of PlaylistView below it
    // stays reachable.
    auto* logo = new QLabel(client);
    Name(logo, "LogoImage", LogoImageId, "logo");
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo->setGeometry(At(580, -20, 300, 100));
    logo->setPixmap(LoadPicture("logo.png", 0, scale_));
    g.LogoImage = logo;

    SetTabOrder();
}

void MainWindow::SetTabOrder()
{
    // Tab follows the screen, not the order of creation: row by row from the
    // top, left to right within a row (the seek bar and its buttons share
    // the row of the big buttons).
    const Gadgets& g = state_.Gadgets;
    QWidget* const order[] = {
        g.SearchButton,   g.SongInfoButton, g.PanBar,         g.VolumeBar,      g.LibraryView,
        g.PlaylistView,   g.PositionBar,    g.BackButton,     g.ForwardButton,  g.PlayButton,
        g.StopButton,     g.PauseButton,    g.LikeButtons[0], g.LikeButtons[1], g.LikeButtons[2],
        g.LikeButtons[3], g.LikeButtons[4], g.RandomButton,
    };
    QWidget* previous = nullptr;
    for (QWidget* gadget : order) {
        if (gadget == nullptr)
            continue;
        if (previous != nullptr)
            setTabOrder(previous, gadget);
        previous = gadget;
    }
}

void MainWindow::StartTickTimer()
{
    // The tick lets its timer rest while the display stands still or only
    // the engine's sound moves it, and any other event starts it again
    // (core/TickSwitch.h).
    tickTimer_->ListenToSound();
    state_.Tick.Attach([this](TickSource source) { tickTimer_->Use(source); });
    tickTimer_->Use(state_.Tick.Source());
}

bool MainWindow::TickTimerRuns() const
{
    return tickTimer_->Running();
}

MainWindow::~MainWindow()
{
    state_.Tick.Attach(nullptr);
}

void MainWindow::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    bar->setProperty("MenuNumber", MainMenuId);
    bar->setAccessibleName("main menu");
    // Kept inside the window on desktops with a global menu, so the client
    // area below it is the same everywhere.
    bar->setNativeMenuBar(false);
    EventQueue& queue = state_.Queue;
    auto addItem = [this, &queue](auto* owner, const QString& text, int number) {
        QAction* item = owner->addAction(text);
        item->setData(number);
        connect(item, &QAction::triggered, this,
                [&queue, number] { PostMenuEvent(queue, number); });
        return item;
    };
    addItem(bar, "exit", ExitItemId);
    QMenu* tools = bar->addMenu("tools");
    addItem(tools, "extended view", ExtendedViewItemId);
    QMenu* support = bar->addMenu("support");
    addItem(support, "about", AboutItemId);
    addItem(support, "contact", ContactItemId);
    state_.Gadgets.ResetDbItem = addItem(support, "reset db", ResetDbItemId);
    state_.Gadgets.ResetLibItem = addItem(support, "reset Lib", ResetLibItemId);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The request alone closes nothing: the main loop ends on the event and
    // the window goes with the process.
    event->ignore();
    Event close;
    close.Kind = CloseWindowEvent;
    state_.Queue.Post(close);
}
