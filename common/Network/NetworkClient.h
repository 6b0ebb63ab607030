#pragma once

#include "Platform/OneShotSignal.h"
#include "Platform/Socket.h"

#include <atomic>
#include <thread>

// The client's single in/out record.
struct NetworkDataClient
{
    char* receivedData = nullptr; // the request until it is sent, then the last reply
    int length_of_data = 0;
};

// Hides the blocking socket calls behind one worker thread, so the client's timers never block.
class NetworkClient
{
public:
    NetworkClient(const char* ip, int port);
    // Ends the connection and the worker thread.
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    int GetConnectionStatus() const { return connection_status; }
    // Hands one request (a malloc'ed buffer, which the transport takes over) to the worker thread.
    bool SendData(char* buffer, int length);
    // True once per reply received.
    bool ReceiveData();
    char* GetReceivedData() { return data.receivedData; }
    int GetReceivedDataLength() { return data.length_of_data; }
    char* GetIP() { return my_ip; }
    // False once the worker thread has lost the connection: no further reply will come.
    bool IsConnected() const { return !worker_ended; }

private:
    static void ClientThread(NetworkClient* client);

    Socket my_socket;
    NetworkDataClient data;
    std::atomic<bool> data_received {false};
    int connection_status = 0;
    char my_ip[16] = "";
    std::thread my_thread;
    OneShotSignal request_ready;
    std::atomic<bool> stopping {false};
    std::atomic<bool> worker_ended {false};
};
