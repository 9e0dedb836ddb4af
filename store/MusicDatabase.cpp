// The library database connection over the SQLite C API.
#include "store/MusicDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string_view>
#include <utility>

#include "store/MusicStatements.h"

Statement::~Statement()
{
    sqlite3_finalize(handle_);
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

namespace {

// SQLite gives the -wal and -shm files the database's mode when it makes
// them. Opened once while the database was read-only, they stay read-only
// after the database is writable again and every write then fails; give
// them the database's mode back.
void MatchJournalModes(const std::string& path)
{
    struct stat database {};
    if (::stat(path.c_str(), &database) != 0 || ::access(path.c_str(), W_OK) != 0)
        return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string journal = path + suffix;
        if (::access(journal.c_str(), F_OK) == 0 && ::access(journal.c_str(), W_OK) != 0)
            ::chmod(journal.c_str(), database.st_mode & 07777);
    }
}

// Without SQLITE_OPEN_CREATE a missing file fails to open, as it must. A
// connection is only ever used by the thread that holds the slot, so SQLite
// need not lock it around every call.
sqlite3* OpenConnection(const std::string& name, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// Runs `sql` and keeps the first column of its last row in `value` (left
// as it is without rows, the empty text for NULL); SQLite's result code.
int ExecuteForValue(sqlite3* db, const char* sql, std::string& value)
{
    return sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
            return 0;
        },
        &value, nullptr);
}

