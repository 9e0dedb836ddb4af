// The worker on its own: pieces come back in the source's order however the
// threads finish them, done or (for a taker quicker than the threads) not
// started, never more than the bound taken ahead, and the destructor stops
// and joins threads that wait for room or are busy. Given pieces are worked
// on in the order given, with the pass between them resting as it asks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Worker.h"

namespace {

struct Piece {
    long Number = 0;
    long Square = -1;  // -1: not done
};

// A source of the numbers 0 .. count - 1, each piece done by squaring it;
// the work on one number takes longer than on the next, so that with
// several threads they finish out of order.
struct Squares {
    explicit Squares(int count) : count(count) {}

    Worker<Piece>::Next Source()
    {
        return [this](Piece& piece) {
            if (handed == count)
                return false;
            piece.Number = handed++;
            return true;
        };
    }
    Worker<Piece>::Work Square()
    {
        return [this](Piece& piece) {
            ++running;
            std::this_thread::sleep_for(
                std::chrono::microseconds(50 * ((count - piece.Number) % 7)));
            piece.Square = piece.Number * piece.Number;
            --running;
        };
    }

    const int count;
    std::atomic<int> handed{0};  // written by one thread at a time
    std::atomic<int> running{0};
};

TEST(WorkerTest, HandsBackEveryPieceInTheSourcesOrder)
{
    for (const unsigned threads : {0u, 1u, 4u})
        for (const bool waitForThreads : {false, true}) {
            Squares squares(300);
            Worker<Piece> worker(threads, 512, squares.Source(), squares.Square());
            EXPECT_EQ(worker.Threads(), threads);
            if (waitForThreads)
                worker.WaitUntilAhead();
            int done = 0;
            for (long i = 0; i < squares.count; ++i) {
                const std::optional<Piece> piece = worker.Take();
                ASSERT_TRUE(piece.has_value()) << threads << " threads, piece " << i;
                EXPECT_EQ(piece->Number, i) << threads << " threads";
                if (piece->Square != -1) {
                    EXPECT_EQ(piece->Square, i * i) << threads << " threads";
                    ++done;
                }
            }
            EXPECT_FALSE(worker.Take().has_value()) << threads << " threads";
            EXPECT_FALSE(worker.Take().has_value()) << threads << " threads";
            // Without threads no piece is done for the taker; with them,
            // every one once it waited for them.
            if (threads == 0 || waitForThreads) {
                EXPECT_EQ(done, threads == 0 ? 0 : squares.count) << threads << " threads";
            }
        }
}

// Ahead by the bound at most; once full, the threads go on only when half
// of it has been taken.
TEST(WorkerTest, TakesAtMostTheBoundAheadAndRefillsByHalves)
{
    Squares squares(100);
    Worker<Piece> worker(3, 8, squares.Source(), squares.Square());
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 8);
    for (long i = 0; i < 3; ++i)
        ASSERT_EQ(worker.Take()->Square, i * i);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 8);  // five left: not yet half free
    ASSERT_EQ(worker.Take()->Square, 3 * 3);
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 12);
    for (long i = 4; i < 100; ++i)
        ASSERT_EQ(worker.Take()->Number, i);
    EXPECT_FALSE(worker.Take().has_value());
}

TEST(WorkerTest, StopsWhileFullAndWhileBusy)
{
    {
        // Full, nobody taking: the threads wait for room until stopped.
        Squares squares(1000);
        Worker<Piece> worker(4, 4, squares.Source(), squares.Square());
        worker.WaitUntilAhead();
        EXPECT_EQ(squares.handed, 4);
    }
    // Stopped in the middle of its work: the destructor returns only once
    // no piece is being worked on any more.
    Squares squares(100000);
    {
        Worker<Piece> worker(4, 64, squares.Source(), squares.Square());
        ASSERT_EQ(worker.Take()->Number, 0);
    }
    EXPECT_EQ(squares.running, 0);
    EXPECT_LT(squares.handed, 1000);
}

// A worker for given numbers: the work records them, the pass counts its
// runs and asks for the rest it is told.
struct Given {
    Worker<long>::Work Record()
    {
        return [this](long& number) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            const std::lock_guard lock(mutex);
            worked.push_back(number);
        };
    }
    Worker<long>::Pass Pass(std::chrono::milliseconds rest)
    {
        return [this, rest] {
            ++passes;
            return rest;
        };
    }

    std::mutex mutex;
    std::vector<long> worked;
    std::atomic<int> passes{0};
};

TEST(WorkerTest, WorksOnGivenPiecesInOrderAndRestsUntilGiven)
{
    Given given;
    Worker<long> worker(4, given.Record(), given.Pass(Worker<long>::Forever));
    worker.WaitUntilAhead();
    EXPECT_EQ(given.passes, 1);  // it starts with a pass
    // More than the room: Give waits for the thread.
    for (long i = 0; i < 20; ++i)
        worker.Give(i);
    ASSERT_TRUE(worker.WaitUntilAhead(std::chrono::seconds(10)));
    std::vector<long> expected(20);
    for (long i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(given.worked, expected);
    const int passes = given.passes;
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 21);  // one pass at most after each piece
    // Nothing given: no pass runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(given.passes, passes);
}

TEST(WorkerTest, PassRunsAgainAfterTheRestItAsks)
{
    Given given;
    {
        Worker<long> worker(4, given.Record(), given.Pass(std::chrono::milliseconds(5)));
        while (given.passes < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A rest is not a stop: the thread is joined in the middle of one.
    }
    EXPECT_TRUE(given.worked.empty());
    // A pass that asks for no rest runs again at once, between pieces.
    Given busy;
    Worker<long> worker(4, busy.Record(), busy.Pass(std::chrono::milliseconds::zero()));
    for (long i = 0; i < 3; ++i)
        worker.Give(i);
    while (busy.passes < 100)
        std::this_thread::yield();
    EXPECT_FALSE(worker.WaitUntilAhead(std::chrono::milliseconds(1)));  // it never rests
    const std::lock_guard lock(busy.mutex);
    EXPECT_EQ(busy.worked, (std::vector<long>{0, 1, 2}));
}

}  // namespace
