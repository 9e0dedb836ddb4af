// The worker on its own: pieces come back in the source's order however the
// threads finish them, never more than the bound are taken ahead, and the
// destructor stops and joins threads that wait for room or are busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/Worker.h"

namespace {

// A source of the numbers 0 .. count - 1, each piece done by squaring it;
// every number's work takes a little longer than the next one's, so
// that with several threads they finish out of order.
struct Squares {
    explicit Squares(int count) : count(count) {}

    Worker<long>::Next Source()
    {
        return [this](long& item) {
            if (handed == count)
                return false;
            item = handed++;
            return true;
        };
    }
    Worker<long>::Work Square()
    {
        return [this](long& item) {
            ++running;
            std::this_thread::sleep_for(std::chrono::microseconds(50 * ((count - item) % 7)));
            item *= item;
            --running;
        };
    }

    const int count;
    std::atomic<int> handed{0};  // written under the worker's source lock
    std::atomic<int> running{0};
};

TEST(WorkerTest, HandsBackEveryPieceInTheSourcesOrder)
{
    for (const unsigned threads : {0u, 1u, 4u}) {
        Squares squares(300);
        Worker<long> worker(threads, 16, squares.Source(), squares.Square());
        EXPECT_EQ(worker.Threads(), threads);
        for (long i = 0; i < squares.count; ++i) {
            const std::optional<long> item = worker.Take();
            ASSERT_TRUE(item.has_value()) << threads << " threads, piece " << i;
            EXPECT_EQ(*item, i * i) << threads << " threads";
        }
        EXPECT_FALSE(worker.Take().has_value()) << threads << " threads";
        EXPECT_FALSE(worker.Take().has_value()) << threads << " threads";
    }
}

// Ahead by the bound at most; once full, the threads go on only when half
// of it has been taken.
TEST(WorkerTest, TakesAtMostTheBoundAheadAndRefillsByHalves)
{
    Squares squares(100);
    Worker<long> worker(3, 8, squares.Source(), squares.Square());
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 8);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(worker.Take().has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 8);  // five left: not yet half free
    ASSERT_EQ(worker.Take(), 3 * 3);
    worker.WaitUntilAhead();
    EXPECT_EQ(squares.handed, 12);
    for (long i = 4; i < 100; ++i)
        ASSERT_EQ(worker.Take(), i * i);
    EXPECT_FALSE(worker.Take().has_value());
}

TEST(WorkerTest, StopsWhileFullAndWhileBusy)
{
    {
        // Full, nobody taking: the threads wait for room until stopped.
        Squares squares(1000);
        Worker<long> worker(4, 4, squares.Source(), squares.Square());
        worker.WaitUntilAhead();
        EXPECT_EQ(squares.handed, 4);
    }
    // Stopped in the middle of its work: the destructor returns only once
    // no piece is being worked on any more.
    Squares squares(100000);
    {
        Worker<long> worker(4, 64, squares.Source(), squares.Square());
        ASSERT_EQ(worker.Take(), 0);
    }
    EXPECT_EQ(squares.running, 0);
    EXPECT_LT(squares.handed, 1000);
}

}  // namespace
