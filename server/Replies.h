#pragma once

// How a handler answers its request, and what it may do before. Requests come from strangers: a request is decoded
// whole and checked before any of it is applied, and a request that is malformed or names a user id not issued on
// its own connection ends that connection and changes nothing.

struct Request;
struct ServerContext;

// Sends the message `server.encode` holds as the answer.
void SendReply(ServerContext& server, Request& request);
void SendHeaderOnly(ServerContext& server, Request& request, char header);
// Ends the request's connection without an answer, saying why on the console.
void EndConnection(ServerContext& server, Request& request, const char* reason);
// Whether the request was read whole and names a live user id that its own connection was given; if not, the
// connection has been ended.
bool RequestIsSound(ServerContext& server, Request& request, unsigned int user_id);
// Prints a console line about a player at most once a second for him.
void ReportAboutPlayer(ServerContext& server, unsigned int user_id, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The player's account is saved from his records as they are now, and reaches the disk before the answer to
// this request is sent; the main loop does not wait for the disk. Records that change nothing in the file are not
// saved, and a change of the selected slot alone is saved at most every 3 s: one held back is owed, and written
// by his next save or when his session ends.
void SaveAccountBeforeAnswering(ServerContext& server, Request& request, unsigned int user_id);
