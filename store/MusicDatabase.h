// One open connection to the library database file: a thin RAII wrapper over
// the SQLite C API that keeps SQLite's own error message for the boxes.
//
// The connection lives in GlobalState::Database and is kept between
// operations (reopening and syncing for every inserted song would cap an
// import at a few dozen rows per second). Before each use the caller checks
// with NamesSameFile() that the path still names the file it opened, so a
// file deleted or replaced while the program runs is noticed as before.
// Journaling is WAL with synchronous=NORMAL: a committed row survives a
// crash of the program (not necessarily a power cut). Inserts are committed
// in batches (store/InsertBatch.h), and what is committed is checkpointed
// into the database file when the program idles, so that the one file then
// holds it all.
// Where WAL cannot work (its side files cannot be made: a read-only folder,
// a full disk) the connection uses the default journal, or only reads.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Process-wide SQLite settings, made once before any connection is opened.
void SetUpSqlite();

// A value bound to a statement parameter: a text (UTF-8) or an integer.
using SqlValue = std::variant<std::string_view, int64_t>;

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
    ~Statement();
    Statement(Statement&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    sqlite3_stmt* handle_ = nullptr;
};

class MusicDatabase {
public:
    // Opens an existing file for reading and writing; never creates it.
    // nullptr when SQLite cannot open it (for instance, it is missing).
    // Gives the Music table its song index when it has none. With
    // `readOnly` the file is only read and left exactly as it is: no
    // journal mode, no index, no checkpoint.
    static std::unique_ptr<MusicDatabase> Open(const std::string& path, bool readOnly = false);
    ~MusicDatabase();
    MusicDatabase(const MusicDatabase&) = delete;
    MusicDatabase& operator=(const MusicDatabase&) = delete;

    const std::string& Path() const { return path_; }
    // Whether `path` still names the file this connection opened (same
    // device and inode), not a new file or nothing.
    bool NamesSameFile(const std::string& path) const;
    // The file this connection opened: its device and inode.
    std::pair<uint64_t, uint64_t> File() const { return {device_, inode_}; }

    // SQLite opened the file read-only (its mode forbids writing); such a
    // connection is not kept, so a file made writable again is used as such.
    bool ReadOnly() const;

    // A transaction is open (BEGIN without its COMMIT or ROLLBACK yet).
    bool InTransaction() const;

    // Creates the song index when the Music table has none. Best effort and
    // silent: a read-only or locked file, or one without the table or its
    // ten columns, works as before without it.
    void EnsureSongIndex();

    // Runs `sql` to completion with `values` bound to its parameters in
    // order. False on failure; ErrorMessage() then says why. Statements are
    // prepared once per connection and kept.
    bool Execute(const char* sql, std::span<const SqlValue> values);
    bool Execute(const char* sql, std::initializer_list<SqlValue> values = {})
    {
        return Execute(sql, std::span<const SqlValue>(values.begin(), values.size()));
    }

    // Prepares a statement that the caller steps itself (not kept).
    Statement Prepare(const char* sql);
    // One step of such a statement: SQLite's result, whose failure is kept
    // as Execute's are.
    int Step(const Statement& statement);

    // Copies every committed page from the -wal file into the database file
    // (nothing to do when no statement has written since the last time, or
    // while a transaction is open).
    void Checkpoint();

    // SQLite's message for the last failure of this connection.
    const std::string& ErrorMessage() const { return error_; }
    // The last failure was SQLite finding the file damaged (malformed, or
    // not a database at all).
    bool FailedForDamage() const { return IsDamage(errorCode_); }
    static bool IsDamage(int resultCode);
    // The last failure was a lock held by another connection.
    bool FailedForLock() const;

    // From now until `deadline` a lock is waited for, in short waits after
    // each of which `keepWaiting` says whether to go on (false: fail the
    // statement now). For the load, which may meet another program writing;
    // the usual wait is brief so that the window never stalls on a like.
    void WaitForLocksUntil(std::chrono::steady_clock::time_point deadline,
                           std::function<bool()> keepWaiting);
    // From now on this connection writes nothing to its file, not even the
    // checkpoint SQLite makes when the connection closes.
    void StopWriting();
    // For a connection whose path names another file now (put there by
    // rename, say) or nothing: copies what it committed into its own file,
    // wherever that went, and takes its -wal and -shm away from the path, so
    // that they are never read as the journals of the file there now.
    // Closing then writes nothing more.
    void LeavePath();
    sqlite3* Handle() const { return db_; }

private:
    MusicDatabase(sqlite3* db, std::string path, dev_t device, ino_t inode);
    // SQLite's busy handler: whether to wait and try again for a lock.
    static int WaitForLock(void* self, int tries);
    sqlite3_stmt* Cached(const char* sql);
    void KeepError();
    // Keeps which files at the path are this connection's journals.
    void NoteJournals();

    sqlite3* db_ = nullptr;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string error_;
    int errorCode_ = 0;
    std::function<bool()> keepWaiting_;  // while a longer wait is asked for
    std::chrono::steady_clock::time_point waitUntil_;
    bool writing_ = true;
    std::map<std::string, Statement, std::less<>> statements_;
    // This connection's own -wal and -shm as they were when it opened.
    struct Journal {
        std::string Path;
        dev_t Device = 0;
        ino_t Inode = 0;
    };
    std::vector<Journal> journals_;
    bool written_ = false;  // since the last checkpoint
    // When a lock last outlasted the wait, unless a statement has written
    // since.
    std::optional<std::chrono::steady_clock::time_point> lockOutlasted_;
    bool checkpointFailed_ = false;
    std::chrono::steady_clock::time_point lastCheckpoint_ = std::chrono::steady_clock::now();
};
