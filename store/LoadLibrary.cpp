// Reads the Music table back into the library list and view at start-up and
// after the row form changes, forgetting songs whose files are gone.
#include "store/LoadLibrary.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "core/StreamLength.h"
#include "engine/Engine.h"
#include "store/DatabaseSlot.h"
#include "store/DriveAway.h"
#include "store/LibraryPrefetch.h"
#include "store/MusicStatements.h"
#include "store/MusicTable.h"

namespace {

std::string_view ColumnText(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    if (text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

int32_t RoundToInt32(double value)
{
    if (!(value > INT32_MIN - 0.5))
        return value < 0 ? INT32_MIN : 0;  // NaN counts as 0
    if (value >= INT32_MAX + 0.5)
        return INT32_MAX;
    return static_cast<int32_t>(std::lround(value));
}

// Likes and genre are read as floating-point numbers and rounded; empty or
// non-numeric values give 0.
int32_t ColumnRounded(sqlite3_stmt* row, int column)
{
    return RoundToInt32(sqlite3_column_double(row, column));
}

enum class FileState { Playable, Vanished, Keep };

// Why a song's stream did not open: a song is forgotten when its file is
// gone and its drive is not merely away. An empty file, a directory or a
// path that cannot be examined keep their rows.
FileState ExamineFile(const std::string& fullPath, DriveAwayCheck& drives)
{
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode) && info.st_size > 0 ? FileState::Playable : FileState::Keep;
    if (errno == ENOENT && !drives.IsAway(fullPath))
        return FileState::Vanished;
    return FileState::Keep;
}

void FillFromRow(SongRecord& song, sqlite3_stmt* row)
{
    song.Format = ColumnText(row, 2);
    song.Title.Set(ColumnText(row, 3));
    song.Artist.Set(ColumnText(row, 4));
    song.Album.Set(ColumnText(row, 5));
    song.Likes = ColumnRounded(row, 6);
    song.Genre = ColumnRounded(row, 7);
    song.Year.Set(ColumnText(row, 8));
    song.Comment.Set(ColumnText(row, 9));
}

// The columns the rows are read by, in their order; each must be there.
constexpr std::array<std::string_view, 10> MusicColumns = {
    "filename", "path", "format", "song", "band", "album", "likes", "genre", "year", "comment"};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), int(a.size())) == 0;
}

// What SQLite would say of the query's missing columns; empty when every
// one is there.
std::string MissingColumns(sqlite3_stmt* query)
{
    std::vector<std::string_view> missing;
    for (const std::string_view wanted : MusicColumns) {
        bool found = false;
        for (int column = 0; column < sqlite3_column_count(query) && !found; ++column)
            if (const char* name = sqlite3_column_name(query, column))
                found = SameName(name, wanted);
        if (!found)
            missing.push_back(wanted);
    }
    if (missing.empty())
        return {};
    std::string message = missing.size() == 1 ? "table Music has no column named "
                                              : "table Music has no columns named ";
    for (std::size_t i = 0; i < missing.size(); ++i)
        message.append(i == 0 ? "" : ", ").append(missing[i]);
    return message;
}

// After a failed query or step: a damaged file is kept from any write and
// said once, a lock that outlasted the load's wait is said unless the
// program is ending; any other failure ends the load without a word.
void ReportFailure(GlobalState& state, MusicDatabase& database)
{
    const bool knownBefore = IsDamaged(state, database);
    if (NoteIfDamaged(state, database) ? !knownBefore
                                       : database.FailedForLock() &&
                                             !state.Queue.TerminationRequested())
        ShowQueryError(state, database.ErrorMessage());
}

// Another program writing to the file may hold it for a moment at start-up.
constexpr std::chrono::seconds LoadLockWait(5);

}  // namespace

void LoadLibrary(GlobalState& state, SongList& list, SongRows& view)
{
    LoadLibrary(state, list, view, nullptr);
}

