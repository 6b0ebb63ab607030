/*
 * Sends request bytes through the server's own preparation and handlers, with this object acting
 * as the transport. Handle prepares and dispatches one request. The handlers then call back Answer
 * or EndConnection, and both of them record into the outcome that Handle returns. Connections that
 * handlers close along the way are queued for TakeClosedConnections, and Disconnect ends a
 * connection's sessions.
 */
#include "InProcessServer.h"

#include "RequestDispatch.h"
#include "SessionEnds.h"

#include <cstdlib>
#include <cstring>

InProcessServer::InProcessServer() = default;

InProcessServer::Outcome InProcessServer::Handle(unsigned long long connection, const char* body, int length,
                                                 uint32_t address)
{
    // The transport hands over a private heap copy, exactly sized: a read past it is seen.
    char* copy = static_cast<char*>(malloc(size_t(length)));
    memcpy(copy, body, size_t(length));
    RequestOrigin origin;
    origin.address = address;
    // The request counts as logged in only when its connection already holds a session.
    origin.logged_in = sessions.HasAny(connection);
    origin.gone = [] { return false; };
    Request request(connection, copy, length, preparer.Prepare(copy, length, origin));
    // The outcome is reset first, so its answer count covers this request alone.
    outcome = Outcome();
    HandleRequest(context, request);
    free(copy);
    return outcome;
}

void InProcessServer::Disconnect(unsigned long long connection)
{
    EndSessionsOfConnection(context, connection);
}

std::vector<unsigned long long> InProcessServer::TakeClosedConnections()
{
    std::vector<unsigned long long> taken;
    taken.swap(closed);
    return taken;
}

void InProcessServer::Answer(Request& request, char* reply, int length)
{
    // Work the answer waits for runs before the answer is counted, as a real transport would run
    // it before sending.
    if (request.before_answering)
        request.before_answering();
    outcome.answers++;
    outcome.reply.assign(reply, reply + length);
    // The handler's reply buffer is freed here after its bytes are copied.
    free(reply);
}

void InProcessServer::EndConnection(Request& request)
{
    if (request.before_answering)
        request.before_answering();
    outcome.answers++;
    outcome.ended = true;
}
