#pragma once

struct Request;

// The way back to the connections requests come on. The server's is the network (NetworkRequests); the request
// fuzzer and in-process tests put their own in its place.
class RequestTransport
{
public:
    virtual ~RequestTransport() = default;

    // Sends `reply` (a malloc'ed buffer the transport frees) as the answer to `request`, after the request's
    // before_answering work.
    virtual void Answer(Request& request, char* reply, int length) = 0;
    // Ends the request's connection without an answer; the request's before_answering work is still done.
    virtual void EndConnection(Request& request) = 0;
    // Whether anybody is logged in on the request's connection now: one where nobody is may be closed after a while.
    virtual void MarkLoggedIn(const Request& request, bool logged_in) = 0;
    // Ends another connection, whatever it is doing; its thread reports it ended like any other.
    virtual void CloseConnection(unsigned long long connection) = 0;
};
