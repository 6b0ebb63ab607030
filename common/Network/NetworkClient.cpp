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
    if (ResolveFirstIPv4(host_name, my_ip))
        printf("Starting Client: Got host information\n");
    else
        printf("Cannot get host information. Error Code: %d\n", LastSocketError());

    my_socket = Socket(socket(AF_INET, SOCK_STREAM, 0));
    if (!my_socket.IsValid())
    {
        printf("Cannot create socket. Error Code: %d\n", LastSocketError());
        return;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, ip, &address.sin_addr) != 1)
    {
        printf("Cannot connect to the server. Error Code: %d\n", EINVAL);
        return;
    }
    if (!ConnectWithin(my_socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address), CONNECT_TIMEOUT_MS))
    {
        printf("Cannot connect to the server. Error Code: %d\n", LastSocketError());
        return;
    }
    printf("Starting Client: Connected to server\n");
    connection_status = 1;
    DisableNagle(my_socket.Get());
    my_thread = std::thread(ClientThread, this);
}

NetworkClient::~NetworkClient()
{
    stopping = true;
    my_socket.Shutdown();
    request_ready.Release();
    if (my_thread.joinable())
        my_thread.join();
    free(data.receivedData);
}

void NetworkClient::ClientThread(NetworkClient* client)
{
    const int sock = client->my_socket.Get();
    for (;;)
    {
        client->request_ready.Wait();
        if (client->stopping)
            break;
        bool sent = NetworkSendData(sock, client->data.receivedData, client->data.length_of_data) != 0;
        free(client->data.receivedData);
        client->data.receivedData = nullptr;
        if (!sent)
            break;
        int length = 0;
        char* reply = NetworkReceiveFrame(sock, MAX_REPLY_LENGTH, &length);
        if (reply == nullptr)
            break;
        client->data.receivedData = reply;
        client->data.length_of_data = length;
        client->data_received.store(true, std::memory_order_release);
    }
    if (!client->stopping)
        printf("ClientThread: Disconnected from server\n");
    client->my_socket.Shutdown();
    client->worker_ended = true;
}

bool NetworkClient::SendData(char* buffer, int length)
{
    free(data.receivedData);
    data.receivedData = buffer;
    data.length_of_data = length;
    // The hand-over keeps a wake-up that comes early; the message tells the player the worker was busy.
    while (!request_ready.HasWaiter() && !worker_ended && connection_status == 1)
    {
        printf("Can not resume... Trying again...\n");
        SleepMs(1);
    }
    request_ready.Release();
    return true;
}

bool NetworkClient::ReceiveData()
{
    return data_received.exchange(false, std::memory_order_acq_rel);
}
