/*
 * Connects to the server with a time limit, then runs two threads over the one socket. The sending
 * thread writes each request handed to SendData as a frame. The receiving thread reads reply
 * frames and pairs each with the oldest unanswered request, noting its round-trip time.
 * ReceiveData hands replies to the caller in that order. One mutex guards the queues, the
 * in-flight count and the stop flag, and EndConnection or the destructor raises that flag and ends
 * the socket so that both threads return.
 */
#include "Network/NetworkClient.h"

#include "Network/NetworkConstants.h"
#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

NetworkClient::NetworkClient(const char* ip, int port)
{
    char host_name[50];
    if (!ReadHostName(host_name, sizeof(host_name)))
    {
        printf("Cannot get hostname. Error Code: %d", LastSocketError());
        return;
    }
    printf("Starting Client: Got hostname\n");
    // The local address is only informative: a host name that does not resolve must not stop a player.
    if (ResolveFirstIPv4(host_name, own_ip))
        printf("Starting Client: Got host information\n");
    else
        printf("Cannot get host information. Error Code: %d\n", LastSocketError());

    connection = Socket(socket(AF_INET, SOCK_STREAM, 0));
    if (!connection.IsValid())
    {
        printf("Cannot create socket. Error Code: %d\n", LastSocketError());
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, ip, &address.sin_addr) != 1)
    {
        printf("Cannot connect to the server. Error Code: %d\n", EINVAL);
        return;
    }
    if (!ConnectWithin(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address), CONNECT_TIMEOUT_MS))
    {
        printf("Cannot connect to the server. Error Code: %d\n", LastSocketError());
        return;
    }
    printf("Starting Client: Connected to server\n");
    // Set only after a successful connect, and no thread runs before it. While it stays 0,
    // SendData frees every request and returns false.
    connection_status = 1;
    DisableNagle(connection.Get());
    sender = std::thread(&NetworkClient::SendRequests, this);
    receiver = std::thread(&NetworkClient::ReceiveReplies, this);
}

NetworkClient::~NetworkClient()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    request_ready.notify_all();
    // Ending the socket makes the receiving thread's read return, since that read has no deadline;
    // without it, the join below would wait for the server.
    connection.Shutdown();
    if (sender.joinable())
        sender.join();
    if (receiver.joinable())
        receiver.join();
    // Frees requests never written, replies never taken, and the one reply still held as taken.
    for (Request& request : to_send)
        free(request.buffer);
    for (Reply& reply : replies)
        free(reply.buffer);
    free(taken.buffer);
}

void NetworkClient::EndConnection(const char* reason)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Ending the client is not news; losing the server is.
        if (!stopping && !connection_ended)
            printf("%s", reason);
        stopping = true;
        connection_ended = true;
    }
    request_ready.notify_all();
    connection.Shutdown();
}

void NetworkClient::SendRequests()
{
    const int sock = connection.Get();
    for (;;)
    {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Stopping wins over queued requests. Requests still queued are left for the
            // destructor to free.
            request_ready.wait(lock, [this] { return stopping || !to_send.empty(); });
            if (stopping)
                return;
            request = to_send.front();
            to_send.pop_front();
        }
        const bool sent = NetworkSendData(sock, request.buffer, request.length) != 0;
        free(request.buffer);
        if (!sent)
            return EndConnection("ClientThread: Disconnected from server\n");
    }
}

void NetworkClient::ReceiveReplies()
{
    const int sock = connection.Get();
    for (;;)
    {
        Reply reply;
        // A length outside 1..MAX_REPLY_LENGTH, a closed peer or a failed read all return null and
        // end the connection.
        reply.buffer = NetworkReceiveFrame(sock, MAX_REPLY_LENGTH, &reply.length);
        if (reply.buffer == nullptr)
            return EndConnection("ClientThread: Disconnected from server\n");
        // Timed before taking the mutex, so a wait for the lock does not count as part of the
        // round trip.
        const Clock::time_point arrived = Clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        // Every reply answers a request; one that answers nothing is a server's fault, and would let a stranger's
        // server fill the client's memory.
        if (unanswered.empty())
        {
            lock.unlock();
            free(reply.buffer);
            return EndConnection("The server sent a reply to no request.\n");
        }
        const Unanswered request = unanswered.front();
        unanswered.pop_front();
        // For example, a request handed over at 1000 ms whose reply arrives at 1042 ms gives 42.0.
        reply.round_trip_ms = std::chrono::duration<double, std::milli>(arrived - request.handed_over).count();
        reply.alone = request.alone;
        replies.push_back(reply);
    }
}

bool NetworkClient::SendData(char* buffer, int length)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || connection_status != 1)
        {
            free(buffer);
            return false;
        }
        // A request is alone only when no earlier reply is still untaken. With one reply waiting
        // in replies, the next request gets false.
        unanswered.push_back({Clock::now(), in_flight == 0});
        to_send.push_back({buffer, length});
        in_flight++;
    }
    request_ready.notify_one();
    return true;
}

bool NetworkClient::ReceiveData()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (replies.empty())
        return false;
    // The previous reply's buffer lives until here, so a pointer from GetReceivedData stays valid
    // only until the next successful take.
    free(taken.buffer);
    taken = replies.front();
    replies.pop_front();
    // In-flight drops when a reply is taken, not when it arrives, which is what RequestsInFlight
    // and the alone mark count.
    in_flight--;
    return true;
}

int NetworkClient::RequestsInFlight() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return in_flight;
}
