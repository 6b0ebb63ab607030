#pragma once

// The game's TCP port. On Linux a port below 1024 needs root or CAP_NET_BIND_SERVICE.
constexpr int NETWORK_PORT = 789;

// How many requests can wait for the server's main loop at once.
constexpr int REQUEST_SLOTS = 50;

// Frame length limits: a request is a few hundred bytes, a snapshot of a crowded world a few hundred KiB.
// Anything beyond these ends the connection before a byte is allocated.
constexpr int MAX_REQUEST_LENGTH = 64 * 1024;
constexpr int MAX_REPLY_LENGTH = 64 * 1024 * 1024;

// Connections waiting to be accepted; room for a full request table arriving at once.
constexpr int LISTEN_BACKLOG = 64;

// How long a client waits for a server to answer its connection.
constexpr int CONNECT_TIMEOUT_MS = 5000;
