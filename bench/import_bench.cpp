// Import figures: a folder tree dropped on the library view of the real,
// shown main window, through the view's drop handling, the event queue and
// the dispatcher, until the last row is written and stored.
//
//   import_bench TREE [PRELOAD]
//
// PRELOAD songs (fake names, stored in the database in one transaction) are
// put in the library first. The tree is then dropped twice: the first drop
// imports it, the second skips every song. Prints wall time, songs per
// second and the longest pause between two paints of ActivityText.
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Dispatcher.h"
#include "app/HeadlessDialogs.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessFigures.h"
#include "engine/Engine.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/MusicTable.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

double lastCpu = 0;  // CPU seconds of the last DropAndImport

// Times the paints of one widget: the longest gap tells whether the window
// kept painting while the import ran.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0 && now - last > longest)
                longest = now - last;
            last = now;
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
    void Restart()
    {
        clock.start();
        last = -1;
        longest = 0;
        paints = 0;
    }
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    long paints = 0;
};

void FillPreloaded(SongRecord& song, int i)
{
    song.FolderPath = "/preloaded/";
    song.FileName = "preloaded " + std::to_string(i) + ".mp3";
    song.Format = "mp3";
    song.Title.Set(song.FileName);
    song.Genre = 80;
}

// Drops `folder` on the library view as a file manager would and dispatches
// the event the window queues for it.
double DropAndImport(WindowState& state, const QString& folder, PaintWatch& watch)
{
    SongListView* view = state.Gadgets.LibraryView;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint at(20, 40);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);

    watch.Restart();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QApplication::sendEvent(view->viewport(), &drop);
    while (auto event = state.Queue.Take()) {
        if (event->Kind == GadgetDropEvent) {
            DispatchEvent(state, *event);
            break;
        }
    }
    lastCpu = CpuSeconds() - cpuBefore;
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [PRELOAD]\n", argv[0]);
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const int preload = argc > 2 ? std::atoi(argv[2]) : 0;

    QApplication application(argc, argv);
    WindowState state;
    state.SetStartValues();
    PrintingDialogs dialogs;
    state.Dialogs = &dialogs;
    const std::unique_ptr<MainWindow> window = OpenBenchWindow(state);
    if (state.Gadgets.ActivityText == nullptr) {
        std::fprintf(stderr, "the window has no ActivityText\n");
        return 1;
    }

    PaintWatch watch;
    state.Gadgets.ActivityText->installEventFilter(&watch);
    PaintWatch viewWatch;
    state.Gadgets.LibraryView->viewport()->installEventFilter(&viewWatch);
    if (preload > 0) {
        QElapsedTimer timer;
        timer.start();
        PreloadLibrary(state, preload, FillPreloaded);
        std::printf("preloaded %d songs in %.2f s\n", preload, timer.nsecsElapsed() / 1e9);
    }

    const int before = state.LibraryList.Size();
    viewWatch.Restart();
    const double first = DropAndImport(state, tree, watch);
    std::printf("view paints during import: %ld\n", viewWatch.paints);
    const int added = state.LibraryList.Size() - before;
    std::printf(
        "import:  %d songs onto %d in %.2f s (CPU %.2f s), %.0f songs/s, %.1f us/song, "
        "longest paint gap %.0f ms (%ld paints)\n",
        added, before, first, lastCpu, added / first, first * 1e6 / (added > 0 ? added : 1),
        watch.longest / 1e6, watch.paints);

    const int size = state.LibraryList.Size();
    const double second = DropAndImport(state, tree, watch);
    std::printf(
        "again:   %d songs added, %d skipped in %.2f s (CPU %.2f s), %.0f songs/s, "
        "longest paint gap %.0f ms\n",
        state.LibraryList.Size() - size, added, second, lastCpu, added / second,
        watch.longest / 1e6);
    std::printf("rows:    %d in the view, %d in the list\n",
                state.Gadgets.LibraryView->Rows().RowCount(), state.LibraryList.Size());
    BASS_Free();
    return 0;
}
