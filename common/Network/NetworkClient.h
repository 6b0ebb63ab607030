#pragma once

#include "Platform/Socket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Hides the blocking socket calls behind two threads, so the client's timers never block: one sends requests
// the moment they are handed over, whatever is still unanswered, the other reads replies as they come. Replies
// are taken in the order of their requests, one for each.
class NetworkClient
{
public:
    NetworkClient(const char* ip, int port);
    // Ends the connection and both threads.
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    int GetConnectionStatus() const { return connection_status; }
    // Hands one request (a malloc'ed buffer, which the transport takes over) to the sending thread.
    bool SendData(char* buffer, int length);
    // Takes the next reply: true once per reply received.
    bool ReceiveData();
    char* GetReceivedData() { return taken.buffer; }
    int GetReceivedDataLength() { return taken.length; }
    char* GetIP() { return own_ip; }
    // False once the connection is lost: no further reply will come.
    bool IsConnected() const { return !connection_ended; }

    // Requests handed over whose replies have not been taken yet.
    int RequestsInFlight() const;
    // Of the reply last taken: the time from its request's hand-over to the reply's arrival, and whether the
    // request went out with nothing else unanswered (so that time is the round trip and the server's wait
    // for its next tick, not also a wait behind earlier requests).
    double ReplyRoundTripMs() const { return taken.round_trip_ms; }
    bool ReplyWasAlone() const { return taken.alone; }

private:
    using Clock = std::chrono::steady_clock;
    struct Request
    {
        char* buffer;
        int length;
    };
    struct Unanswered
    {
        Clock::time_point handed_over;
        bool alone;
    };
    struct Reply
    {
        char* buffer = nullptr;
        int length = 0;
        double round_trip_ms = 0;
        bool alone = false;
    };

    void SendRequests();
    void ReceiveReplies();
    void EndConnection(const char* reason);

    Socket connection;
    int connection_status = 0;
    char own_ip[16] = "";

    mutable std::mutex mutex;
    std::condition_variable request_ready;
    std::deque<Request> to_send;       // handed over, not yet written
    std::deque<Unanswered> unanswered; // written or about to be, in order
    std::deque<Reply> replies;         // received, not yet taken
    int in_flight = 0;
    bool stopping = false;
    std::atomic<bool> connection_ended{false};
    Reply taken; // the reply last taken, owned here until the next

    std::thread sender, receiver;
};
