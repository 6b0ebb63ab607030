#pragma once

// The game's TCP port. On Linux a port below 1024 needs root or CAP_NET_BIND_SERVICE.
constexpr int NETWORK_PORT = 789;

// Frame length limits: a request is a few hundred bytes, a snapshot of a crowded world a few hundred KiB.
// Anything beyond these ends the connection before a byte is allocated.
constexpr int MAX_REQUEST_LENGTH = 64 * 1024;
// The largest reply is a snapshot, which the server keeps within half of this (server/Snapshot.cpp); the
// whole world a dead pilot watches is some 50 KB in a 50-pilot game. A larger frame is a server's fault.
constexpr int MAX_REPLY_LENGTH = 8 * 1024 * 1024;

// Connections waiting to be accepted. A burst (players arriving together, or a stranger's flood) that outruns
// the accept thread waits here instead of being dropped and retried by the peer a second later; the kernel
// caps it at its own maximum.
constexpr int LISTEN_BACKLOG = 1024;

// How long a client waits for a server to answer its connection.
constexpr int CONNECT_TIMEOUT_MS = 5000;

// Every connection costs the server a thread and a descriptor, so strangers may hold only so many. A whole LAN
// party or campus behind one address still fits in the per-address share, and the load test's 200 bots from
// one machine with it.
constexpr int DEFAULT_MAX_CONNECTIONS = 1024;
constexpr int DEFAULT_MAX_PER_ADDRESS = 256;

// Once the first byte of a request has come, the rest of its frame must follow within this time. A player
// may sit between requests for as long as he likes; a peer that stops (or trickles) in mid-frame is dropped.
constexpr int DEFAULT_FRAME_TIMEOUT_MS = 5000;

// A connection that nobody has logged in on is closed this long after it was accepted, or after the logout that
// left it without a player. The client connects before its main menu, where a player may sit a while before he
// types his name; a stranger who only connects does not keep a thread for ever.
constexpr int DEFAULT_LOGIN_TIMEOUT_SECONDS = 600;

// A reply must be taken by the peer within this time, all of it, or the connection is closed. A snapshot of a
// busy world is some tens of KiB, which a player takes in well under a second even on a slow line; a peer that
// stops reading would otherwise hold its thread and the system's buffers for ever.
constexpr int DEFAULT_SEND_TIMEOUT_MS = 10000;

// Connections from the server's own machine let in beyond both limits, at most this many at once: strangers
// holding every place must not make the health check fail and an orchestrator replace a healthy world.
constexpr int RESERVED_FOR_THIS_MACHINE = 4;

// What strangers may hold of a server; an operator may change each on the command line.
struct ConnectionLimits
{
    int max_connections = DEFAULT_MAX_CONNECTIONS;
    int max_per_address = DEFAULT_MAX_PER_ADDRESS;
    int frame_timeout_ms = DEFAULT_FRAME_TIMEOUT_MS;
    int login_timeout_seconds = DEFAULT_LOGIN_TIMEOUT_SECONDS;
    int send_timeout_ms = DEFAULT_SEND_TIMEOUT_MS;
};
