// Start-up order: single-instance guard, splash for one second, hidden main
// window, audio engine, gadgets, timer and menu, engine version check,
// database and library, then the window is shown and the main loop runs.
// Any path out ends the process with exit code 0.
#include "app/Startup.h"

#include <malloc.h>
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

#include "app/DialogsUntilTermination.h"
#include "app/DialogsWithTickAtRest.h"
#include "app/Dispatcher.h"
#include "app/HeadlessDialogs.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/WindowSystem.h"
#include "core/GlobalState.h"
#include "core/ProductNames.h"
#include "engine/Engine.h"
#include "mpris/MprisService.h"
#include "playback/AudioErrorText.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/LibraryPrefetch.h"
#include "store/LoadLibrary.h"
#include "store/MusicDatabase.h"
#include "store/MusicTable.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"
#include "ui/SongListView.h"
#include "ui/SplashWindow.h"
#include "ui/WindowState.h"

namespace {

constexpr int SplashMilliseconds = 1000;

// Shows the splash for one second, or until a termination signal comes. Qt
// may paint it meanwhile; none of the program's events exist yet, so none
// is handled. Once the splash has had time to appear, the wait calls
// `whileShown` until it returns true: work the window's build and the
// library load would otherwise wait for.
void ShowSplash(const QString& title, double scale, const EventQueue& queue,
                const std::function<bool()>& whileShown)
{
    constexpr int SplashAppearsMilliseconds = 100;
    SplashWindow splash(title, scale);
    splash.show();
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    while (clock.elapsed() < SplashMilliseconds && !queue.TerminationRequested()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!done && clock.elapsed() >= SplashAppearsMilliseconds) {
            done = whileShown();
            if (done)
                continue;
        }
        QThread::msleep(10);
    }
}

void ShowEngineError(GlobalState& state)
{
    ShowMessage(state, QString::fromUtf8("Error: ") +
                           QString::fromStdString(AudioErrorText(BASS_ErrorGetCode())));
}

void Shutdown(WindowState& state)
{
    if (state.LibraryList.Size() > 0) {
        state.LibraryList.Clear();
        if (state.Gadgets.LibraryView != nullptr)
            state.Gadgets.LibraryView->Rows().RemoveAllRows();
    }
    state.PlayerState = NoSongLoaded;
    // Committed, checkpointed and closed: the database file alone holds it all.
    CloseDatabase(state);
    BASS_Free();
}

}  // namespace

int RunTornalux()
{
    SetUpSqlite();
    WindowState state;  // cleared: every value 0
    // The command line is not read; Qt gets only the program name.
    int argc = 1;
    char name[] = "tornalux";
    char* argv[] = {name, nullptr};
    const std::unique_ptr<QApplication> app = StartWindowSystem(argc, argv);
    // Lets the desktop match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(ApplicationId));

    std::unique_ptr<Dialogs> dialogs = MakeHeadlessDialogsIfAsked();
    if (!dialogs)
        dialogs = std::make_unique<QtDialogs>();
    DialogsWithTickAtRest quietDialogs(*dialogs, state.Tick);
    DialogsUntilTermination shownDialogs(quietDialogs, state.Queue);
    state.Dialogs = &shownDialogs;

    // A polite kill (logout, Ctrl+C, a closed terminal) asks to close like the
    // window's close button does; caught from before the lock is taken, so
    // that a kill just after it is taken is never the abrupt default end.
    TerminationSignals terminationSignals(state.Queue);

    SingleInstance guard;
    if (!guard.Acquired()) {
        // A kill before the box shows was meant for this start: no box.
        // One while it shows dismisses it.
        if (!terminationSignals.Came())
            ShowMessage(state, QString(), QString::fromUtf8(ProductTitle) + " Already started");
        return 0;
    }

    // The library is read and its songs probed on other threads while the
    // splash shows; the load below takes what they found.
    auto prefetch = std::make_unique<LibraryPrefetch>(UsualDatabasePath());

    const QString title = QString::fromStdString(WindowTitle());
    // The desktop's text size, read once: the splash and the window follow
    // the same factor.
    const double scale = MainWindow::ScaleForDesktop();
    ShowSplash(title, scale, state.Queue, [&] { return prefetch->RowsRead(); });
    // Killed while the splash showed: nothing has been opened or changed yet.
    if (state.Queue.TerminationRequested())
        return 0;

    MainWindow window(state, title, scale);
    state.Gadgets.Window = &window;

    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        ShowMessage(state, "Error", "Cant initialize bass.dll");
        return 0;
    }
    if (BASS_ErrorGetCode() != 0) {
        ShowEngineError(state);
        return 0;
    }
    BASS_GetInfo(&state.EngineInfo);
    if (BASS_ErrorGetCode() != 0)
        ShowEngineError(state);

    state.SetStartValues();
    state.Random.seed(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));

    window.RegisterShortcuts();
    if (!window.BuildListViews()) {
        ShowMessage(state, "Error: Create Gadget list");
        return 0;
    }
    window.BuildGadgets();
    window.StartTickTimer();
    window.BuildMenu();

    if ((BASS_GetVersion() >> 16) != 0x0204) {
        ShowMessage(state, "Incorrect Bass version loaded,Need Version 516 !");
        Shutdown(state);
        return 0;
    }

    // The prefetch's own connection is closed before this one opens.
    prefetch->WaitUntilRowsRead();
    CreateDatabase(state);
    LoadLibrary(state, state.LibraryList, *state.Gadgets.LibraryView, prefetch.get());
    prefetch.reset();
    // The read-ahead's probes were freed in among the song records that
    // stay: their pages go back to the system instead of staying resident.
    malloc_trim(0);
    // Killed during the load: the window never shows.
    if (state.Queue.TerminationRequested()) {
        Shutdown(state);
        return 0;
    }

    // The desktop's media widget and keys; without a session bus the program
    // simply has none.
    MprisService mpris(state, &window);

    window.show();
    window.activateWindow();
    if (state.LibraryList.Size() == 0) {
        if (state.Gadgets.ResetLibItem != nullptr)
            state.Gadgets.ResetLibItem->setEnabled(false);
        if (state.Gadgets.ResetDbItem != nullptr)
            state.Gadgets.ResetDbItem->setEnabled(false);
    }

    RunMainLoop(state);
    Shutdown(state);
    return 0;
}
