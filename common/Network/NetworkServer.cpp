#include "Network/NetworkServer.h"

#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

NetworkServer::NetworkServer(int port, const char* bind_address)
{
    for (auto& slot : data)
        slot.store(nullptr);

    if (!ReadHostName(HostName, sizeof(HostName)))
    {
        printf("Cannot get hostname. Error Code: %d", LastSocketError());
        return;
    }
    // my_ip is only informative: a host name that does not resolve must not keep players out.
    if (!ResolveFirstIPv4(HostName, my_ip))
        printf("Cannot get host information. Error Code: %d\n", LastSocketError());

    my_socket = Socket(socket(AF_INET, SOCK_STREAM, 0));
    if (!my_socket.IsValid())
    {
        printf("Cannot create socket. Error Code: %d\n", LastSocketError());
        return;
    }
    int on = 1;
    setsockopt(my_socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    bool address_valid = bind_address == nullptr || inet_pton(AF_INET, bind_address, &address.sin_addr) == 1;
    if (!address_valid || bind(my_socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        printf("Cannot bind the address information to socket. Error Code: %d\n", LastSocketError());
        my_socket.Close();
        return;
    }
    // A short accept queue makes players who connect in the same moment wait seconds for the retry.
    if (listen(my_socket.Get(), LISTEN_BACKLOG) != 0)
    {
        printf("Cannot listen to the specified port. Error Code: %d\n", LastSocketError());
        my_socket.Close();
        return;
    }
    accept_thread = std::thread(ServerConnectionThread, this);
}

NetworkServer::~NetworkServer()
{
    stopping = true;
    if (accept_thread.joinable())
    {
        my_socket.Shutdown();
        accept_thread.join();
    }
    {
        // Requests still waiting in a slot are not answered: their connections end.
        std::lock_guard<std::mutex> lock(slot_mutex);
        for (auto& slot : data)
        {
            NetworkData* request = slot.exchange(nullptr);
            if (request == nullptr)
                continue;
            free(request->receivedData);
            request->receivedData = nullptr;
            request->close_requested = true;
            request->answered.Release();
        }
        slot_freed.notify_all();
    }
    std::unique_lock<std::mutex> lock(connections_mutex);
    for (int descriptor : open_connections)
        shutdown(descriptor, SHUT_RDWR);
    connections_changed.wait(lock, [this] { return open_connections.empty(); });
}

int NetworkServer::GetPort() const
{
    sockaddr_in address {};
    socklen_t size = sizeof(address);
    if (getsockname(my_socket.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void NetworkServer::ServerConnectionThread(NetworkServer* server)
{
    while (!server->stopping)
    {
        sockaddr_in peer {};
        socklen_t size = sizeof(peer);
        int descriptor = accept(server->my_socket.Get(), reinterpret_cast<sockaddr*>(&peer), &size);
        if (descriptor < 0)
        {
            if (server->stopping)
                break;
            printf("Cannot accept connection. Error Code: %d\n", LastSocketError());
            // A short pause keeps a lasting failure (out of descriptors) from spinning a core.
            SleepMs(10);
            continue;
        }
        DisableNagle(descriptor);
        ThreadParameters* parameters = new ThreadParameters;
        parameters->new_connection = Socket(descriptor);
        inet_ntop(AF_INET, &peer.sin_addr, parameters->ip, sizeof(parameters->ip));
        parameters->port = ntohs(peer.sin_port);
        parameters->parent = server;
        printf("Accepted client %s:%d\n", parameters->ip, parameters->port);
        server->ConnectionStarted(descriptor);
        std::thread(ServerThread, parameters).detach();
    }
}

void NetworkServer::ServerThread(ThreadParameters* parameters)
{
    NetworkServer* server = parameters->parent;
    const int sock = parameters->new_connection.Get();
    NetworkData* request = new NetworkData;
    request->ip = parameters->ip;
    request->port = parameters->port;

    for (;;)
    {
        int length = 0;
        char* body = NetworkReceiveFrame(sock, MAX_REQUEST_LENGTH, &length);
        if (body == nullptr)
            break;
        request->receivedData = body;
        request->length_of_data = length;
        if (!server->ClaimSlot(request))
        {
            free(body);
            break;
        }
        request->answered.Wait();
        if (request->close_requested)
            break;
        bool sent = NetworkSendData(sock, request->receivedData, request->length_of_data) != 0;
        free(request->receivedData);
        request->receivedData = nullptr;
        if (!sent)
        {
            printf("Client thread is closing.\n");
            break;
        }
    }

    parameters->new_connection.Shutdown();
    server->ConnectionEnded(sock); // the last touch of the server: it may be gone after this
    parameters->new_connection.Close();
    printf("Client %s:%d exited.\n", parameters->ip, parameters->port);
    delete request;
    delete parameters;
}

bool NetworkServer::ClaimSlot(NetworkData* request)
{
    std::unique_lock<std::mutex> lock(slot_mutex);
    for (;;)
    {
        if (stopping)
            return false;
        for (auto& slot : data)
        {
            if (slot.load(std::memory_order_acquire) == nullptr)
            {
                slot.store(request, std::memory_order_release);
                return true;
            }
        }
        // Every slot is taken: wait for the main loop to answer one.
        slot_freed.wait(lock);
    }
}

int NetworkServer::CountPendingRequests() const
{
    int pending = 0;
    for (const auto& slot : data)
        pending += slot.load(std::memory_order_acquire) != nullptr;
    return pending;
}

bool NetworkServer::ReceiveData()
{
    for (int i = 0; i < REQUEST_SLOTS; i++)
    {
        if (data[i].load(std::memory_order_acquire) != nullptr)
        {
            last_received_data = i;
            return true;
        }
    }
    return false;
}

char* NetworkServer::GetReceivedData()
{
    return data[last_received_data].load()->receivedData;
}

int NetworkServer::GetReceivedDataLength()
{
    return data[last_received_data].load()->length_of_data;
}

char* NetworkServer::GetReceivedIp()
{
    return data[last_received_data].load()->ip;
}

int NetworkServer::GetReceivedPort()
{
    return data[last_received_data].load()->port;
}

NetworkData* NetworkServer::TakeReceivedSlot()
{
    std::lock_guard<std::mutex> lock(slot_mutex);
    NetworkData* request = data[last_received_data].exchange(nullptr);
    slot_freed.notify_one();
    return request;
}

bool NetworkServer::SendData(char* reply, int length)
{
    NetworkData* request = data[last_received_data].load();
    free(request->receivedData);
    request->receivedData = reply;
    request->length_of_data = length;
    TakeReceivedSlot();
    request->answered.Release();
    return true;
}

void NetworkServer::CloseReceivedConnection()
{
    NetworkData* request = data[last_received_data].load();
    free(request->receivedData);
    request->receivedData = nullptr;
    request->close_requested = true;
    TakeReceivedSlot();
    request->answered.Release();
}

void NetworkServer::IssueUserID(unsigned int user_id)
{
    data[last_received_data].load()->issued_user_ids.push_back(user_id);
}

bool NetworkServer::IsUserIDIssued(unsigned int user_id)
{
    const std::vector<unsigned int>& issued = data[last_received_data].load()->issued_user_ids;
    return std::find(issued.begin(), issued.end(), user_id) != issued.end();
}

void NetworkServer::ConnectionStarted(int descriptor)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    open_connections.push_back(descriptor);
}

void NetworkServer::ConnectionEnded(int descriptor)
{
    std::lock_guard<std::mutex> lock(connections_mutex);
    open_connections.erase(std::find(open_connections.begin(), open_connections.end(), descriptor));
    connections_changed.notify_all();
}
