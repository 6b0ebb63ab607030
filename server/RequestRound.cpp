#include "RequestRound.h"

#include "Network/NetworkServer.h"

int AnswerWaitingRequests(NetworkServer* server, const std::function<void()>& answer)
{
    const unsigned long long waiting_before = server->CountRequestsReceived();
    int answered = 0;
    while (server->ReceiveDataBefore(waiting_before))
    {
        answer();
        answered++;
    }
    return answered;
}
