// Finding library songs by file name, and the song information box read
// afresh from the file's ID3v1 tag.
#include "ui/SearchAndInfo.h"

#include "core/Dialogs.h"
#include "core/ProductNames.h"
#include "core/SongList.h"
#include "engine/Engine.h"
#include "playback/AudioErrorText.h"
#include "songs/TagText.h"
#include "ui/ListRows.h"
#include "ui/SongListView.h"
#include "ui/WindowState.h"

namespace {

// Where ID3v1 keeps the texts the box shows.
struct TagPart {
    std::size_t Offset;
    std::size_t Width;
};
constexpr TagPart TitlePart{3, 30};
constexpr TagPart ArtistPart{33, 30};
constexpr TagPart AlbumPart{63, 30};
constexpr TagPart YearPart{93, 4};

QString TagPartText(const char* block, TagPart part)
{
    return QString::fromStdString(TagFieldText(block + part.Offset, part.Width));
}

QString SongInfoText(const SongRecord& song, const char* block)
{
    const QString lineBreak = "\n\r";
    return "Song Titel: " + TagPartText(block, TitlePart) + lineBreak +
           "Artist: " + TagPartText(block, ArtistPart) + lineBreak +
           "Album: " + TagPartText(block, AlbumPart) + lineBreak +
           "Year: " + TagPartText(block, YearPart) + lineBreak +
           "Comment: " + QString::fromStdString(CommentText(song)) + lineBreak +
           "Genre: " + QString::fromStdString(GenreName(song));
}

}  // namespace

void SearchSongs(WindowState& state)
{
    SongList& library = state.LibraryList;
    if (library.Size() == 0) {
        ShowMessage(state, "No Songfiles in List");
        return;
    }
    const QString answer =
        state.Dialogs == nullptr
            ? QString()
            : state.Dialogs->AskText(QString::fromUtf8(ProductTitle), "Enter a Songname to Search");
    if (answer.isEmpty()) {
        ShowMessage(state, "Nothing to do: ");
        return;
    }
    const std::string wanted = answer.toStdString();
    library.PushPosition();
    // Each match replaces the selection of the one before, so only the last
    // match decides what is selected and scrolled to the top in the end.
    int lastMatch = -1;
    library.Reset();
    while (const SongRecord* song = library.Next()) {
        if (!song->FileName.Empty() && song->FileName.View().find(wanted) != std::string_view::npos)
            lastMatch = library.Index();
    }
    if (lastMatch >= 0 && state.Gadgets.LibraryView != nullptr) {
        state.Gadgets.LibraryView->SelectRow(lastMatch);
        ScrollRowToTop(*state.Gadgets.LibraryView, lastMatch);
    }
    library.PopPosition();
}

bool ShowSongInfo(GlobalState& state, SongList& list, SongListView& view)
{
    const int remembered = list.Index();
    bool shown = false;
    // The view holds one selected row: a file that cannot be opened leaves no
    // further selected row to try.
    if (SongRecord* song = list.Select(view.SelectedRowIndex())) {
        const std::string path = song->FullPath();
        const HSTREAM stream = BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0);
        if (BASS_ErrorGetCode() == 0) {
            const char* block = BASS_ChannelGetTags(stream, BASS_TAG_ID3);
            song->TagSource = block;
            const int code = BASS_ErrorGetCode();
            const QString text = code != 0
                                     ? "Error: " + QString::fromStdString(AudioErrorText(code))
                                     : SongInfoText(*song, block);
            // The stream was made for this box alone; the block goes with it.
            BASS_StreamFree(stream);
            song->TagSource = nullptr;
            ShowMessage(state, text);
            shown = true;
        }
    }
    list.Select(remembered);
    return shown;
}
