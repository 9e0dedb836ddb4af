// The shown main window of the import and reset benchmarks, over a fresh
// database, and a library as an earlier run would have left it.
#pragma once

#include <sqlite3.h>

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/SongList.h"
#include "engine/Engine.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/MusicTable.h"
#include "ui/ListRows.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

// Starts the engine on its output and builds the window as start-up does.
// Needs the QApplication and the state's start values and dialogs; exits
// when the engine does not start.
inline std::unique_ptr<MainWindow> OpenBenchWindow(WindowState& state)
{
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "engine did not start: %d\n", BASS_ErrorGetCode());
        std::exit(1);
    }
    auto window = std::make_unique<MainWindow>(state, QStringLiteral("Tornalux  - 1.0"));
    window->BuildListViews();
    window->BuildGadgets();
    window->BuildMenu();
    CreateDatabase(state);
    window->show();
    QApplication::processEvents();
    return window;
}

// Puts `count` songs, each filled in by `fill`, in the library list and its
// view, and stores them in one transaction through a connection of the
// bench's own: far faster than the program's imports, which are not what
// is measured here. Leaves the program's connection closed.
inline void PreloadLibrary(WindowState& state, int count, void (*fill)(SongRecord& song, int i))
{
    SongList& list = state.LibraryList;
    for (int i = 0; i < count; ++i) {
        list.Select(list.Size() - 1);
        SongRecord& song = *list.Add();
        fill(song, i);
        AddSongRow(song, list.Index(), false, *state.Gadgets.LibraryView, true);
    }
    CloseDatabase(state);
    sqlite3* db = nullptr;
    if (sqlite3_open(DatabasePath().c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", DatabasePath().c_str());
        std::exit(1);
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Music (filename,path,format,song,band,album,likes,genre,year,"
                       "comment) VALUES (?,?,?,?,?,?,0,?,'','')",
                       -1, &insert, nullptr);
    for (int i = 0; i < list.Size(); ++i) {
        const SongRecord& song = *list.At(i);
        sqlite3_bind_text(insert, 1, song.FileName.Str().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, song.FolderPath.Str().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, song.Format.Str().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, song.Title.Text().data(), static_cast<int>(song.Title.Text().size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, song.Artist.Text().data(), static_cast<int>(song.Artist.Text().size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, song.Album.Text().data(), static_cast<int>(song.Album.Text().size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 7, song.Genre);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