// Sets the journal mode and reads the schema through it; SQLite's result
// code, or SQLITE_CANTOPEN when the mode did not take.
int UseJournal(sqlite3* db, const char* mode)
{
    const std::string sql = std::string("PRAGMA journal_mode=") + mode;
    std::string taken;
    const int set = ExecuteForValue(db, sql.c_str(), taken);
    if (set != SQLITE_OK)
        return set;
    if (taken != mode)
        return SQLITE_CANTOPEN;
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// The failures of a journal whose files cannot be made or written.
bool JournalCannotWork(int result)
{
    const int primary = result & 0xFF;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_FULL ||
           primary == SQLITE_IOERR;
}

// A URI that opens `path` read-only without locks or side files, for a WAL
// database in a folder where they cannot be made.
std::string ImmutableUri(const std::string& path)
{
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// A connection for a database whose WAL cannot work. The default journal
// when the file is not in WAL mode yet; otherwise only reading: with the
// -wal and -shm files that are there, or else the file as it stands.
sqlite3* OpenWithoutWal(sqlite3* db, const std::string& path)
{
    if (UseJournal(db, "delete") == SQLITE_OK)
        return db;
    sqlite3_close_v2(db);
    db = OpenConnection(path, SQLITE_OPEN_READONLY);
    if (db != nullptr && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                      nullptr) == SQLITE_OK)
        return db;
    sqlite3_close_v2(db);
    return OpenConnection(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

}  // namespace

void SetUpSqlite()
{
    // Its memory statistics take a lock around every allocation SQLite
    // makes, and nothing reads them. Refused, harmlessly, once SQLite runs.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

std::unique_ptr<MusicDatabase> MusicDatabase::Open(const std::string& path, bool readOnly)
{
    if (!readOnly)
        MatchJournalModes(path);
    sqlite3* db = OpenConnection(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (db == nullptr)
        return nullptr;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (readOnly) {
        std::unique_ptr<MusicDatabase> database(
            new MusicDatabase(db, path, info.st_dev, info.st_ino));
        database->StopWriting();
        return database;
    }
    // WAL needs its -wal and -shm files next to the database; a read-only
    // folder or a full disk refuses them, and every statement would fail.
    // Other faults (a file that is not a database, a lock) keep the
    // connection: its statements report them.
    if (JournalCannotWork(UseJournal(db, "wal"))) {
        db = OpenWithoutWal(db, path);
        if (db == nullptr)
            return nullptr;
    }
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The program checkpoints when it idles and at close; during an import
    // SQLite's own checkpoint keeps the -wal file from growing without end.
    // Its default of a thousand pages (4 MB) would copy the same pages again
    // and again in the middle of a large import.
    constexpr int AutoCheckpointPages = 10000;
    sqlite3_wal_autocheckpoint(db, AutoCheckpointPages);
    std::unique_ptr<MusicDatabase> database(new MusicDatabase(db, path, info.st_dev, info.st_ino));
    database->NoteJournals();
    database->EnsureSongIndex();
    return database;
}

void MusicDatabase::NoteJournals()
{
    // SQLite names them after the file a link leads to, and has them open
    // once the schema is read.
    const std::string base = sqlite3_db_filename(db_, "main");
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat info {};
        if (::stat((base + suffix).c_str(), &info) == 0)
            journals_.push_back({base + suffix, info.st_dev, info.st_ino});
    }
}

void MusicDatabase::LeavePath()
{
    // SQLite itself does not checkpoint a file that has moved when it
    // closes, and leaves the journals where they are: the next connection
    // at the path would replay this file's pages into whatever is there.
    if (writing_ && !InTransaction())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only those still ours: a journal moved in along with the new file
    // belongs to it.
    for (const Journal& journal : journals_) {
        struct stat info {};
        if (::stat(journal.Path.c_str(), &info) == 0 && info.st_dev == journal.Device &&
            info.st_ino == journal.Inode)
            ::unlink(journal.Path.c_str());
    }
    journals_.clear();
}

MusicDatabase::MusicDatabase(sqlite3* db, std::string path, dev_t device, ino_t inode)
    : db_(db), path_(std::move(path)), device_(device), inode_(inode)
{
    sqlite3_busy_handler(db_, &MusicDatabase::WaitForLock, this);
}

int MusicDatabase::WaitForLock(void* self, int tries)
{
    // Another connection may hold a lock for a moment: a reader that finds
    // the WAL index changing under it takes the write lock to check it.
    // That is waited out. A lock held longer (another program writing)
    // fails the statement with "database is locked", and for a second after
    // that, until a statement has written, statements fail at once: an
    // import under such a lock says so instead of waiting for it song by
    // song.
    constexpr int MostTries = 50;
    constexpr int PauseMilliseconds = 2;
    constexpr std::chrono::seconds NoWaitAfterALongLock(1);
    auto& database = *static_cast<MusicDatabase*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (database.keepWaiting_) {
        constexpr int LongWaitPauseMilliseconds = 20;
        if (now >= database.waitUntil_ || !database.keepWaiting_())
            return 0;
        sqlite3_sleep(LongWaitPauseMilliseconds);
        return 1;
    }
    if (database.lockOutlasted_ && now - *database.lockOutlasted_ < NoWaitAfterALongLock)
        return 0;
    if (tries >= MostTries) {
        database.lockOutlasted_ = now;
        return 0;
    }
    sqlite3_sleep(PauseMilliseconds);
    return 1;
}

MusicDatabase::~MusicDatabase()
{
    statements_.clear();
    // _v2: a statement still held elsewhere keeps the connection alive
    // until it is finalized instead of failing the close.
    sqlite3_close_v2(db_);
}

bool MusicDatabase::NamesSameFile(const std::string& path) const
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

bool MusicDatabase::ReadOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

bool MusicDatabase::InTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void MusicDatabase::EnsureSongIndex()
{
    // Not through Execute: its failure must not become the connection's
    // last error message.
    std::string hasColumns;
    ExecuteForValue(db_, HasMusicColumnsSql, hasColumns);
    if (hasColumns != "1")
        return;
    // The index goes into the schema: on a schema page that SQLite cannot
    // vouch for, adding it destroyed a schema whose rows could still be read.
    // Such a file counts as damaged, as if a statement had found it so.
    std::string schemaCheck;
    ExecuteForValue(db_, "PRAGMA quick_check(sqlite_schema)", schemaCheck);
    if (schemaCheck != "ok") {
        errorCode_ = SQLITE_CORRUPT;
        error_ = sqlite3_errstr(SQLITE_CORRUPT);
        return;
    }
    sqlite3_exec(db_, CreateSongIndexSql, nullptr, nullptr, nullptr);
}

void MusicDatabase::KeepError()
{
    error_ = sqlite3_errmsg(db_);
    errorCode_ = sqlite3_errcode(db_);
}

bool MusicDatabase::IsDamage(int resultCode)
{
    const int primary = resultCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool MusicDatabase::FailedForLock() const
{
    const int primary = errorCode_ & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void MusicDatabase::WaitForLocksUntil(std::chrono::steady_clock::time_point deadline,
                                      std::function<bool()> keepWaiting)
{
    waitUntil_ = deadline;
    keepWaiting_ = std::move(keepWaiting);
}

void MusicDatabase::StopWriting()
{
    writing_ = false;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

sqlite3_stmt* MusicDatabase::Cached(const char* sql)
{
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end())
        return found->second.Handle();
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr) !=
        SQLITE_OK) {
        KeepError();
        sqlite3_finalize(handle);
        return nullptr;
    }
    statements_.emplace(sql, Statement(handle));
    return handle;
}

bool MusicDatabase::Execute(const char* sql, std::span<const SqlValue> values)
{
    sqlite3_stmt* statement = Cached(sql);
    if (statement == nullptr)
        return false;
    int index = 1;
    for (const SqlValue& value : values) {
        if (const auto* text = std::get_if<std::string_view>(&value))
            // A null pointer would bind NULL; an empty text must stay ''.
            sqlite3_bind_text64(statement, index, text->empty() ? "" : text->data(), text->size(),
                                SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_bind_int64(statement, index, std::get<int64_t>(value));
        ++index;
    }
    int result = sqlite3_step(statement);
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement);
    const bool done = result == SQLITE_DONE;
    if (!done) {
        KeepError();
    } else if (!sqlite3_stmt_readonly(statement)) {
        written_ = true;
        lockOutlasted_.reset();
    }
    sqlite3_reset(statement);
    // The bound texts belong to the caller; drop them before it lets go.
    sqlite3_clear_bindings(statement);
    return done;
}

namespace {
// A failed checkpoint is tried again after this long at the soonest.
constexpr std::chrono::milliseconds CheckpointInterval(500);
}  // namespace

void MusicDatabase::Checkpoint()
{
    if (!written_ || !writing_ || InTransaction())
        return;
    // One that failed (a full disk) is not tried again at once: the main
    // loop asks each time it goes idle, a hundred times a second while a
    // song plays.
    const auto now = std::chrono::steady_clock::now();
    if (checkpointFailed_ && now - lastCheckpoint_ < CheckpointInterval)
        return;
    // PASSIVE copies all of it: no other connection reads or writes here.
    checkpointFailed_ = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                  nullptr) != SQLITE_OK;
    written_ = checkpointFailed_;
    lastCheckpoint_ = now;
}

Statement MusicDatabase::Prepare(const char* sql)
{
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &handle, nullptr) != SQLITE_OK) {
        KeepError();
        sqlite3_finalize(handle);
        return Statement();
    }
    return Statement(handle);
}

int MusicDatabase::Step(const Statement& statement)
{
    const int result = sqlite3_step(statement.Handle());
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        KeepError();
    return result;
}
