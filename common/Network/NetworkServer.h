#pragma once

#include "Network/NetworkConstants.h"
#include "Platform/OneShotSignal.h"
#include "Platform/Socket.h"
#include "Platform/Waker.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <thread>
#include <vector>

class NetworkServer;

// What the accept thread hands to a new connection thread; owned by that thread once it has started.
struct ThreadParameters
{
    Socket new_connection;
    char ip[16];
    int port;
    uint32_t address;               // the peer's IPv4 address, for counting connections per address
    bool from_this_machine;         // see IsFromThisMachine
    unsigned long long connection;  // the connection's number, never given twice
    unsigned long long accepted_ms; // when it was accepted (GetTickCountMs), where its wait for a login begins
    NetworkServer* parent;
    // The server's count of connection threads, which outlives it: a thread takes itself off it last of all.
    std::shared_ptr<std::atomic<int>> running_threads;
};

// One connection's request/reply record, posted among the waiting requests while the main loop serves it.
struct NetworkData
{
    char* received_data = nullptr; // the request just received, later the reply to send
    char* ip = nullptr;            // the peer's dotted address (the connection's ThreadParameters hold it)
    uint32_t address = 0;          // the same in network order: the rounds share their answers between addresses
    int length_of_data = 0;
    int port = 0;
    OneShotSignal answered;               // the main loop's answer wakes the connection thread
    bool close_requested = false;         // the main loop ended this connection instead of answering
    unsigned long long sequence = 0;      // requests posted on the server before this one
    unsigned long long connection = 0;    // which connection asks
    std::function<void()> before_sending; // what the connection thread does before it sends the reply
    std::shared_ptr<void> prepared;       // what the connection thread made of the request before posting it
    bool logged_in = false;               // somebody is logged in on the connection (the main loop says)
};

// What the connection thread knows of a request's connection while it prepares the request.
struct RequestOrigin
{
    uint32_t address = 0;   // the peer's IPv4 address, network order
    bool logged_in = false; // somebody is logged in on the connection, as the main loop last said
    // The peer is on the server's own machine: its operator, his bots, the health check. Limits that share the
    // server fairly between strangers' addresses need not hold it back; wrong passwords are slowed all the same.
    bool from_this_machine = false;
    // True once the peer has hung up or the server is stopping: a wait on the connection's behalf gives up then,
    // and gives its place back. Cheap enough to ask every few milliseconds.
    std::function<bool()> gone;
};

// Work a request may need before the main loop sees it, done by its connection's own thread so that what waits
// (the disk, a slow hash, a deliberate delay) never holds up the world: given the request's body and where it
// comes from, it returns what the main loop will find with GetReceivedPreparation, or null.
using RequestPreparer = std::function<std::shared_ptr<void>(const char* body, int length, const RequestOrigin& origin)>;
// Whether a peer at this IPv4 address (network order) may connect at all; asked on the accept thread.
using AddressCheck = std::function<bool(uint32_t address)>;

// Turns many connected sockets into rounds of requests for the server's main loop. Each connection has at most
// one request waiting (its thread reads the next only once this one is answered), and a round shares its answers
// between the peers' addresses: a stranger with a few hundred connections gets no more turns per pass than a
// player with one.
class NetworkServer
{
public:
    // Listens on `port` (0 picks a free one) on every local address, or on `bind_address` when given.
    // Connections beyond `connection_limits` are closed as soon as they are accepted, and so are those that no thread
    // can be started for; a connection that nobody logs in on, or that does not take a reply, is closed after the
    // time `connection_limits` give it.
    // `preparer`, when given, is called on the connection's thread for every request before it is posted.
    // `admit`, when given, turns away the connections from addresses it refuses as soon as they are accepted.
    explicit NetworkServer(int port, const char* bind_address = nullptr,
                           const ConnectionLimits& connection_limits = ConnectionLimits(),
                           RequestPreparer preparer = nullptr, AddressCheck admit = nullptr);
    // Stops accepting and ends every connection, waiting for as long as that takes.
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // Stops accepting, turns away the requests no answer was begun for, ends every connection and waits until
    // their threads are through, the work answers wait for (account saves) done first; no thread touches the
    // server after that. Gives up after `within_ms` and returns how many connections had not ended by then (0 when
    // all had); their threads may still use what the server's owner gave them, such as the preparer.
    int Stop(unsigned long long within_ms);

    bool IsListening() const { return accept_thread.joinable(); }
    int GetPort() const;

    // How many requests wait for an answer now.
    int CountPendingRequests();
    int CountOpenConnections();
    // How many answers are waiting for the work they were given (see SendData) or doing it now.
    int CountAnswersAtWork() const { return answers_at_work.load(); }
    // How many requests have been posted since the server started.
    unsigned long long CountRequestsReceived() const { return requests_received.load(); }
    // How many open connections have somebody logged in on them (see SetReceivedConnectionLoggedIn).
    int CountLoggedInConnections() const { return logged_in_connections.load(std::memory_order_relaxed); }
    // The bytes of the request frames read and of the reply frames sent since the server started, the frames'
    // lengths included. Any thread may ask, at any time, without waiting for a lock.
    unsigned long long CountBytesReceived() const { return bytes_received.load(std::memory_order_relaxed); }
    unsigned long long CountBytesSent() const { return bytes_sent.load(std::memory_order_relaxed); }

