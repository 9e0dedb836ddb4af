// Tornalux: a desktop music library manager and player.
#include <malloc.h>

#include "app/Startup.h"

int main()
{
    // Two heaps: the GUI thread's own, and one that the other threads share.
    // With a heap per thread, what the start-up read-ahead's threads had
    // freed stayed resident in one of theirs (10-15 MB with 100,000 songs,
    // which malloc_trim does not give back); the threads allocate little,
    // and a reload is as fast with two as with eight.
    mallopt(M_ARENA_MAX, 2);
    return RunTornalux();
}
