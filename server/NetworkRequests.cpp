#include "NetworkRequests.h"

#include "Network/NetworkServer.h"

// The handlers answer only the request the round selected: the network's calls below act on that one.

Request NetworkRequests::Selected()
{
    return Request(network.GetReceivedConnection(), network.GetReceivedData(), network.GetReceivedDataLength(),
                   network.GetReceivedPreparation(), network.GetReceivedAddress());
}

void NetworkRequests::Answer(Request& request, char* reply, int length)
{
    // The connection's thread does the work, so the main loop goes on to the next request meanwhile.
    network.SendData(reply, length, std::move(request.before_answering));
}

void NetworkRequests::EndConnection(Request& request)
{
    // Work the answer would have waited for still reaches the disk, on the connection's thread.
    network.CloseReceivedConnection(std::move(request.before_answering));
}

void NetworkRequests::MarkLoggedIn(const Request&, bool logged_in)
{
    network.SetReceivedConnectionLoggedIn(logged_in);
}

void NetworkRequests::CloseConnection(unsigned long long connection)
{
    network.CloseConnection(connection);
}
