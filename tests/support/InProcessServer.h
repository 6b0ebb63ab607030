#pragma once

#include "AccountPreparation.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserDatabase.h"
#include "Request.h"
#include "RequestTransport.h"
#include "ServerContext.h"
#include "Sessions.h"
#include "World/ServerWorld.h"

#include <cstdint>
#include <vector>

// The server without a process or sockets: its world, sessions, accounts (under the working directory's
// Data/Users/) and request handlers, with requests handed in as bytes and their answers kept. For tests that need
// the server's own decisions but no transport, the request fuzzer and the benchmarks.
class InProcessServer : private RequestTransport
{
public:
    // An empty world: Open() lays out the start-up world as the server does.
    InProcessServer();

    // What the handlers did with one request.
    struct Outcome
    {
        int answers = 0;         // replies sent plus connection endings: exactly one for a request handled right
        bool ended = false;      // the connection was ended instead of answered
        std::vector<char> reply; // the last reply's bytes
    };

    // One request from `connection` (numbered from 1 by the caller), prepared as its connection's thread would from
    // `address` (network order), then handled as the main loop would. Work the answer waits for is done first.
    Outcome Handle(unsigned long long connection, const char* body, int length, uint32_t address);
    // The connection has ended: its sessions end as the main loop ends them.
    void Disconnect(unsigned long long connection);
    // The connections the handlers closed that were not the request's own (a login taking over a session), in order.
    std::vector<unsigned long long> TakeClosedConnections();

    ServerWorld& World() { return world; }
    Sessions& SessionsOnline() { return sessions; }
    ServerContext& Context() { return context; }

private:
    void Answer(Request& request, char* reply, int length) override;
    void EndConnection(Request& request) override;
    void MarkLoggedIn(const Request&, bool) override {}
    void CloseConnection(unsigned long long connection) override { closed.push_back(connection); }

    ServerWorld world;
    Sessions sessions;
    UserDatabase database;
    EncodeModule encode;
    AccountPreparer preparer{database, SignUpLimit::DEFAULT_PER_MINUTE, SignUpLimit::DEFAULT_PER_HOUR};
    ServerContext context{world, sessions, database, *this, encode};
    Outcome outcome;
    std::vector<unsigned long long> closed;
};
