// The read-ahead's source (the table's rows) and its work (the cache's probe
// of each song or a probe), and what the load keeps for the next cache.
#include "store/LibraryPrefetch.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "store/MusicStatements.h"

namespace {
// How much nicer than the GUI thread the threads are (nice is per thread on Linux).
constexpr int WorkerNice = 10;

// Below the GUI thread, so that on a busy or small machine the threads take
// the time it does not use (the splash's wait) rather than slow it.
void LowerThisThread()
{
    thread_local bool lowered = false;
    if (std::exchange(lowered, true))
        return;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(nice + WorkerNice, 19));
}
}  // namespace

LibraryPrefetch::LibraryPrefetch(const std::string& databasePath, unsigned threads,
                                 const std::string& cachePath)
    : databasePath_(databasePath),
      cachePath_(cachePath),
      worker_(
          std::max(threads, 1u), Ahead / BatchRows,
          [this](Batch& batch) { return NextBatch(batch); }, [this](Batch& batch) { Work(batch); })
{
    // Out of threads: no rows; the load then reads every song itself.
    if (worker_.Threads() == 0)
        rowsRead_.store(true, std::memory_order_release);
}

LibraryPrefetch::~LibraryPrefetch()
{
    stop_.store(true, std::memory_order_relaxed);
}

void LibraryPrefetch::ReadRows()
{
    // Read only, never created: a missing file stays missing, and nothing
    // here can write to the library.
    sqlite3* db = nullptr;
    if (!databasePath_.empty() &&
        sqlite3_open_v2(databasePath_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        // The load's own query, so that the rows come in the load's order.
        if (sqlite3_prepare_v2(db, SelectAllSql, -1, &query, nullptr) == SQLITE_OK) {
            while (!stop_.load(std::memory_order_relaxed) && sqlite3_step(query) == SQLITE_ROW) {
                std::string& path = paths_.emplace_back();
                for (int column : {1, 0}) {  // folder, then file name
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(query, column));
                    if (text != nullptr)
                        path.append(text,
                                    static_cast<std::size_t>(sqlite3_column_bytes(query, column)));
                }
            }
        }
        sqlite3_finalize(query);
    }
    sqlite3_close_v2(db);
}

bool LibraryPrefetch::NextBatch(Batch& batch)
{
    LowerThisThread();
    if (!rowsRead_.load(std::memory_order_relaxed)) {
        ReadRows();
        // A write handed over just before (an import's) is read, not missed.
        FinishProbeCacheWrites();
        cache_ = std::make_unique<ProbeCacheFile>(cachePath_);
        rowsRead_.store(true, std::memory_order_release);
        rowsRead_.notify_all();
    }
    if (nextRow_ >= paths_.size() || stop_.load(std::memory_order_relaxed))
        return false;
    batch.First = nextRow_;
    batch.Rows.resize(std::min(BatchRows, paths_.size() - nextRow_));
    nextRow_ += batch.Rows.size();
    return true;
}

void LibraryPrefetch::Work(Batch& batch) const
{
    LowerThisThread();
    for (std::size_t i = 0; i < batch.Rows.size() && !stop_.load(std::memory_order_relaxed); ++i)
        Look(batch.First + i, batch.Rows[i]);
}

void LibraryPrefetch::Look(std::size_t number, Row& row) const
{
    row.Looked = true;
    const std::string& path = paths_[number];
    row.Cached = cache_ ? cache_->Find(number, path) : nullptr;
    if (row.Cached != nullptr) {
        FileStamp now;
        // Not there now: the load finds out why, and the record is kept
        // for when the file is back (an unmounted drive).
        if (!StampFile(path, now))
            return;
        row.Current = ContentsStampOf(now) == row.Cached->Stamp();
        if (row.Current)
            return;
        row.Cached = nullptr;  // stale
    }
    row.Probed = std::make_unique<ProbedFile>(ProbeAhead(path));
}

void LibraryPrefetch::KeepForCache(std::size_t number, const Row& row)
{
    if (!rewrite_)
        rewrite_.emplace(*cache_);
    keptRow_ = number;
    if (row.Cached != nullptr)
        rewrite_->KeepCached(*row.Cached);
    else if (row.Probed && row.Probed->Probed)
        rewrite_->KeepProbed(paths_[number], row.Probed->Stamp, row.Probed->Result);
    else
        keptRow_ = SIZE_MAX;
}

void LibraryPrefetch::WaitUntilRowsRead() const
{
    rowsRead_.wait(false, std::memory_order_acquire);
}

void LibraryPrefetch::WaitUntilProbed()
{
    worker_.WaitUntilAhead();
}

std::optional<ProbeResult> LibraryPrefetch::Take(std::size_t row, const std::string& fullPath)
{
    WaitUntilRowsRead();
    ++asked_;
    if (row >= RowCount() || paths_[row] != fullPath) {
        rowsDiffer_ = true;
        return std::nullopt;
    }
    // A batch no thread has started comes back as it was, and the load
    // looks at its songs itself: waiting for a thread of lower priority
    // would only put the load behind it.
    while (!held_ || held_->First + held_->Rows.size() <= row) {
        held_ = worker_.Take();
        if (!held_)
            return std::nullopt;
    }
    if (row < held_->First)
        return std::nullopt;
    Row& looked = held_->Rows[row - held_->First];
    if (!looked.Looked)
        Look(row, looked);
    KeepForCache(row, looked);
    if (looked.Current)
        return looked.Cached->Probe();
    if (looked.Probed && looked.Probed->Probed)
        return looked.Probed->Result;
    return std::nullopt;
}

void LibraryPrefetch::Forget(std::size_t row)
{
    if (rewrite_ && keptRow_ == row) {
        rewrite_->DropLast();
        keptRow_ = SIZE_MAX;
    }
}

void LibraryPrefetch::SaveProbeCache()
{
    if (rowsDiffer_ || asked_ != RowCount() || cache_ == nullptr)
        return;
    if (!rewrite_)
        rewrite_.emplace(*cache_);  // no rows: an empty cache
    rewrite_->Write();
}
