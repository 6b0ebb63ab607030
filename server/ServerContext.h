#pragma once

class EncodeModule;
class RequestTransport;
class ServerWorld;
class Sessions;
class UserDatabase;

// Everything a request's handler may read or change, handed to it with the request: nothing else is reached.
// Built once by the server's main loop (and by the request fuzzer, the benchmarks and in-process tests).
struct ServerContext
{
    ServerWorld& world;
    Sessions& sessions;
    // Also used by the connection threads, through the AccountPreparer.
    UserDatabase& database;
    RequestTransport& transport;
    // Writes the reply being made; the transport takes the finished buffer.
    EncodeModule& encode;
};
