// The start-up read-ahead on its own: the table and the probe cache read,
// then every song looked at (a stat() where the cache knows it, else a
// probe), as during the splash, for several thread counts.
//
//   library_prefetch_bench DATABASE CACHE [THREADS...] 
//
// With COLD=1 the whole page cache is dropped before each round (root only;
// it affects the whole machine). Prints the wall time until the table is
// read and until every song has been looked at, and how many songs the
// cache served.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "store/LibraryPrefetch.h"
#include "store/ProbeCache.h"

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void DropPageCache()
{
    ::sync();
    std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE CACHE [THREADS...]\n", argv[0]);
        return 2;
    }
    std::vector<unsigned> counts;
    for (int i = 3; i < argc; ++i)
        counts.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (counts.empty())
        counts = {LibraryPrefetch::DefaultThreads};
    const bool cold = std::getenv("COLD") != nullptr && std::string(std::getenv("COLD")) == "1";
    for (const unsigned threads : counts) {
        if (cold)
            DropPageCache();
        const double start = Now();
        LibraryPrefetch ahead(argv[1], threads, argv[2]);
        ahead.WaitUntilRowsRead();
        const double read = Now();
        ahead.WaitUntilProbed();
        const double looked = Now();
        std::printf("%s %2u threads: %zu rows read in %.3f s, all looked at in %.3f s\n",
                    cold ? "cold" : "warm", threads, ahead.RowCount(), read - start,
                    looked - start);
    }
    return 0;
}
