// A player with both list views, the activity text, recorded boxes, a private
// database and the engine over its manual output: what AddSong, the drops and
// the row operations need, without the main window. Shared by the songs and
// ui test programs (header only, as each folder is a program of its own).
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

#include "core/Event.h"
#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "store/DataFolder.h"
#include "store/DatabaseSlot.h"
#include "store/InsertBatch.h"
#include "store/MusicTable.h"
#include "store/ProbeCache.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SecondConnection.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserEvents.h"
#include "ui/HandleDrop.h"
#include "ui/LabelLine.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EngineInitManual(44100));
        state.SetStartValues();
        state.Dialogs = &dialogs;
        activityText = new QLabel(&window);
        libraryView = new SongListView(&window);
        playlistView = new SongListView(&window);
        for (const char* title : {"nr ", "titel", "band", "album", "likes"})
            libraryView->AddColumn(QString::fromUtf8(title), 60);
        for (const char* title : {"titel", "band", "album", "likes"})
            playlistView->AddColumn(QString::fromUtf8(title), 60);
        libraryView->AcceptDrops(SongListView::DropKind::Files);
        playlistView->AcceptDrops(SongListView::DropKind::Text);
        state.Gadgets.ActivityText = activityText;
        state.Gadgets.LibraryView = libraryView;
        state.Gadgets.PlaylistView = playlistView;
        state.Seams.ActivityText = new LabelLine(activityText);
        state.Seams.LibraryView = libraryView;
        state.Seams.PlaylistView = playlistView;
        CreateDatabase(state);
    }

    void TearDown() override
    {
        FinishProbeCacheWrites();  // an import's, before the test's folders go
        CloseDatabase(state);
        BASS_Free();
    }

    void DropFiles(const std::string& paths) { HandleDrop(state, FileDropEvent(paths)); }
    void DropText(const std::string& text) { HandleDrop(state, RowsDropEvent(text)); }

    std::vector<std::string> FileNames(const SongList& list) const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.Size(); ++i)
            names.push_back(list.At(i)->FileName.Str());
        return names;
    }

    // One column of the Music table, row by row, as text.
    std::vector<std::string> StoredColumn(const std::string& column)
    {
        CloseDatabase(state);  // commits and lets the store's connection go first
        std::vector<std::string> values;
        for (const StoredRow& row :
             QueryRows(DatabasePath(), "SELECT " + column + " FROM Music ORDER BY rowid"))
            values.push_back(row[0].Text);
        return values;
    }

    ScopedDataHome dataHome;
    TempFolder folder;
    RecordingDialogs dialogs;
    WindowState state;
    QWidget window;
    QLabel* activityText = nullptr;
    SongListView* libraryView = nullptr;
    SongListView* playlistView = nullptr;
};
