// Tornalux: a desktop music library manager and player.
#include <malloc.h>

#include "app/Startup.h"

int main()
{
    // Freed memory goes back to the system. Two heaps: the GUI thread's own,
    // and one that the other threads share: with a heap per thread, what
    // the start-up read-ahead's threads had freed stayed resident in one of
    // theirs (10-15 MB with 100,000 songs, which malloc_trim does not give
    // back); the threads allocate little, and a reload is as fast with two
    // as with eight. A fixed trim threshold: glibc raises its own after a
    // large block is freed, and then kept a few MB more at the top of the
    // shared heap after some starts but not others.
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    return RunTornalux();
}
