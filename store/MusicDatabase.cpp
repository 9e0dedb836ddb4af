// The library database connection over the SQLite C API.
#include "store/MusicDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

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

}  // namespace

std::unique_ptr<MusicDatabase> MusicDatabase::Open(const std::string& path)
{
    MatchJournalModes(path);
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails to open, as it must.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Best effort: a file that is not a database, read-only or locked keeps
    // its journal mode, and its statements then report the fault themselves.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return std::unique_ptr<MusicDatabase>(new MusicDatabase(db, path, info.st_dev, info.st_ino));
}

MusicDatabase::MusicDatabase(sqlite3* db, std::string path, dev_t device, ino_t inode)
    : db_(db), path_(std::move(path)), device_(device), inode_(inode)
{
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

void MusicDatabase::KeepError()
{
    error_ = sqlite3_errmsg(db_);
}

sqlite3_stmt* MusicDatabase::Cached(const char* sql)
{
    auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end())
        return found->second.Handle();
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr) != SQLITE_OK) {
        KeepError();
        sqlite3_finalize(handle);
        return nullptr;
    }
    statements_.emplace(sql, Statement(handle));
    return handle;
}

bool MusicDatabase::Execute(const char* sql, const std::vector<SqlValue>& values)
{
    sqlite3_stmt* statement = Cached(sql);
    if (statement == nullptr)
        return false;
    int index = 1;
    for (const SqlValue& value : values) {
        if (const auto* text = std::get_if<std::string_view>(&value))
            // A null pointer would bind NULL; an empty text must stay ''.
            sqlite3_bind_text64(statement, index, text->empty() ? "" : text->data(),
                                text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_bind_int64(statement, index, std::get<int64_t>(value));
        ++index;
    }
    int result = sqlite3_step(statement);
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement);
    const bool done = result == SQLITE_DONE;
    if (!done)
        KeepError();
    sqlite3_reset(statement);
    // The bound texts belong to the caller; drop them before it lets go.
    sqlite3_clear_bindings(statement);
    return done;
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
