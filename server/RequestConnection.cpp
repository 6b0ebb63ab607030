#include "RequestConnection.h"

#include "Network/NetworkServer.h"
#include "Server.h"

const char* GetRequestBody()
{
    return my_server->GetReceivedData();
}

int GetRequestLength()
{
    return my_server->GetReceivedDataLength();
}

const std::shared_ptr<void>& GetRequestPreparation()
{
    return my_server->GetReceivedPreparation();
}

namespace
{
std::function<void()> before_answering;
}

void DoBeforeAnswering(std::function<void()> work)
{
    before_answering = std::move(work);
}

void AnswerRequest(char* reply, int length)
{
    // The connection's thread does the work, so the main loop goes on to the next request meanwhile.
    my_server->SendData(reply, length, std::move(before_answering));
    before_answering = nullptr;
}

void CloseRequestConnection()
{
    // Work the answer would have waited for still reaches the disk, on the connection's thread.
    my_server->CloseReceivedConnection(std::move(before_answering));
    before_answering = nullptr;
}

unsigned long long GetRequestConnection()
{
    return my_server->GetReceivedConnection();
}

void MarkRequestConnectionLoggedIn(bool logged_in)
{
    my_server->SetReceivedConnectionLoggedIn(logged_in);
}

void CloseConnection(unsigned long long connection)
{
    my_server->CloseConnection(connection);
}
