// The read-ahead threads: one reads the table and then probes with the
// others; all of them take rows from one counter.
#include "store/LibraryPrefetch.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "store/MusicStatements.h"

namespace {
// How much nicer than the GUI thread the workers are (nice is per thread on Linux).
constexpr int WorkerNice = 10;
}  // namespace

LibraryPrefetch::LibraryPrefetch(const std::string& databasePath, unsigned threads)
{
    threads_.reserve(threads);
    try {
        for (unsigned i = 0; i < std::max(threads, 1u); ++i)
            threads_.emplace_back([this, i, databasePath] { Work(i == 0, databasePath); });
    } catch (const std::system_error&) {
        // Out of threads: fewer workers, or none and no rows; the load
        // then reads every song itself.
        if (threads_.empty())
            rowsRead_.store(true, std::memory_order_release);
    }
}

LibraryPrefetch::~LibraryPrefetch()
{
    stop_.store(true, std::memory_order_relaxed);
    // Wakes the workers that wait for a recheck; they see stop_ and end.
    recheck_.store(true, std::memory_order_release);
    recheck_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void LibraryPrefetch::WaitUntilAtLeast(const std::atomic<std::size_t>& count, std::size_t target)
{
    for (std::size_t now = count.load(std::memory_order_acquire); now < target;
         now = count.load(std::memory_order_acquire))
        count.wait(now, std::memory_order_acquire);
}

void LibraryPrefetch::WaitUntilProbed() const
{
    WaitUntilRowsRead();
    WaitUntilAtLeast(probed_, RowCount());
}

void LibraryPrefetch::WaitUntilRechecked() const
{
    WaitUntilRowsRead();
    WaitUntilAtLeast(rechecked_, RowCount());
}

void LibraryPrefetch::Recheck()
{
    recheck_.store(true, std::memory_order_release);
    recheck_.notify_all();
}

void LibraryPrefetch::ReadRows(const std::string& databasePath)
{
    // Read only, never created: a missing file stays missing, and nothing
    // here can write to the library.
    sqlite3* db = nullptr;
    if (!databasePath.empty() &&
        sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        // The load's own query, so that the rows come in the load's order.
        if (sqlite3_prepare_v2(db, SelectAllSql, -1, &query, nullptr) == SQLITE_OK) {
            offsets_.push_back(0);
            while (!stop_.load(std::memory_order_relaxed) && sqlite3_step(query) == SQLITE_ROW) {
                for (int column : {1, 0}) {  // folder, then file name
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(query, column));
                    if (text != nullptr)
                        paths_.append(
                            text, static_cast<std::size_t>(sqlite3_column_bytes(query, column)));
                }
                offsets_.push_back(paths_.size());
            }
        }
        sqlite3_finalize(query);
    }
    sqlite3_close_v2(db);
    slots_ = std::make_unique<Slot[]>(RowCount());
}

std::string_view LibraryPrefetch::PathOf(std::size_t row) const
{
    return std::string_view(paths_).substr(offsets_[row], offsets_[row + 1] - offsets_[row]);
}

void LibraryPrefetch::Work(bool readsRows, const std::string& databasePath)
{
    // Below the GUI thread, so that on a busy or small machine the workers
    // take the time it does not use (the splash's wait) rather than slow it.
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(nice + WorkerNice, 19));
    if (readsRows) {
        ReadRows(databasePath);
        rowsRead_.store(true, std::memory_order_release);
        rowsRead_.notify_all();
    } else {
        rowsRead_.wait(false, std::memory_order_acquire);
    }
    ProbeRows();
    recheck_.wait(false, std::memory_order_acquire);
    RecheckRows();
}

void LibraryPrefetch::ProbeRows()
{
    const std::size_t rows = RowCount();
    while (!stop_.load(std::memory_order_relaxed)) {
        const std::size_t row = next_.fetch_add(1, std::memory_order_relaxed);
        if (row >= rows)
            break;
        Slot& slot = slots_[row];
        int expected = Waiting;
        // Otherwise the load got there first.
        if (slot.State.compare_exchange_strong(expected, Probing, std::memory_order_acquire)) {
            // Stamped after Recheck: as current as a recheck would make it.
            const bool afterRecheck = recheck_.load(std::memory_order_acquire);
            slot.Probed = ProbeAhead(std::string(PathOf(row)));
            slot.State.store(afterRecheck && slot.Probed.Probed ? Current : Done,
                             std::memory_order_release);
        }
        if (probed_.fetch_add(1, std::memory_order_release) + 1 == rows)
            probed_.notify_all();
    }
}

void LibraryPrefetch::RecheckRows()
{
    const std::size_t rows = RowCount();
    while (!stop_.load(std::memory_order_relaxed)) {
        const std::size_t row = nextRecheck_.fetch_add(1, std::memory_order_relaxed);
        if (row >= rows)
            break;
        Slot& slot = slots_[row];
        int expected = Done;
        // A probe still under way when the recheck began is left Done: the
        // load checks that one itself.
        if (slot.State.compare_exchange_strong(expected, Rechecking, std::memory_order_acquire)) {
            const bool same =
                slot.Probed.Probed && StillAsStamped(std::string(PathOf(row)), slot.Probed.Stamp);
            slot.State.store(same ? Current : Changed, std::memory_order_release);
        }
        if (rechecked_.fetch_add(1, std::memory_order_release) + 1 == rows)
            rechecked_.notify_all();
    }
}

void LibraryPrefetch::WaitUntilRowsRead() const
{
    rowsRead_.wait(false, std::memory_order_acquire);
}

std::optional<ProbeResult> LibraryPrefetch::Take(std::size_t row, const std::string& fullPath)
{
    WaitUntilRowsRead();
    if (row >= RowCount() || PathOf(row) != fullPath)
        return std::nullopt;
    Slot& slot = slots_[row];
    int state = Waiting;
    // A song no worker has started is probed by the load itself: waiting
    // for a worker in the middle of it would only put the load behind a
    // thread of lower priority. A read that worker has started is shared
    // through the page cache either way.
    if (slot.State.compare_exchange_strong(state, TakenByLoad, std::memory_order_acquire))
        return std::nullopt;
    switch (state) {
    case Current:
        return slot.Probed.Result;
    case Done:
    case Rechecking:  // the worker only reads the probe meanwhile
        if (slot.Probed.Probed && StillAsStamped(fullPath, slot.Probed.Stamp))
            return slot.Probed.Result;
        return std::nullopt;
    default:  // still being probed, or changed since
        return std::nullopt;
    }
}
