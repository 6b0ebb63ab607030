#include "Network/NetworkServer.h"

#include "Network/NetworkFrame.h"
#include "Platform/BatchThread.h"
#include "Platform/Clock.h"
#include "Platform/DetachedThread.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A flood of turned-away connections is told on the console at most once in this time.
constexpr unsigned long long TURNED_AWAY_REPORT_MS = 1000;

// A peer that is gone without a word (a cable pulled, a machine switched off, a home router restarted) never
// closes its connection; the system finds out by probing it. A minute of silence is common (a player in the
// menus), so the first probe waits that long, and six probes 10 s apart forgive a minute of lost packets ...
constexpr int KEEPALIVE_IDLE_SECONDS = 60;
constexpr int KEEPALIVE_INTERVAL_SECONDS = 10;
constexpr int KEEPALIVE_PROBES = 6;
// ... and the same two minutes bound how long a reply may go unacknowledged on a line that died while sending.
constexpr int VANISHED_PEER_GIVE_UP_MS =
    (KEEPALIVE_IDLE_SECONDS + KEEPALIVE_INTERVAL_SECONDS * KEEPALIVE_PROBES) * 1000;

// Every connection has a thread, so a thousand of them must not take gigabytes of address space for stacks. The
// deepest work a connection thread does is reading and saving an account and hashing a password (whose 64 MiB
// are on the heap): at most about 13 KiB of stack through every integration test, 14 KiB with AddressSanitizer.
constexpr size_t CONNECTION_STACK_BYTES = 256 * 1024;
}

NetworkServer::NetworkServer(int port, const char* bind_address, const ConnectionLimits& connection_limits,
                             RequestPreparer preparer, AddressCheck admit)
    : limits(connection_limits), prepare(std::move(preparer)), admits(std::move(admit))
{
    if (!ReadHostName(host_name, sizeof(host_name)))
    {
        printf("Cannot get hostname. Error Code: %d", LastSocketError());
        return;
    }
    // own_ip is only informative: a host name that does not resolve must not keep players out.
    if (!ResolveFirstIPv4(host_name, own_ip))
        printf("Cannot get host information. Error Code: %d\n", LastSocketError());

    listener = Socket(socket(AF_INET, SOCK_STREAM, 0));
    if (!listener.IsValid())
    {
        printf("Cannot create socket. Error Code: %d\n", LastSocketError());
        return;
    }
    int on = 1;
    setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bool address_valid = bind_address == nullptr || inet_pton(AF_INET, bind_address, &address.sin_addr) == 1;
    if (!address_valid || bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        printf("Cannot bind the address information to socket. Error Code: %d\n", LastSocketError());
        listener.Close();
        return;
    }
    // A short accept queue makes players who connect in the same moment wait seconds for the retry.
    if (listen(listener.Get(), LISTEN_BACKLOG) != 0)
    {
        printf("Cannot listen to the specified port. Error Code: %d\n", LastSocketError());
        listener.Close();
        return;
    }
    accept_thread = std::thread(ServerConnectionThread, this);
}

NetworkServer::~NetworkServer()
{
    Stop(NO_DEADLINE);
}

int NetworkServer::Stop(unsigned long long within_ms)
{
    const unsigned long long started_ms = GetTickCountMs();
    const auto time_left_ms = [&] {
        const unsigned long long spent = GetTickCountMs() - started_ms;
        return within_ms == NO_DEADLINE ? NO_DEADLINE : spent >= within_ms ? 0 : within_ms - spent;
    };
    stopping = true;
    if (accept_thread.joinable())
    {
        listener.Shutdown();
        accept_thread.join();
    }
    {
        // Requests still waiting are not answered: their connections end.
        std::lock_guard<std::mutex> lock(pending_mutex);
        for (const auto& waiting : pending)
        {
            NetworkData* request = waiting.second;
            free(request->received_data);
            request->received_data = nullptr;
            request->close_requested = true;
            request->answered.Release();
        }
        pending.clear();
        round.clear();
        selected = nullptr;
    }
    int still_open;
    {
        std::unique_lock<std::mutex> lock(connections_mutex);
        // A thread doing its answer's work finishes it, then finds its socket ended.
        for (const auto& connection : open_connections)
            shutdown(connection.second, SHUT_RDWR);
        const auto all_ended = [this] { return open_connections.empty(); };
        if (within_ms == NO_DEADLINE)
            connections_changed.wait(lock, all_ended);
        else
            connections_changed.wait_for(lock, std::chrono::milliseconds(time_left_ms()), all_ended);
        still_open = int(open_connections.size());
    }
    // Past the count, a thread only says goodbye and closes its socket: moments.
    while (running_threads->load() > still_open && time_left_ms() > 0)
        SleepMs(1);
    return still_open;
}

