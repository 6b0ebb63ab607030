#include "ReplyWait.h"

#include "Client.h"

#include "Network/NetworkClient.h"
#include "Network/RequestWindow.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"

bool ReplyWait::NothingYet(unsigned long long now_ms, unsigned long long deadline_ms)
{
    if (!waiting)
    {
        waiting = true;
        since_ms = now_ms;
    }
    return now_ms - since_ms >= deadline_ms;
}

RequestWindow request_window;

bool PollForReply(unsigned long long deadline_ms)
{
    // One conversation with one server at a time: one wait, however many requests are in flight.
    static ReplyWait wait;
    if (my_client->ReceiveData())
    {
        wait.Answered();
        if (my_client->ReplyWasAlone() && deadline_ms != CREDENTIALS_REPLY_DEADLINE_MS)
            request_window.AddRoundTrip(my_client->ReplyRoundTripMs());
        return true;
    }
    if (!my_client->IsConnected())
        FatalExit(1, "The connection to the server was lost.\n");
    if (wait.NothingYet(GetTickCountMs(), deadline_ms))
        FatalExit(1, "The server stopped answering.\n");
    return false;
}
