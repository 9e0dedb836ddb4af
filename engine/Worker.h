// A few threads of their own that take pieces of work one after another from
// a source, do them side by side, and hand them back in the source's order
// through one bounded queue. The destructor stops and joins them: a piece in
// hand is finished, the rest is dropped.
//
// Locks: a thread takes the source's lock, then the queue's; Take takes only
// the queue's. `next` runs under the source's lock alone, `work` under none;
// neither may call back into the worker.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

template <typename Item>
class Worker {
public:
    // Fills in the next piece of work; false when there is none left. Called
    // by one thread at a time, so it may keep its place in plain members.
    using Next = std::function<bool(Item&)>;
    // Does one piece; several threads at once, each on its own piece.
    using Work = std::function<void(Item&)>;

    // At most `capacity` pieces are taken from the source and not yet handed
    // back. A worker whose threads cannot be started has none, and Take then
    // does each piece itself, in the same order.
    Worker(unsigned threads, std::size_t capacity, Next next, Work work)
        : next_(std::move(next)),
          work_(std::move(work)),
          capacity_(std::max<std::size_t>(capacity, 1)),
          refill_(std::max<std::size_t>(capacity_ / 2, 1))
    {
        try {
            for (unsigned i = 0; i < threads; ++i)
                threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            // Fewer threads, or none.
        }
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        roomFreed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::size_t Threads() const { return threads_.size(); }

    // The oldest piece once it is done; nothing once the source has run dry
    // and every piece has been handed back. From one thread.
    std::optional<Item> Take()
    {
        if (threads_.empty()) {
            std::optional<Item> item(std::in_place);
            if (!next_(*item))
                return std::nullopt;
            work_(*item);
            return item;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!queue_.empty() && queue_.front().Done) {
                std::optional<Item> item(std::move(queue_.front().Piece));
                queue_.pop_front();
                ++taken_;
                // A thread that waits for room goes on only once several
                // pieces can be taken: it is not woken for every one.
                if (threadWaits_ && queue_.size() == capacity_ - refill_) {
                    threadWaits_ = false;
                    roomFreed_.notify_one();
                }
                return item;
            }
            if (queue_.empty() && sourceOver_)
                return std::nullopt;
            takeWaits_ = true;
            pieceDone_.wait(lock);
            takeWaits_ = false;
        }
    }

    // Until the threads take no more work, every piece in hand done: they
    // wait for room, or the source has run dry (tests use it to know what
    // Take finds).
    void WaitUntilAhead()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] {
            return threads_.empty() || ((sourceOver_ || threadWaits_) && busy_ == 0);
        });
    }

private:
    struct Slot {
        Item Piece{};
        bool Done = false;
    };

    void Run()
    {
        for (;;) {
            Item item{};
            std::size_t place = 0;
            {
                const std::lock_guard source(sourceMutex_);
                {
                    std::unique_lock lock(mutex_);
                    if (queue_.size() >= capacity_) {
                        threadWaits_ = true;
                        if (busy_ == 0)
                            idle_.notify_all();
                        roomFreed_.wait(lock, [this] {
                            return stop_ || queue_.size() <= capacity_ - refill_;
                        });
                        threadWaits_ = false;
                    }
                    if (stop_ || sourceOver_)
                        return;
                    ++busy_;
                }
                // Outside the queue's lock, so that Take is not held up by it.
                const bool more = next_(item);
                const std::lock_guard lock(mutex_);
                if (!more) {
                    sourceOver_ = true;
                    --busy_;
                    pieceDone_.notify_one();
                    idle_.notify_all();
                    return;
                }
                place = taken_ + queue_.size();
                queue_.emplace_back();
            }
            work_(item);
            const std::lock_guard lock(mutex_);
            Slot& slot = queue_[place - taken_];
            slot.Piece = std::move(item);
            slot.Done = true;
            --busy_;
            if (takeWaits_ && place == taken_)
                pieceDone_.notify_one();
            if (busy_ == 0)
                idle_.notify_all();
            if (stop_)
                return;
        }
    }

    const Next next_;
    const Work work_;
    const std::size_t capacity_;
    const std::size_t refill_;

    std::mutex sourceMutex_;  // held while a thread takes a piece from the source

    std::mutex mutex_;  // everything below
    std::condition_variable roomFreed_;
    std::condition_variable pieceDone_;
    std::condition_variable idle_;
    std::deque<Slot> queue_;  // pieces taken from the source, oldest first
    std::size_t taken_ = 0;   // pieces handed back so far
    std::size_t busy_ = 0;    // pieces being taken from the source or worked on
    bool sourceOver_ = false;
    bool stop_ = false;
    bool threadWaits_ = false;
    bool takeWaits_ = false;

    std::vector<std::thread> threads_;  // last: started once the rest is ready
};