int NetworkServer::GetPort() const
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    if (getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void NetworkServer::ServerConnectionThread(NetworkServer* server)
{
    while (!server->stopping)
    {
        // Wakes now and then so that the last turned-away connections of a flood are told too.
        pollfd listening{server->listener.Get(), POLLIN, 0};
        const int ready = poll(&listening, 1, int(TURNED_AWAY_REPORT_MS));
        server->ReportTurnedAway();
        if (ready <= 0)
            continue;
        sockaddr_in peer{};
        socklen_t size = sizeof(peer);
        int descriptor = accept(server->listener.Get(), reinterpret_cast<sockaddr*>(&peer), &size);
        if (descriptor < 0)
        {
            if (server->stopping)
                break;
            printf("Cannot accept connection. Error Code: %d\n", LastSocketError());
            // A short pause keeps a lasting failure (out of descriptors) from spinning a core.
            SleepMs(10);
            continue;
        }
        server->StartConnection(Socket(descriptor), peer);
    }
}

void NetworkServer::StartConnection(Socket connection, const sockaddr_in& peer)
{
    if (admits && !admits(peer.sin_addr.s_addr))
        return TurnAway(std::move(connection), NOT_ADMITTED);
    const int descriptor = connection.Get();
    const unsigned long long number = ++connections_accepted;
    const bool from_this_machine = IsFromThisMachine(descriptor, peer);
    if (!ConnectionStarted(descriptor, peer.sin_addr.s_addr, number, from_this_machine))
        return TurnAway(std::move(connection), TOO_MANY_OPEN);
    DisableNagle(descriptor);
    DetectVanishedPeer(descriptor, KEEPALIVE_IDLE_SECONDS, KEEPALIVE_INTERVAL_SECONDS, KEEPALIVE_PROBES,
                       VANISHED_PEER_GIVE_UP_MS);
    std::unique_ptr<ThreadParameters> parameters(new ThreadParameters);
    parameters->new_connection = std::move(connection);
    inet_ntop(AF_INET, &peer.sin_addr, parameters->ip, sizeof(parameters->ip));
    parameters->port = ntohs(peer.sin_port);
    parameters->address = peer.sin_addr.s_addr;
    parameters->from_this_machine = from_this_machine;
    parameters->connection = number;
    parameters->accepted_ms = GetTickCountMs();
    parameters->parent = this;
    parameters->running_threads = running_threads;
    running_threads->fetch_add(1);
    const int error = StartDetachedThread(CONNECTION_STACK_BYTES, ServerThreadEntry, parameters.get());
    if (error == 0)
    {
        parameters.release(); // the thread's now
        return;
    }
    // The system's limit on threads or its memory is reached: the server goes on with the connections it has.
    running_threads->fetch_sub(1);
    ConnectionNotStarted(parameters->address, number);
    no_thread_error = error;
    TurnAway(std::move(parameters->new_connection), NO_THREAD);
}

void* NetworkServer::ServerThreadEntry(void* parameters)
{
    std::shared_ptr<std::atomic<int>> running_threads;
    {
        const std::unique_ptr<ThreadParameters> owned(static_cast<ThreadParameters*>(parameters));
        running_threads = owned->running_threads;
        ServerThread(*owned);
    }
    // Nothing of the server's is touched after this: it may be gone.
    running_threads->fetch_sub(1);
    return nullptr;
}

void NetworkServer::ServerThread(ThreadParameters& parameters)
{
    MakeThisABatchThread();
    NetworkServer* server = parameters.parent;
    const ConnectionLimits& limits = server->limits;
    const int sock = parameters.new_connection.Get();
    printf("Accepted client %s:%d\n", parameters.ip, parameters.port);
    const std::unique_ptr<NetworkData> request(new NetworkData);
    request->ip = parameters.ip;
    request->address = parameters.address;
    request->port = parameters.port;
    request->connection = parameters.connection;
    const unsigned long long login_timeout_ms = 1000ull * unsigned(limits.login_timeout_seconds);
    unsigned long long login_deadline = parameters.accepted_ms + login_timeout_ms;

    for (;;)
    {
        int length = 0;
        bool silent = false;
        char* body = NetworkReceiveFrameWithin(sock, MAX_REQUEST_LENGTH, limits.frame_timeout_ms, &length,
                                               request->logged_in ? NO_DEADLINE : login_deadline, &silent);
        if (body == nullptr)
        {
            if (silent)
                printf("Closed a connection from %s:%d: nobody logged in on it within %d s.\n", parameters.ip,
                       parameters.port, limits.login_timeout_seconds);
            break;
        }
        request->received_data = body;
        request->length_of_data = length;
        server->bytes_received.fetch_add(FRAME_LENGTH_BYTES + unsigned(length), std::memory_order_relaxed);
        if (server->prepare)
        {
            RequestOrigin origin;
            origin.address = parameters.address;
            origin.logged_in = request->logged_in;
            origin.from_this_machine = parameters.from_this_machine;
            origin.gone = [server, sock] { return server->stopping || PeerHasHungUp(sock); };
            request->prepared = server->prepare(body, length, origin);
        }
        const bool was_logged_in = request->logged_in;
        if (!server->Post(request.get()))
        {
            free(body);
            break;
        }
        request->answered.Wait();
        request->prepared = nullptr;
        if (request->before_sending)
        {
            request->before_sending();
            request->before_sending = nullptr;
            server->answers_at_work.fetch_sub(1);
        }
        if (request->close_requested)
            break;
        // A logout that leaves nobody on the connection starts its wait for a login again.
        if (was_logged_in && !request->logged_in)
            login_deadline = GetTickCountMs() + login_timeout_ms;
        bool timed_out = false;
        const bool sent = NetworkSendDataWithin(sock, request->received_data, request->length_of_data,
                                                limits.send_timeout_ms, &timed_out) != 0;
        const int reply_length = request->length_of_data;
        free(request->received_data);
        request->received_data = nullptr;
        if (timed_out)
        {
            printf("Closed a connection from %s:%d: a reply of %d bytes was not taken within %d ms.\n", parameters.ip,
                   parameters.port, reply_length, limits.send_timeout_ms);
            // What the peer did not take is dropped, not kept by the system for a peer that does not read.
            parameters.new_connection.DiscardUnsentOnClose();
            break;
        }
        if (!sent)
        {
            printf("Client thread is closing.\n");
            break;
        }
        server->bytes_sent.fetch_add(FRAME_LENGTH_BYTES + unsigned(reply_length), std::memory_order_relaxed);
    }
    // The main loop marks a connection logged in only while its thread waits for the answer, so this thread sees
    // the last mark.
    if (request->logged_in)
        server->logged_in_connections.fetch_sub(1, std::memory_order_relaxed);

    parameters.new_connection.Shutdown();
    // The last touch of the server: it may be gone after this.
    server->ConnectionEnded(parameters.address, parameters.connection);
    // The socket is closed when its owner lets go of the parameters, after the count: until then its number cannot
    // be given to another connection that CloseConnection might end by mistake.
    printf("Client %s:%d exited.\n", parameters.ip, parameters.port);
}

bool NetworkServer::Post(NetworkData* request)
{
    std::lock_guard<std::mutex> lock(pending_mutex);
    if (stopping)
        return false;
    request->sequence = requests_received.fetch_add(1);
    pending[request->sequence] = request;
    return true;
}

int NetworkServer::CountPendingRequests()
{
    std::lock_guard<std::mutex> lock(pending_mutex);
    return int(pending.size());
}

int NetworkServer::CountOpenConnections()
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    return int(open_connections.size());
}

