#pragma once

// Framing shared by both ends: a 4-byte little-endian length, then that many bytes of body.

// The length prefix's size.
constexpr int FRAME_LENGTH_BYTES = 4;

// A deadline (a GetTickCountMs time) that never comes.
constexpr unsigned long long NO_DEADLINE = ~0ull;

// The length prefix, or -1 when the peer closed, the receive failed or fewer than 4 bytes came.
int NetworkReceiveInt(int sock);
// A body of exactly `length_of_string` bytes in a fresh malloc'ed buffer (one spare byte at the end),
// or null when the peer closed or the receive failed. A length of 0 or less always fails.
char* NetworkReceiveString(int sock, int length_of_string);
// Each returns the bytes sent, or 0 when the send failed; a failed send ends the connection.
int NetworkSendInt(int sock, int data);
int NetworkSendString(int sock, const char* data, int length_of_string);
int NetworkSendData(int sock, const char* data, int length_of_string);
// As NetworkSendData, for a server answering: the whole frame must be taken by the peer within `timeout_ms`,
// however many sends it takes; 0 otherwise, with *timed_out (when given) telling a deadline from a failure.
int NetworkSendDataWithin(int sock, const char* data, int length_of_string, int timeout_ms, bool* timed_out = nullptr);

// A whole frame whose length must lie in 1..max_length; null (nothing allocated) otherwise.
char* NetworkReceiveFrame(int sock, int max_length, int* length);
// As NetworkReceiveFrame, for a server reading requests: it waits for a frame's first byte until
// `first_byte_deadline` (by default as long as it takes), but then the rest of the frame must arrive within
// `timeout_ms`; null when it does not. *silent (when given) tells that no frame had begun by the first deadline.
char* NetworkReceiveFrameWithin(int sock, int max_length, int timeout_ms, int* length,
                                unsigned long long first_byte_deadline = NO_DEADLINE, bool* silent = nullptr);
