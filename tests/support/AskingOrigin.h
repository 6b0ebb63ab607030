#pragma once

#include "Network/NetworkServer.h"

#include <atomic>
#include <cstdint>

// Where a request comes from, for the server's guards in a unit test: the connection hangs up when `gone` is set.
struct AskingOrigin
{
    RequestOrigin origin;
    std::atomic<bool> gone{false};

    explicit AskingOrigin(uint32_t address, bool from_this_machine = false)
    {
        origin.address = address;
        origin.from_this_machine = from_this_machine;
        origin.gone = [this] { return gone.load(); };
    }
    AskingOrigin(const AskingOrigin&) = delete;
    AskingOrigin& operator=(const AskingOrigin&) = delete;
};
