// A few threads of their own that take pieces of work one after another from
// a source and do them side by side, and one bounded queue that hands the
// pieces back in the source's order. A piece no thread has started yet when
// it is asked for is handed back as the source gave it, so that a taker that
// is quicker than the threads never waits for them: it does that piece's
// work itself, or finds it needs none. The destructor stops and joins the
// threads: a piece in hand is finished, the rest is dropped.
//
// One lock, the queue's: `next` and `work` run without it, and neither may
// call back into the worker.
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

    // The threads keep at most `capacity` pieces taken from the source and
    // not yet handed back; once full, they go on when half of it is free,
    // so that they are not woken for every piece taken. A worker whose
    // threads cannot be started has none: Take then takes each piece from
    // the source itself.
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
        wanted_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::size_t Threads() const { return threads_.size(); }

    // The oldest piece, done or not started; nothing once the source has run
    // dry and every piece has been handed back. Waits only for a piece a
    // thread is working on, or for the source. From one thread.
    std::optional<Item> Take()
    {
        if (threads_.empty()) {
            std::optional<Item> item(std::in_place);
            if (!next_(*item))
                return std::nullopt;
            return item;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!queue_.empty() && queue_.front().State != Working) {
                if (queue_.front().State == Waiting)
                    --waiting_;
                std::optional<Item> item(std::move(queue_.front().Piece));
                queue_.pop_front();
                ++taken_;
                if (full_ && queue_.size() <= capacity_ - refill_) {
                    full_ = false;
                    wanted_.notify_all();
                }
                return item;
            }
            if (queue_.empty() && sourceOver_)
                return std::nullopt;
            takeWaits_ = true;
            handedIn_.wait(lock);
            takeWaits_ = false;
        }
    }

    // Until the threads have nothing left to do, every piece in hand done:
    // the queue is full or the source has run dry (tests use it to know
    // what Take finds).
    void WaitUntilAhead()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return threads_.empty() || Idle(); });
    }

private:
    enum PieceState { Waiting, Working, Done };
    struct Slot {
        Item Piece{};
        PieceState State = Waiting;
    };
    // How many pieces the source is kept ahead of the work, so that a
    // taker finds the next piece even while every thread works.
    static constexpr std::size_t Lead = 8;

    bool CanWalk() const { return !walking_ && !sourceOver_ && !full_; }
    bool Idle() const { return !CanWalk() && !walking_ && waiting_ == 0 && working_ == 0; }

    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wanted_.wait(lock, [this] { return stop_ || waiting_ > 0 || CanWalk(); });
            if (stop_)
                return;
            if (CanWalk() && waiting_ < Lead)
                TakeFromSource(lock);
            else
                WorkOnOldest(lock);
            if (takeWaits_)
                handedIn_.notify_one();
            if (Idle())
                idle_.notify_all();
        }
    }

    void TakeFromSource(std::unique_lock<std::mutex>& lock)
    {
        walking_ = true;
        lock.unlock();
        Item item{};
        const bool more = next_(item);
        lock.lock();
        walking_ = false;
        if (!more) {
            sourceOver_ = true;
            return;
        }
        queue_.push_back({std::move(item), Waiting});
        ++waiting_;
        full_ = queue_.size() >= capacity_;
        wanted_.notify_one();  // another thread may start on it
    }

    void WorkOnOldest(std::unique_lock<std::mutex>& lock)
    {
        // The pieces not started are the last ones of the queue.
        const std::size_t place = taken_ + queue_.size() - waiting_;
        Slot& slot = queue_[place - taken_];
        slot.State = Working;
        --waiting_;
        ++working_;
        Item item = std::move(slot.Piece);
        lock.unlock();
        work_(item);
        lock.lock();
        // A piece being worked on is never handed back, so it is still queued.
        Slot& done = queue_[place - taken_];
        done.Piece = std::move(item);
        done.State = Done;
        --working_;
    }

    const Next next_;
    const Work work_;
    const std::size_t capacity_;
    const std::size_t refill_;

    std::mutex mutex_;                  // everything below
    std::condition_variable wanted_;    // for the threads: work to do
    std::condition_variable handedIn_;  // for Take: a piece came or was done
    std::condition_variable idle_;
    std::deque<Slot> queue_;   // pieces taken from the source, oldest first
    std::size_t taken_ = 0;    // pieces handed back so far
    std::size_t waiting_ = 0;  // pieces not started, the last of the queue
    std::size_t working_ = 0;
    bool walking_ = false;  // a thread takes a piece from the source
    bool sourceOver_ = false;
    bool full_ = false;  // the queue filled up and has not been half emptied
    bool stop_ = false;
    bool takeWaits_ = false;

    std::vector<std::thread> threads_;  // last: started once the rest is ready
};
