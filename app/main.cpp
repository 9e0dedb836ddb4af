// Tornalux: a desktop music library manager and player.
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "app/Startup.h"

namespace {

constexpr const char* UsageText =
    "Usage: tornalux [--help | --version]\n"
    "\n"
    "A music library manager and player: one window with the library on the left\n"
    "and the playlist on the right. Drop music files or folders on the library.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Any other argument is ignored.\n";

// --help and --version answer on standard output and end the process before
// anything else happens: no window, no display, no guard, no database. The
// first of them on the command line counts; every other argument is ignored.
// Returns false when neither is given.
bool AnswerInformationRequest(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(UsageText, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("tornalux " TORNALUX_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (AnswerInformationRequest(argc, argv))
        return 0;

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
