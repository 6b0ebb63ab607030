/*
 * Routes one request by the header it begins with to the handler for that kind of request, which
 * reads the rest of the body from the same decoder and answers it.
 */
#include "RequestDispatch.h"

#include "AccountRequests.h"
#include "Encode-Decode/MessageHeaders.h"
#include "FlightRequests.h"
#include "HangarRequests.h"
#include "Replies.h"
#include "Request.h"

void HandleRequest(ServerContext& server, Request& request)
{
    switch (request.decode.GetHeader())
    {
    case HEADER_LOGIN: return HandleLogin(server, request);
    case HEADER_REGISTER: return HandleRegister(server, request);
    case HEADER_HANGAR: return HandleHangar(server, request);
    case HEADER_HANGAR_UPDATE: return HandleHangarUpdate(server, request);
    case HEADER_LOGOUT: return HandleLogout(server, request);
    case HEADER_SPAWN: return HandleSpawn(server, request);
    case HEADER_UPDATE: return HandleUpdate(server, request);
    case HEADER_DEAD: return HandleDead(server, request);
    // Ending the connection also runs the request's before_answering work.
    default:
        // One bad client must not stop the world for everybody else.
        return EndConnection(server, request, "Invalid header type received from client.");
    }
}
