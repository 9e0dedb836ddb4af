// How songs are written as rows of the list views, and the row operations:
// row i of a view always shows element i of its list.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

class SongList;
class SongListView;
struct GlobalState;
struct SongRecord;

// The row text: fields joined by '\n' (running number first when numbered,
// the genre, year and comment fields when extended), in UTF-8 as the rows
// keep it, or as a QString.
std::string SongRowUtf8(const SongRecord& song, int32_t position, bool extended, bool numbered);
QString SongRowText(const SongRecord& song, int32_t position, bool extended, bool numbered);

void AddSongRow(const SongRecord& song, int32_t position, bool extended, SongListView& view,
                bool numbered);
// The selected row, -1 when none; "List empty" and 0 for a view without rows.
int32_t SelectedRow(GlobalState& state, SongListView& view);
// Makes `row` the first row shown, in full; row 0 does not scroll.
void ScrollRowToTop(SongListView& view, int32_t row);
int32_t RemoveSongRow(GlobalState& state, SongList& list, int32_t row, SongListView& view);
void DeleteSelectedSong(GlobalState& state, SongList& list, SongListView& view, bool fromDatabase);
// Empties the list and its view, and deletes every song's rows from the
// database (the playlist's too: they are library songs).
void DeleteAllSongsAndTheirDatabaseRows(GlobalState& state, SongList& list, SongListView& view);
void RaiseLikes(GlobalState& state, SongList& list, int32_t amount, SongListView& view);
