// Drag and drop: a library row leaves as its position in text, comes back on
// the playlist as a song, and files or folders dropped on the library are
// imported.
#include "ui/HandleDrop.h"

#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>

#include <QString>

#include "core/Dialogs.h"
#include "core/Event.h"
#include "core/GadgetNumbers.h"
#include "core/SongList.h"
#include "playback/PlaybackControl.h"
#include "songs/AddSong.h"
#include "songs/FileExtension.h"
#include "songs/ScanFolder.h"
#include "songs/TagText.h"
#include "engine/ProbeAhead.h"
#include "store/DatabaseSlot.h"
#include "store/ImportedProbes.h"
#include "store/InsertBatch.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

const std::string SongExtensions = "mp3,wma,wav,ogg";
const QString NotUtf8Name = QStringLiteral(
    "This file name is not valid UTF-8 text and cannot be added. "
    "Rename the file and drop it again.");

// Blanks first, then decimal digits; anything else reads as 0. Numbers too
// large for a list position read as one past any list.
int64_t DroppedNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    int64_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + (text[i] - '0');
        if (number > INT32_MAX)
            return int64_t{INT32_MAX} + 1;
    }
    return number;
}

void StartRowDrag(WindowState& state)
{
    SongListView* view = state.Gadgets.LibraryView;
    if (view == nullptr || state.Dialogs == nullptr)
        return;
    if (const int row = view->SelectedRowIndex(); row >= 0)
        state.Dialogs->BeginTextDrag(view, QString::number(row));
}

void DropOnPlaylist(WindowState& state, const std::string& text)
{
    if (state.Gadgets.PlaylistView == nullptr)
        return;
    StopPlaylistSong(state);

    SongList& library = state.LibraryList;
    const int32_t remembered = library.Index();
    const int64_t position = DroppedNumber(text);
    if (position <= INT32_MAX)
        AddLibrarySongToPlaylist(state, static_cast<int32_t>(position));
    library.Select(remembered);
}

void DropOnLibrary(WindowState& state, const std::string& text)
{
    if (state.Gadgets.LibraryView == nullptr)
        return;
    struct stat status {};
    if (stat(text.c_str(), &status) != 0) {
        // A path the system cannot take: said as a scan says it of its files.
        if (errno == ENAMETOOLONG && text.find('\n') == std::string::npos) {
            ShowMessage(state, TooLongPathsText(1));
            return;
        }
        // Qt turns bytes that are not UTF-8 into U+FFFD, so such a path names
        // nothing; say why instead of silently doing nothing.
        if (text.find("\xEF\xBF\xBD") != std::string::npos && text.find('\n') == std::string::npos)
            ShowMessage(state, NotUtf8Name);
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        ScanFolder(state, text, state.LibraryList, SongExtensions);
        // The scan's index, probes and batches were freed in among the new
        // records: their pages go back to the system.
        malloc_trim(0);
        return;
    }
    if (!S_ISREG(status.st_mode))
        return;
    if (!IsValidUtf8(text)) {
        ShowMessage(state, NotUtf8Name);
        return;
    }
    const std::string extension = FileExtension(text);
    if (extension != "mp3" && extension != "wma" && extension != "wav" && extension != "ogg") {
        ShowMessage(state, QStringLiteral("Wrong File Extension"));
        return;
    }
    const std::size_t slash = text.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // Probed here rather than in AddSong, so that the probe cache learns
    // the file's stamp with it.
    const ProbedFile probed = ProbeAhead(text);
    ImportedProbes probes;  // merged once the batch has committed
    InsertBatch batch(state);
    AddSong(state, state.LibraryList, folder, name, extension, *state.Gadgets.LibraryView, 0,
            &batch, true, probed.Probed ? &probed.Result : nullptr);
    probes.Add(folder, name, probed);
}

}  // namespace

void HandleDrop(WindowState& state, const Event& event)
{
    if (event.Kind == GadgetEvent && event.Type == DragStart && event.Source == LibraryViewId) {
        StartRowDrag(state);
        return;
    }
    if (event.Kind != GadgetDropEvent)
        return;
    if (event.Source == PlaylistViewId && !event.DropIsFiles) {
        DropOnPlaylist(state, event.DropText);
    } else if (event.Source == LibraryViewId && event.DropIsFiles) {
        const DatabaseErrorsOnce import(state);
        DropOnLibrary(state, event.DropText);
    }
}
