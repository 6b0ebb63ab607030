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

void AnswerRequest(char* reply, int length)
{
    my_server->SendData(reply, length);
}

void CloseRequestConnection()
{
    my_server->CloseReceivedConnection();
}

void IssueUserID(unsigned int user_id)
{
    my_server->IssueUserID(user_id);
}

bool IsUserIDIssued(unsigned int user_id)
{
    return my_server->IsUserIDIssued(user_id);
}
