/*
 * Sets up the engine, the state and its views for one run and closes database and engine at the
 * end. Reload plays a further start within the same object; LibrarySongs gives the list in a form
 * that two starts can be compared by.
 */
#include "tests/fuzz/FuzzPlayer.h"

#include "engine/Engine.h"
#include "engine/ManualOutput.h"
#include "store/DatabaseSlot.h"
#include "store/LoadLibrary.h"
#include "ui/LabelLine.h"

// Window is declared before the three pointers, so it exists here; as their Qt parent it also
// deletes them.
FuzzPlayer::FuzzPlayer()
    : ActivityText(new QLabel(&Window)),
      LibraryView(new SongListView(&Window)),
      PlaylistView(new SongListView(&Window))
{
    EngineInitManual(44100);
    State.SetStartValues();
    State.Dialogs = &Messages;
    for (const char* title : {"nr ", "titel", "band", "album", "likes"})
        LibraryView->AddColumn(QString::fromUtf8(title), 60);
    for (const char* title : {"titel", "band", "album", "likes"})
        PlaylistView->AddColumn(QString::fromUtf8(title), 60);
    State.Seams.ActivityText = new LabelLine(ActivityText);
    State.Seams.LibraryView = LibraryView;
    State.Seams.PlaylistView = PlaylistView;
}

FuzzPlayer::~FuzzPlayer()
{
    // Runs before the members go, while State and DataHome are still there.
    CloseDatabase(State);
    BASS_Free();
}

std::vector<std::string> FuzzPlayer::LibrarySongs() const
{
    std::vector<std::string> songs;
    for (int32_t i = 0; i < State.LibraryList.Size(); ++i)
        songs.push_back(State.LibraryList.At(i)->FolderPath + State.LibraryList.At(i)->FileName);
    return songs;
}

void FuzzPlayer::Reload()
{
    CloseDatabase(State);
    State.LibraryList.Clear();
    LibraryView->Rows().RemoveAllRows();
    LoadLibrary(State, State.LibraryList, *LibraryView);
}
