// What a fuzz target does with its recipe's answer: the empty text goes on
// to the next input, anything else is a broken promise, said on stderr and
// ended with abort() so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline int AbortIfBroken(const char* target, const std::string& broken)
{
    if (!broken.empty()) {
        std::fprintf(stderr, "%s fuzzer: %s\n", target, broken.c_str());
        std::abort();
    }
    return 0;
}
