/*
 * PollForReply keeps one static ReplyWait: data from my_client ends the wait, and each empty poll
 * checks it against the deadline for the kind of reply. The game ends on a timeout or a lost
 * connection.
 */
#include "ReplyWait.h"

#include "Client.h"

#include "Network/NetworkClient.h"
#include "Network/RequestWindow.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"

bool ReplyWait::NothingYet(unsigned long long now_ms, unsigned long long deadline_ms)
{
    // The first empty poll starts the clock, so the deadline counts from then rather than from the
    // request.
    if (!waiting)
    {
        waiting = true;
        since_ms = now_ms;
    }
    return now_ms - since_ms >= deadline_ms;
}

RequestWindow request_window;

bool PollForReply(AwaitedReply awaited)
{
    const bool credentials = awaited == AwaitedReply::CREDENTIALS;
    // One conversation with one server at a time: one wait, however many requests are in flight.
    static ReplyWait wait;
    if (my_client->ReceiveData())
    {
        wait.Answered();
        if (my_client->ReplyWasAlone() && !credentials)
            request_window.AddRoundTrip(my_client->ReplyRoundTripMs());
        return true;
    }
    if (!my_client->IsConnected())
        FatalExit(1, "The connection to the server was lost.\n");
    if (wait.NothingYet(GetTickCountMs(), credentials ? CREDENTIALS_REPLY_DEADLINE_MS : REPLY_DEADLINE_MS))
        FatalExit(1, "The server stopped answering.\n");
    return false;
}