void LoadLibrary(GlobalState& state, SongList& list, SongRows& view, LibraryPrefetch* ahead)
{
    // Deletes that keep failing (a full disk) say so once, not row after row.
    const DatabaseErrorsOnce errorsOnce(state);
    {
        // The load's deletes commit together when it ends, and a load that
        // finds the file damaged takes them back. On a file found damaged
        // before, they are skipped and the load goes on.
        const SongDeleteBatch deletes(state);
        MusicDatabase* database = OpenDatabase(state);
        if (database == nullptr) {
            ShowCantOpenDatabase(state);
            return;
        }
        const bool damagedBefore = IsDamaged(state, *database);
        // The signals that end the program are seen between the waits.
        database->WaitForLocksUntil(std::chrono::steady_clock::now() + LoadLockWait, [&state] {
            QCoreApplication::processEvents();
            return !state.Queue.TerminationRequested();
        });
        Statement query = database->Prepare(SelectAllSql);
        if (!query) {
            // For instance the table is missing: nothing to say, nothing
            // loaded. Only a damaged file is said.
            ReportFailure(state, *database);
            CloseDatabase(state);
            return;
        }
        // Rows read by position from other columns would be other songs,
        // and their deletes would hit rows never shown.
        if (const std::string missing = MissingColumns(query.Handle()); !missing.empty()) {
            ShowQueryError(state, missing);
            query = Statement();
            CloseDatabase(state);
            return;
        }
        const bool extended = state.ExtendedView == 1;
        const DeferredProgressText deferred(state);
        std::string fileName, folder, fullPath;
        DriveAwayCheck drives(CurrentDriveTables());
        int step = SQLITE_DONE;
        bool damaged = false;
        for (std::size_t rowNumber = 0;
             !damaged && (step = database->Step(query)) == SQLITE_ROW; ++rowNumber) {
            sqlite3_stmt* row = query.Handle();
            fileName.assign(ColumnText(row, 0));
            folder.assign(ColumnText(row, 1));
            fullPath.assign(folder).append(fileName);

            // A stream that opens proves the file is there and not empty, so
            // only a failed open needs the file-system checks.
            const std::optional<ProbeResult> probed =
                ahead != nullptr ? ahead->Take(rowNumber, fullPath) : std::nullopt;
            const HSTREAM stream = probed ? StreamCreateProbed(fullPath.c_str(), *probed)
                                          : BASS_StreamCreateFile(0, fullPath.c_str(), 0, 0, 0);
            if (stream == 0) {
                switch (ExamineFile(fullPath, drives)) {
                case FileState::Vanished:
                    // After a delete failed there, a damaged file may hand the
                    // same rows back for ever.
                    if (!ExecuteStatement(state, *database, DeleteSongSql, {fileName, folder}) &&
                        !damagedBefore && IsDamaged(state, *database))
                        damaged = true;
                    else if (ahead != nullptr)
                        ahead->Forget(rowNumber);
                    continue;
                case FileState::Keep:
                    continue;
                case FileState::Playable:
                    break;  // there but undecodable: listed with length 0
                }
            }

            SongRecord& song = *list.Add();
            song.FileName = fileName;
            // Rows of a folder come one after another: they share its path.
            if (const SongRecord* before = list.At(list.Size() - 2))
                song.FolderPath.AssignSharing(folder, before->FolderPath);
            else
                song.FolderPath = folder;
            song.Stream = stream;
            if (stream != 0)
                song.LengthSeconds = StreamLengthSeconds(stream);
            FillFromRow(song, row);
            ShowProgress(state,
                         QStringLiteral("Add Song: ") + QString::fromStdString(fileName));
            view.AddSongRow(song, list.Size() - 1, extended, true);
        }
        if (step != SQLITE_DONE && !damaged)
            ReportFailure(state, *database);
    }
    CloseDatabase(state);
    if (ahead != nullptr)
        ahead->SaveProbeCache();
}
