/*
 * Answers the requests waiting when the round begins, one at a time through the callback, until
 * the budget runs out.
 */
#include "RequestRound.h"

#include "Network/NetworkServer.h"

#include <chrono>

int AnswerWaitingRequests(NetworkServer* server, const std::function<void()>& answer, double budget_ms)
{
    using namespace std::chrono;
    const steady_clock::time_point started = steady_clock::now();
    server->BeginRound();
    int answered = 0;
    while (server->NextInRound())
    {
        answer();
        answered++;
        // Checked after each answer, so every round answers at least one waiting request.
        if (duration<double, std::milli>(steady_clock::now() - started).count() >= budget_ms)
            break;
    }
    return answered;
}
