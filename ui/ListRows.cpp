// Songs as rows of the list views and the row operations. Rows are never
// renumbered behind the user's back: a running number is written with its
// row and renewed only when that row itself is written again.
#include "ui/ListRows.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>

#include <QColor>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "core/SongRecord.h"
#include "playback/PlaybackControl.h"
#include "store/DatabaseSlot.h"
#include "store/MusicTable.h"
#include "ui/SongListView.h"

namespace {

// Cells 0..8 of every written row are coloured, whatever the row's form.
constexpr int ColouredColumns = 9;

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AppendNumber(std::string& row, int64_t number)
{
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    row.append(digits, end);
}

}  // namespace

std::string SongRowUtf8(const SongRecord& song, int32_t position, bool extended, bool numbered)
{
    // Room for every field, two numbers and the line breaks: written once,
    // never grown, as a library's rows are all made at once.
    constexpr std::size_t NumberAndBreak = 12;
    std::string row;
    row.reserve(song.Title.Text().size() + song.Artist.Text().size() + song.Album.Text().size() +
                3 * NumberAndBreak + (extended ? 64 + 3 : 0));
    if (numbered) {
        AppendNumber(row, static_cast<int64_t>(position) + 1);
        row += '\n';
    }
    row.append(song.Title.Text()).append(1, '\n');
    row.append(song.Artist.Text()).append(1, '\n');
    row.append(song.Album.Text()).append(1, '\n');
    AppendNumber(row, song.Likes);
    if (extended) {
        row.append(1, '\n').append(GenreName(song));
        row.append(1, '\n').append(song.Year.Text());
        row.append(1, '\n').append(CommentText(song));
    }
    return row;
}

QString SongRowText(const SongRecord& song, int32_t position, bool extended, bool numbered)
{
    const std::string row = SongRowUtf8(song, position, extended, numbered);
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
}

void AddSongRow(const SongRecord& song, int32_t position, bool extended, SongListView& view,
                bool numbered)
{
    view.Rows().InsertRowUtf8(position, SongRowUtf8(song, position, extended, numbered));
    const int row = position < 0 ? 0 : std::min(position, view.Rows().RowCount() - 1);
    static const QColor red(255, 0, 0);
    static const QColor white(255, 255, 255);
    for (int column = 0; column < ColouredColumns; ++column)
        view.Rows().SetCellColors(row, column, red, white);
}

int32_t SelectedRow(GlobalState& state, SongListView& view)
{
    const int rows = view.Rows().RowCount();
    if (rows == 0) {
        ShowMessage(state, QStringLiteral("List empty"));
        return 0;
    }
    return view.SelectedRowIndex();
}

void ScrollRowToTop(SongListView& view, int32_t row)
{
    // Row 0 has no row above it to scroll by: the view stays as it is.
    if (row <= 0)
        return;
    view.ShowRowAtTop(row);
}

int32_t RemoveSongRow(GlobalState& state, SongList& list, int32_t row, SongListView& view)
{
    if (row < 0)
        return 0;
    view.RemoveRow(row);
    if (&list == &state.Playlist && row == state.PlayingIndex) {
        StopPlaylistSong(state);
        state.PlayerState = NoSongLoaded;
    }
    return 1;
}

void DeleteSelectedSong(GlobalState& state, SongList& list, SongListView& view, bool fromDatabase)
{
    if (list.Size() == 0)
        return;
    const int32_t row = SelectedRow(state, view);
    if (row == -1 || list.At(row) == nullptr)
        return;
    SongRecord* song = list.Select(row);
    RemoveSongRow(state, list, row, view);
    if (fromDatabase)
        DeleteSongRows(state, *song);
    list.DeleteCurrent();
    if (&list == &state.Playlist && state.PlayingIndex != -1) {
        if (row < state.PlayingIndex)
            --state.PlayingIndex;
        list.Select(state.PlayingIndex);
    }
}

void DeleteAllSongsAndTheirDatabaseRows(GlobalState& state, SongList& list, SongListView& view)
{
    if (list.Size() == 0)
        return;
    {
        const DatabaseErrorsOnce errors(state);
        SongDeleteBatch batch(state);
        const DeferredProgressText deferred(state);
        for (int32_t i = 0; i < list.Size(); ++i) {
            const SongRecord& song = *list.At(i);
            ShowProgress(state, QStringLiteral("Delete Song: ") + Utf8(song.FileName));
            DeleteSongRows(state, song);
        }
    }
    list.Clear();
    view.Rows().RemoveAllRows();
    state.PlayerState = NoSongLoaded;
}

void RaiseLikes(GlobalState& state, SongList& list, int32_t amount, SongListView& view)
{
    const int32_t remembered = list.Index();
    const int32_t row = SelectedRow(state, view);
    if (list.Size() == 0 || remembered == -1 || row == -1)
        return;
    SongRecord* song = list.Select(row);
    if (song != nullptr) {
        // The count stops at its largest value rather than wrap to the most
        // negative one, which would send a favourite song to the end.
        song->Likes = song->Likes > INT32_MAX - amount ? INT32_MAX : song->Likes + amount;
        StoreLikes(state, *song);
        view.Rows().SetRowTextUtf8(row, SongRowUtf8(*song, row, state.ExtendedView == 1, true));
    }
    list.Select(remembered);
}
