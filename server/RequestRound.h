#pragma once

#include <functional>

class NetworkServer;

// One round of requests between two ticks: answers, with `answer`, each request that was already waiting when
// the round began, and returns how many. A request that arrives during the round waits for the next round, as
// one arriving while the tick sleeps always did: clients that ask again the moment they are answered are
// then answered once a tick, with that tick's news, and cannot keep the main loop answering for ever.
int AnswerWaitingRequests(NetworkServer* server, const std::function<void()>& answer);