    // Why a connection was closed as soon as it was accepted.
    enum TurnedAwayReason
    {
        TOO_MANY_OPEN, // beyond the connection limits
        NO_THREAD,     // the system would not start a thread for it
        NOT_ADMITTED,  // from an address the server refuses (a ban)
        TURNED_AWAY_REASONS
    };
    // How many connections were turned away for `reason` since the server started; any thread may ask.
    unsigned long long CountTurnedAway(TurnedAwayReason reason) const
    {
        return turned_away_total[reason].load(std::memory_order_relaxed);
    }
    // Begins a round with the requests waiting now, and returns how many: the addresses take turns, one request
    // each per pass, the address whose request has waited longest first, and each address's requests in the order
    // they came. A request posted later waits for the next round; one the last round left unanswered is in this one.
    int BeginRound();
    // Selects the round's next request; false when the round has no more.
    bool NextInRound();
    // Selects the next request waiting, beginning a new round when the last one is through; false when none waits.
    bool ReceiveData();
    char* GetReceivedData();
    int GetReceivedDataLength();
    char* GetReceivedIp();
    uint32_t GetReceivedAddress(); // network order
    int GetReceivedPort();
    // What the preparer made of the selected request, or null.
    const std::shared_ptr<void>& GetReceivedPreparation();
    // Answers the selected request; the transport takes over `data` (a malloc'ed buffer) and frees it.
    // `before_sending`, when given, is done by the connection's own thread just before the reply goes out: work
    // the answer must wait for (an account reaching the disk) without the main loop waiting for it.
    bool SendData(char* data, int length, std::function<void()> before_sending = nullptr);
    // Ends the selected request's connection without an answer.
    // `before_closing`, when given, is done by the connection's own thread first, as `before_sending` is.
    void CloseReceivedConnection(std::function<void()> before_closing = nullptr);
    // Whether somebody is logged in on the selected request's connection from now on, told before the request is
    // answered: a connection nobody is logged in on is closed once it has been so for the login timeout, counted
    // from its start or from the logout that left it empty. Connections start with nobody logged in.
    void SetReceivedConnectionLoggedIn(bool logged_in);

    // The number of the selected request's connection: connections are numbered from 1 as they are
    // accepted, and a number is never given twice.
    unsigned long long GetReceivedConnection();
    // Ends the connection with that number, if it is still open, whatever it is doing.
    void CloseConnection(unsigned long long connection);
    // The numbers of the connections that have ended since the last call, in the order they ended.
    std::vector<unsigned long long> TakeEndedConnections();

    char* GetIP() { return own_ip; }
    char* GetHostName() { return host_name; }

private:
    static void ServerConnectionThread(NetworkServer* server);
    // Gives the accepted connection a thread of its own, or turns it away.
    void StartConnection(Socket connection, const sockaddr_in& peer);
    static void* ServerThreadEntry(void* parameters);
    static void ServerThread(ThreadParameters& parameters);
    // Puts the request among those waiting for the main loop; false when the server is stopping.
    bool Post(NetworkData* request);
    // The main loop is done with the selected request: it no longer waits.
    NetworkData* TakeSelected();
    // Counts the connection in, or false when it would pass a limit.
    // A connection from the server's own machine may take one of the places kept for it when the limits are met.
    bool ConnectionStarted(int descriptor, uint32_t address, unsigned long long connection, bool from_this_machine);
    void ConnectionEnded(uint32_t address, unsigned long long connection);
    // Takes back the count of a connection whose thread never started.
    void ConnectionNotStarted(uint32_t address, unsigned long long connection);
    void Uncount(uint32_t address, unsigned long long connection);
    void TurnAway(Socket connection, TurnedAwayReason reason);
    void ReportTurnedAway();

    Socket listener;
    char own_ip[16] = "";
    char host_name[50] = "";
    std::mutex pending_mutex;                             // posting is one step among connection threads
    std::map<unsigned long long, NetworkData*> pending;   // the requests waiting, by the order they came
    std::atomic<unsigned long long> requests_received{0}; // written under pending_mutex
    // The main loop's own: the round in its order, how far it has got, and the request it is answering.
    std::vector<NetworkData*> round;
    size_t round_next = 0;
    NetworkData* selected = nullptr;
    std::atomic<int> answers_at_work{0};
    const std::shared_ptr<std::atomic<int>> running_threads = std::make_shared<std::atomic<int>>(0);
    const ConnectionLimits limits;
    const RequestPreparer prepare;
    const AddressCheck admits;

    // Wakes the connection threads the main loop has answered, so that the main loop does not wait for each.
    Waker waker;
    std::thread accept_thread;
    std::atomic<bool> stopping{false};
    std::mutex connections_mutex;
    std::condition_variable connections_changed;
    std::map<unsigned long long, int> open_connections; // their descriptors, so that they can be ended
    std::vector<unsigned long long> ended_connections;  // not yet taken by the main loop
    unsigned long long connections_accepted = 0;        // the accept thread's own
    std::map<uint32_t, int> connections_per_address;    // not counting the reserved ones
    std::set<unsigned long long> reserved_connections;  // let in beyond the limits from this machine
    // The accept thread's own: connections turned away since it last said so, and when that was.
    int turned_away_unreported[TURNED_AWAY_REASONS] = {};
    int no_thread_error = 0; // why the last thread could not start
    unsigned long long turned_away_reported_ms = 0;
    // For the operator's metrics: kept by the threads that see them, read by any.
    std::atomic<unsigned long long> turned_away_total[TURNED_AWAY_REASONS] = {};
    std::atomic<unsigned long long> bytes_received{0};
    std::atomic<unsigned long long> bytes_sent{0};
    std::atomic<int> logged_in_connections{0}; // changed by the main loop, and by a connection's thread as it ends
};
