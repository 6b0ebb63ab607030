#pragma once

#include "Request.h"
#include "RequestTransport.h"

class NetworkServer;

// The network as the handlers' transport: the request the server's round has selected, and the way back to it.
class NetworkRequests : public RequestTransport
{
public:
    explicit NetworkRequests(NetworkServer& server) : network(server) {}

    // The request the round selected (NetworkServer::NextInRound).
    Request Selected();

    void Answer(Request& request, char* reply, int length) override;
    void EndConnection(Request& request) override;
    void MarkLoggedIn(const Request& request, bool logged_in) override;
    void CloseConnection(unsigned long long connection) override;

private:
    NetworkServer& network;
};
