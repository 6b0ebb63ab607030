#pragma once

#include <functional>

class NetworkServer;

// The longest a round of requests goes on answering: with the tick's own work it keeps the world at its 30 ticks a
// second however many ask. The requests a round leaves are the longest-waiting of the next, so every address
// still has its turn.
constexpr double ROUND_BUDGET_MS = 20.0;

// One round of requests between two ticks: answers, with `answer`, the requests that were already waiting when
// the round began, and returns how many. The peers' addresses take turns, so a stranger's hundreds of connections
// get no more of the round than a player's one while he waits. A request that arrives during the round waits for
// the next round, as one arriving while the tick sleeps always did: clients that ask again the moment they are
// answered are then answered once a tick, with that tick's news, and cannot keep the main loop answering for ever.
int AnswerWaitingRequests(NetworkServer* server, const std::function<void()>& answer,
                          double budget_ms = ROUND_BUDGET_MS);
