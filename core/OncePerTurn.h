// Whether something read from outside (a file watch) is due to be read
// again: once a turn (GlobalState::Turn) while a scan runs, and every time
// when no turn is given. Between two readings the last one stands.
#pragma once

#include <cstdint>
#include <optional>

class OncePerTurn {
public:
    // True when the caller is to read now; it then counts as read in `turn`.
    bool Due(std::optional<uint64_t> turn)
    {
        if (turn && readInTurn_ == turn)
            return false;
        readInTurn_ = turn;
        return true;
    }

private:
    std::optional<uint64_t> readInTurn_;
};