int NetworkServer::BeginRound()
{
    // Each address's waiting requests, the addresses in the order of their longest-waiting request.
    std::vector<std::vector<NetworkData*>> by_address;
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        std::map<uint32_t, size_t> address_index;
        for (const auto& waiting : pending)
        {
            NetworkData* request = waiting.second;
            const auto found = address_index.emplace(request->address, by_address.size());
            if (found.second)
                by_address.emplace_back();
            by_address[found.first->second].push_back(request);
        }
    }
    round.clear();
    round_next = 0;
    // One pass gives every address one request; the addresses with more come round again.
    std::vector<size_t> with_more(by_address.size());
    for (size_t i = 0; i < with_more.size(); i++)
        with_more[i] = i;
    for (size_t pass = 0; !with_more.empty(); pass++)
    {
        size_t kept = 0;
        for (size_t i : with_more)
        {
            round.push_back(by_address[i][pass]);
            if (pass + 1 < by_address[i].size())
                with_more[kept++] = i;
        }
        with_more.resize(kept);
    }
    return int(round.size());
}

bool NetworkServer::NextInRound()
{
    if (round_next >= round.size())
        return false;
    selected = round[round_next++];
    return true;
}

bool NetworkServer::ReceiveData()
{
    return NextInRound() || (BeginRound() > 0 && NextInRound());
}

char* NetworkServer::GetReceivedData()
{
    return selected->received_data;
}

int NetworkServer::GetReceivedDataLength()
{
    return selected->length_of_data;
}

char* NetworkServer::GetReceivedIp()
{
    return selected->ip;
}

uint32_t NetworkServer::GetReceivedAddress()
{
    return selected->address;
}

int NetworkServer::GetReceivedPort()
{
    return selected->port;
}

const std::shared_ptr<void>& NetworkServer::GetReceivedPreparation()
{
    return selected->prepared;
}

