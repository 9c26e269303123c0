#pragma once

#include "platform/foundation/loading/CurlTransfer.h"

namespace quill::test {

// Shortens the time limits of every transfer while it lives, so that a test shows each bound
// in seconds instead of a minute: 1 s to connect, 2 s without receiving, 4 s in all (in the
// order of the real ones). The
// body limit stays as it is. The previous limits come back at destruction.
class ShortTransferLimits {
public:
    ShortTransferLimits() : previous_(CurlTransfer::limits())
    {
        CurlTransfer::Limits limits = previous_;
        limits.connect = std::chrono::seconds(1);
        limits.stall = std::chrono::seconds(2);
        limits.total = std::chrono::seconds(4);
        CurlTransfer::setLimits(limits);
    }
    ~ShortTransferLimits() { CurlTransfer::setLimits(previous_); }
    ShortTransferLimits(const ShortTransferLimits&) = delete;
    ShortTransferLimits& operator=(const ShortTransferLimits&) = delete;

private:
    CurlTransfer::Limits previous_;
};

} // namespace quill::test
