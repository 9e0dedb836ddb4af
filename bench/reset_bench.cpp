// "reset db" and the Delete key on a large library, through the shown main
// window, the event queue and the dispatcher, as the menu and the key give
// them.
//
//   reset_bench SONGS [DELETES]
//
// SONGS songs (fake names in one folder, stored in one transaction through a
// connection of the bench's own, as an earlier run would have left them)
// fill the library list, its view and the database. Then DELETES single
// songs are deleted with the Delete key, each from another place in the
// list (time of the handler, and of the handler plus the repaint that
// follows), and finally "reset db" empties everything. Prints wall and CPU
// time and what is left.
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "app/HeadlessDialogs.h"
#include "bench/BenchWindow.h"
#include "bench/ProcessFigures.h"
#include "core/GadgetNumbers.h"
#include "engine/Engine.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/MusicTable.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

// Counts the boxes instead of showing them.
class CountingDialogs : public PrintingDialogs {
public:
    void ShowMessage(const QString& title, const QString& text) override
    {
        if (++boxes <= 3)
            std::printf("box: %s | %s\n", qPrintable(title), qPrintable(text));
    }
    int boxes = 0;
};

int StoredRows()
{
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Music", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW)
            rows = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return rows;
}

void FillPreloaded(SongRecord& song, int i)
{
    song.FolderPath = "/preloaded/Some Artist/Some Album/";
    song.FileName = std::to_string(i % 12 + 1) + " - preloaded song " + std::to_string(i) + ".mp3";
    song.Format = "mp3";
    song.Title.Set("preloaded song " + std::to_string(i));
    song.Artist.Set("Some Artist");
    song.Album.Set("Some Album");
    song.Genre = 80;
}

void Dispatch(WindowState& state, int kind, int number)
{
    Event event;
    event.Kind = kind;
    event.Source = number;
    state.Queue.Post(event);
    while (auto next = state.Queue.Take())
        DispatchEvent(state, *next);
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SONGS [DELETES]\n", argv[0]);
        return 2;
    }
    const int songs = std::atoi(argv[1]);
    const int deletes = argc > 2 ? std::atoi(argv[2]) : 20;

    QApplication application(argc, argv);
    WindowState state;
    state.SetStartValues();
    CountingDialogs dialogs;
    state.Dialogs = &dialogs;
    const std::unique_ptr<MainWindow> window = OpenBenchWindow(state);

    QElapsedTimer timer;
    timer.start();
    PreloadLibrary(state, songs, FillPreloaded);
    // The program's own first opening, as at start-up (which may add to the file).
    OpenDatabase(state);
    application.processEvents();
    std::printf("preloaded %d songs in %.2f s; %d rows stored\n", songs, timer.nsecsElapsed() / 1e9,
                StoredRows());

    SongListView& library = *state.Gadgets.LibraryView;
    library.setFocus();
    std::vector<double> handler, painted;
    for (int i = 0; i < deletes && library.Rows().RowCount() > 0; ++i) {
        // Spread over the list, the first row included (the most rows move).
        const int row = static_cast<int>(static_cast<long long>(library.Rows().RowCount() - 1) * i /
                                         std::max(1, deletes - 1));
        library.SelectRow(row);
        application.processEvents();
        timer.start();
        Dispatch(state, MenuEvent, DeleteKeyId);
        handler.push_back(timer.nsecsElapsed() / 1e6);
        application.processEvents();  // the view lays out and repaints
        painted.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (!handler.empty())
        std::printf(
            "delete:  %zu single songs from %d: median %.3f ms, max %.3f ms; "
            "with the repaint: median %.3f ms, max %.3f ms; %d rows stored, %d in the view\n",
            handler.size(), songs, Median(handler),
            *std::max_element(handler.begin(), handler.end()), Median(painted),
            *std::max_element(painted.begin(), painted.end()), StoredRows(),
            library.Rows().RowCount());

    const int before = state.LibraryList.Size();
    const double cpu = CpuSeconds();
    timer.start();
    Dispatch(state, MenuEvent, ResetDbItemId);
    const double wall = timer.nsecsElapsed() / 1e9;
    std::printf(
        "reset db: %d songs in %.2f s (CPU %.2f s); afterwards %d rows stored, %d in the view, "
        "activity \"%s\", %d boxes\n",
        before, wall, CpuSeconds() - cpu, StoredRows(), library.Rows().RowCount(),
        qPrintable(state.Gadgets.ActivityText->text().left(40)), dialogs.boxes);
    BASS_Free();
    return 0;
}