NetworkData* NetworkServer::TakeSelected()
{
    NetworkData* request = selected;
    selected = nullptr;
    std::lock_guard<std::mutex> lock(pending_mutex);
    pending.erase(request->sequence);
    return request;
}

bool NetworkServer::SendData(char* reply, int length, std::function<void()> before_sending)
{
    NetworkData* request = TakeSelected();
    free(request->received_data);
    request->received_data = reply;
    request->length_of_data = length;
    request->before_sending = std::move(before_sending);
    answers_at_work.fetch_add(request->before_sending ? 1 : 0);
    waker.Release(&request->answered);
    return true;
}

void NetworkServer::SetReceivedConnectionLoggedIn(bool logged_in)
{
    if (selected->logged_in != logged_in)
        logged_in_connections.fetch_add(logged_in ? 1 : -1, std::memory_order_relaxed);
    selected->logged_in = logged_in;
}

void NetworkServer::CloseReceivedConnection(std::function<void()> before_closing)
{
    NetworkData* request = TakeSelected();
    free(request->received_data);
    request->received_data = nullptr;
    request->close_requested = true;
    request->before_sending = std::move(before_closing);
    answers_at_work.fetch_add(request->before_sending ? 1 : 0);
    waker.Release(&request->answered);
}

unsigned long long NetworkServer::GetReceivedConnection()
{
    return selected->connection;
}

void NetworkServer::CloseConnection(unsigned long long connection)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    const auto open = open_connections.find(connection);
    // The connection's thread sees its socket end, and ends the connection as if the peer had gone.
    if (open != open_connections.end())
        shutdown(open->second, SHUT_RDWR);
}

std::vector<unsigned long long> NetworkServer::TakeEndedConnections()
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    std::vector<unsigned long long> ended;
    ended.swap(ended_connections);
    return ended;
}

bool NetworkServer::ConnectionStarted(int descriptor, uint32_t address, unsigned long long connection,
                                      bool from_this_machine)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    int& from_address = connections_per_address[address];
    const int public_open = int(open_connections.size() - reserved_connections.size());
    if (public_open < limits.max_connections && from_address < limits.max_per_address)
    {
        from_address++;
        open_connections[connection] = descriptor;
        return true;
    }
    if (from_address == 0)
        connections_per_address.erase(address);
    // The health check (and an operator on the server's own machine) is let in when strangers hold every place.
    if (!from_this_machine || int(reserved_connections.size()) >= RESERVED_FOR_THIS_MACHINE)
        return false;
    reserved_connections.insert(connection);
    open_connections[connection] = descriptor;
    return true;
}

void NetworkServer::ConnectionEnded(uint32_t address, unsigned long long connection)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    Uncount(address, connection);
    ended_connections.push_back(connection);
}

void NetworkServer::ConnectionNotStarted(uint32_t address, unsigned long long connection)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    Uncount(address, connection);
}

void NetworkServer::Uncount(uint32_t address, unsigned long long connection)
{
    open_connections.erase(connection);
    if (reserved_connections.erase(connection) == 0 && --connections_per_address[address] == 0)
        connections_per_address.erase(address);
    connections_changed.notify_all();
}

void NetworkServer::TurnAway(Socket connection, TurnedAwayReason reason)
{
    // Closed before anything is read: the peer sees the connection end, and no thread is spent on it.
    connection.Close();
    turned_away_unreported[reason]++;
    turned_away_total[reason].fetch_add(1, std::memory_order_relaxed);
    ReportTurnedAway();
}

void NetworkServer::ReportTurnedAway()
{
    const unsigned long long now = GetTickCountMs();
    if (now - turned_away_reported_ms < TURNED_AWAY_REPORT_MS)
        return;
    const int too_many = turned_away_unreported[TOO_MANY_OPEN];
    const int no_thread = turned_away_unreported[NO_THREAD];
    const int not_admitted = turned_away_unreported[NOT_ADMITTED];
    if (too_many == 0 && no_thread == 0 && not_admitted == 0)
        return;
    if (too_many > 0)
        printf("Turned away %d connection%s: too many open (at most %d in all, %d from one address).\n", too_many,
               too_many == 1 ? "" : "s", limits.max_connections, limits.max_per_address);
    if (no_thread > 0)
        printf("Turned away %d connection%s: no thread could be started (%s).\n", no_thread, no_thread == 1 ? "" : "s",
               strerror(no_thread_error));
    if (not_admitted > 0)
        printf("Turned away %d connection%s: banned address%s.\n", not_admitted, not_admitted == 1 ? "" : "s",
               not_admitted == 1 ? "" : "es");
    std::fill(std::begin(turned_away_unreported), std::end(turned_away_unreported), 0);
    turned_away_reported_ms = now;
}
