// Whole-store figures on a real music tree: importing rows, loading the
// library against a raw-I/O baseline measured in the same run, and the
// resident memory each loaded song costs.
//
//   store_load_bench LIBRARY_DIR [DATA_HOME]
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>

#include "bench/ProcessFigures.h"
#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "engine/ManualOutput.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/LoadLibrary.h"
#include "store/MusicTable.h"
#include "ui/LabelLine.h"
#include "ui/SongListView.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct SongFile {
    std::string Folder, Name;
};

std::vector<SongFile> FindSongs(const std::string& root)
{
    std::vector<SongFile> songs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        const std::size_t slash = path.rfind('/');
        songs.push_back({path.substr(0, slash + 1), path.substr(slash + 1)});
    }
    std::sort(songs.begin(), songs.end(), [](const SongFile& a, const SongFile& b) {
        return a.Folder + a.Name < b.Folder + b.Name;
    });
    return songs;
}

// What the machine itself allows: step through the table, stat every file,
// read its first 4 KB and its last 128 bytes.
double Baseline(const std::string& databasePath)
{
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Music", -1, &query, nullptr);
    std::string path;
    char buffer[4096];
    long bytes = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        path.assign(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
        path.append(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        bytes += ::pread(file, buffer, sizeof buffer, 0);
        bytes += ::pread(file, buffer, 128, std::max<off_t>(0, info.st_size - 128));
        ::close(file);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    if (bytes < 0)
        std::puts("read failure");
    return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LIBRARY_DIR [DATA_HOME]\n", argv[0]);
        return 2;
    }
    const std::string library = argv[1];
    std::string dataHome = argc > 2 ? argv[2] : "/tmp/tornalux-store-bench";
    std::filesystem::remove_all(dataHome);
    std::filesystem::create_directories(dataHome);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dataHome + "/cache").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    EngineInitManual(44100);

    GlobalState state;
    state.SetStartValues();
    const std::vector<SongFile> files = FindSongs(library);
    const double count = static_cast<double>(files.size());
    std::printf("songs: %zu\n", files.size());

    // Import: the song added to the batch and PollOnce per song, as AddSong
    // does, so the inserts are committed in the batches a real import makes;
    // the last commit is part of the time.
    CreateDatabase(state);
    auto start = Clock::now();
    double cpu = CpuSeconds();
    std::optional<InsertBatch> batch(std::in_place, state);
    for (const SongFile& file : files) {
        SongRecord song;
        song.FolderPath = file.Folder;
        song.FileName = file.Name;
        song.Format = file.Name.substr(file.Name.rfind('.') + 1);
        song.Title.Set(file.Name);
        song.Artist.Set("Artist");
        song.Album.Set("Album");
        song.Year.Set("1999");
        song.Comment.Set("bench");
        batch->Add(song);
        PollOnce(state, [&] { batch->Commit(); });
    }
    batch.reset();
    const double insertSeconds = SecondsSince(start);
    const double insertCpu = CpuSeconds() - cpu;
    std::printf("insert: %.3f s, %.0f rows/s (CPU %.3f s, %.0f rows per CPU second)\n",
                insertSeconds, count / insertSeconds, insertCpu, count / insertCpu);
    CloseDatabase(state);

    // Warm the file cache once so that both measured passes see the same one.
    Baseline(DatabasePath());
    cpu = CpuSeconds();
    const double baselineSeconds = Baseline(DatabasePath());
    const double baselineCpu = CpuSeconds() - cpu;
    std::printf(
        "baseline (stat + 4 KB + 128 B per file, SELECT *): %.3f s, %.0f songs/s (CPU %.3f s)\n",
        baselineSeconds, count / baselineSeconds, baselineCpu);

    QLabel activity;
    state.Seams.ActivityText = new LabelLine(&activity);
    SongListView view;
    const long residentBefore = ResidentKiB();
    start = Clock::now();
    cpu = CpuSeconds();
    LoadLibrary(state, state.LibraryList, view);
    const double loadSeconds = SecondsSince(start);
    const double loadCpu = CpuSeconds() - cpu;
    const long residentAfter = ResidentKiB();
    std::printf(
        "LoadLibrary: %.3f s, %.0f songs/s, %.2fx baseline (%d loaded); CPU %.3f s, %.2fx baseline "
        "CPU\n",
        loadSeconds, count / loadSeconds, loadSeconds / baselineSeconds, state.LibraryList.Size(),
        loadCpu, loadCpu / baselineCpu);
    std::printf("resident growth: %ld KiB, %.0f bytes per loaded song\n",
                residentAfter - residentBefore,
                1024.0 * (residentAfter - residentBefore) / std::max(1, state.LibraryList.Size()));

    // The engine's share of the load: one more stream per file, nothing else.
    start = Clock::now();
    cpu = CpuSeconds();
    std::string path;
    for (const SongFile& file : files) {
        path.assign(file.Folder).append(file.Name);
        BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0);
    }
    std::printf("engine streams alone: %.3f s, %.0f songs/s (CPU %.3f s)\n", SecondsSince(start),
                count / SecondsSince(start), CpuSeconds() - cpu);

    // "reset db" deletes song by song; without an index each delete reads the
    // whole table, so this grows with the square of the library (skipped for
    // large ones).
    if (files.size() <= 20000) {
        start = Clock::now();
        for (int i = 0; i < state.LibraryList.Size(); ++i)
            DeleteSongRows(state, *state.LibraryList.At(i));
        std::printf("DeleteSongRows for every song: %.3f s, %.0f songs/s\n", SecondsSince(start),
                    count / SecondsSince(start));
    }
    CloseDatabase(state);
    BASS_Free();
    return 0;
}
