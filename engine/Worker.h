// A few threads of their own and one bounded queue of pieces of work, in
// one of two ways:
//
// - Taken from a source and handed back in order: the threads take pieces
//   one after another from a source and do them side by side, and the queue
//   hands them back in the source's order. A piece no thread has started
//   yet when it is asked for is handed back as the source gave it, so that
//   a taker that is quicker than the threads never waits for them: it does
//   that piece's work itself, or finds it needs none.
// - Given by the owner: one thread works on each piece given, in the order
//   given, and keeps nothing. Between pieces it runs a pass of its own,
//   which says how long the thread may rest before the next pass unless a
//   piece comes; it can rest until one comes, so that nothing wakes it.
//
// The destructor stops and joins the threads: a piece in hand is finished,
// the rest is dropped.
//
// One lock, the queue's: `next`, `work` and `pass` run without it, and none
// of them may call back into the worker.
#pragma once

#include <algorithm>
#include <chrono>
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
    // The work between given pieces; returns how long the thread may rest
    // before it runs again unless a piece comes: zero for at once, Forever
    // for until a piece comes.
    using Pass = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds Forever = std::chrono::milliseconds::max();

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

    // One thread for the pieces given (Give), at most `capacity` of them
    // waiting; it starts with a pass. Throws when the thread cannot start.
    Worker(std::size_t capacity, Work work, Pass pass)
        : work_(std::move(work)),
          pass_(std::move(pass)),
          capacity_(std::max<std::size_t>(capacity, 1)),
          refill_(1)
    {
        threads_.emplace_back([this] { Serve(); });
    }

    ~Worker()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
        room_.notify_all();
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

    // Hands a piece to the thread of a worker made for given pieces; waits
    // while `capacity` pieces wait already.
    void Give(Item item)
    {
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock, [this] { return queue_.size() < capacity_ || stop_; });
            queue_.push_back({std::move(item), Waiting});
            ++waiting_;
        }
        wanted_.notify_one();
    }

    // Until the threads have nothing left to do, every piece in hand done:
    // the queue is full or the source has run dry (tests use it to know
    // what Take finds); for given pieces, until every piece given is done
    // and the last pass let the thread rest.
    void WaitUntilAhead()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return threads_.empty() || Idle(); });
    }
    // The same, for at most `most`; false when the time ran out first.
    bool WaitUntilAhead(std::chrono::milliseconds most)
    {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, most, [this] { return threads_.empty() || Idle(); });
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

    bool Given() const { return !next_; }
    bool CanWalk() const { return !Given() && !walking_ && !sourceOver_ && !full_; }
    bool Idle() const
    {
        if (Given())
            return resting_ && waiting_ == 0;
        return !CanWalk() && !walking_ && waiting_ == 0 && working_ == 0;
    }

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

    // The thread of a worker for given pieces.
    void Serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stop_)
                return;
            if (waiting_ > 0) {
                WorkOnGiven(lock);
                continue;
            }
            lock.unlock();
            const std::chrono::milliseconds rest = pass_();
            lock.lock();
            if (rest <= std::chrono::milliseconds::zero() || waiting_ > 0 || stop_)
                continue;
            resting_ = true;
            idle_.notify_all();
            const auto wanted = [this] { return stop_ || waiting_ > 0; };
            if (rest == Forever)
                wanted_.wait(lock, wanted);
            else
                wanted_.wait_for(lock, rest, wanted);
            resting_ = false;
        }
    }

    void WorkOnGiven(std::unique_lock<std::mutex>& lock)
    {
        {
            Item item = std::move(queue_.front().Piece);
            queue_.pop_front();
            --waiting_;
            lock.unlock();
            room_.notify_one();
            work_(item);
        }  // the piece is let go without the lock
        lock.lock();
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

    const Next next_;  // none: the pieces are given
    const Work work_;
    const Pass pass_;
    const std::size_t capacity_;
    const std::size_t refill_;

    std::mutex mutex_;                  // everything below
    std::condition_variable wanted_;    // for the threads: work to do
    std::condition_variable handedIn_;  // for Take: a piece came or was done
    std::condition_variable idle_;
    std::condition_variable room_;  // for Give: a given piece was taken
    std::deque<Slot> queue_;   // pieces taken from the source, oldest first
    std::size_t taken_ = 0;    // pieces handed back so far
    std::size_t waiting_ = 0;  // pieces not started, the last of the queue
    std::size_t working_ = 0;
    bool walking_ = false;  // a thread takes a piece from the source
    bool sourceOver_ = false;
    bool full_ = false;  // the queue filled up and has not been half emptied
    bool stop_ = false;
    bool takeWaits_ = false;
    bool resting_ = false;  // a given pieces' thread rests after its pass

    std::vector<std::thread> threads_;  // last: started once the rest is ready
};
