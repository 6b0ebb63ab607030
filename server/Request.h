#pragma once

#include "Encode-Decode/DecodeModule.h"

#include <cstdint>
#include <functional>
#include <memory>

// One request being answered: the connection it came on, its body, what the connection's thread made of it before
// the main loop saw it (see AccountPreparer), and the work its answer must wait for.
struct Request
{
    Request(unsigned long long connection_id, const char* request_body, int body_length, std::shared_ptr<void> prepared,
            uint32_t peer_address = 0)
        : connection(connection_id), address(peer_address), body(request_body), length(body_length),
          preparation(std::move(prepared))
    {
        decode.StartDecode(request_body, body_length);
    }

    const unsigned long long connection; // never 0, never the same for two connections
    const uint32_t address;              // the peer's IPv4 address, network order; 0 where there is no network
    const char* const body;
    const int length;
    const std::shared_ptr<void> preparation; // null for most requests
    DecodeModule decode;                     // reads the body from its first byte
    // Work the answer must wait for, such as an account save reaching the disk. The transport may do it on another
    // thread, but always before the answer is sent; an ended connection has it done first.
    std::function<void()> before_answering;
};
