// One audio file becomes one song of a list, in the same nine steps for the
// library and the playlist: place, open, measure, tag, store, show, poll.
#include "songs/AddSong.h"

#include <QString>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "core/StreamLength.h"
#include "engine/Engine.h"
#include "songs/ScanIndex.h"
#include "songs/TagText.h"
#include "store/InsertBatch.h"

namespace {

// ID3v1 layout: identifier, title, artist, album, year, comment, genre.
constexpr std::size_t TagIdAt = 0, TitleAt = 3, ArtistAt = 33, AlbumAt = 63, YearAt = 93,
                      CommentAt = 97, GenreAt = 127;
constexpr int32_t UnknownGenre = 80;

// The position before the first song with fewer likes, or the end. A scan
// knows when no song has fewer likes and so skips the walk.
int32_t PlaceByLikes(const SongList& list, int32_t likes)
{
    const ScanIndex* index = ScanIndex::For(list);
    if (index != nullptr && !index->AnyLikesBelow(likes))
        return list.Size();
    for (int32_t i = 0; i < list.Size(); ++i)
        if (list.At(i)->Likes < likes)
            return i;
    return list.Size();
}

// A field that is UTF-8 already, as most are, goes in as it stands,
// without a text made for it first: an import copies six per song.
template <std::size_t N>
void SetTagField(FixedText<N>& text, const char* field)
{
    std::string converted;
    text.Set(TagFieldUtf8(field, N, converted));
}

void CopyTag(SongRecord& record, const char* block)
{
    SetTagField(record.TagId, block + TagIdAt);
    SetTagField(record.Title, block + TitleAt);
    SetTagField(record.Artist, block + ArtistAt);
    SetTagField(record.Album, block + AlbumAt);
    SetTagField(record.Year, block + YearAt);
    SetTagField(record.Comment, block + CommentAt);
    record.Genre = static_cast<unsigned char>(block[GenreAt]);
}

void SetFallbackTag(SongRecord& record)
{
    record.TagId.Clear();
    record.Title.Set(record.FileName);
    record.Artist.Clear();
    record.Album.Clear();
    record.Year.Clear();
    record.Comment.Clear();
    record.Genre = UnknownGenre;
}

}  // namespace

void AddSong(GlobalState& state, SongList& list, const std::string& folderPath,
             const std::string& fileName, const std::string& format, SongRows& view, int32_t likes,
             InsertBatch* storeIn, bool numbered, const ProbeResult* probed)
{
    // Cursor on the element the new record follows; none puts it in front.
    const int32_t place = PlaceByLikes(list, likes);
    if (place == 0)
        list.Reset();
    else
        list.Select(place - 1);

    SongRecord& record = *list.Add();
    // A folder's songs come one after another: the one before shares its path.
    if (const SongRecord* before = list.At(list.Index() - 1))
        record.FolderPath.AssignSharing(folderPath, before->FolderPath);
    else
        record.FolderPath = folderPath;
    record.FileName = fileName;
    record.Format = format;
    record.Likes = likes;
    if (ScanIndex* index = ScanIndex::For(list))
        index->Added(record);

    const std::string path = record.FullPath();
    record.Stream = probed != nullptr
                        ? StreamCreateProbed(path.c_str(), *probed)
                        : BASS_StreamCreateFile(0, path.c_str(), 0, 0, BASS_SAMPLE_FX);
    if (BASS_ErrorGetCode() == BASS_OK) {
        record.LengthSeconds = StreamLengthSeconds(record.Stream);
        record.TagSource = BASS_ChannelGetTags(record.Stream, BASS_TAG_ID3);
        if (BASS_ErrorGetCode() == BASS_OK && record.TagSource != nullptr)
            CopyTag(record, record.TagSource);
        else
            SetFallbackTag(record);
    } else {
        SetFallbackTag(record);
    }

    if (storeIn != nullptr)
        storeIn->Add(record);
    view.AddSongRow(record, list.Index(), state.ExtendedView == 1, numbered);
    // The window may paint the new row: it is committed first.
    ShowProgress(state, QStringLiteral("Add Song: ") + QString::fromStdString(fileName),
                 [storeIn] {
                     if (storeIn != nullptr)
                         storeIn->Commit();
                 });
}

void AddLibrarySongToPlaylist(GlobalState& state, int32_t row)
{
    SongRows* playlistView = state.Seams.PlaylistView;
    const SongRecord* song = state.LibraryList.Select(row);
    if (song == nullptr || playlistView == nullptr)
        return;
    // Copies: AddSong moves the cursors and may run for a while.
    const std::string folder = song->FolderPath.Str(), file(song->FileName.View()),
                      format(song->Format.View());
    AddSong(state, state.Playlist, folder, file, format, *playlistView, song->Likes, nullptr,
            false);
}
