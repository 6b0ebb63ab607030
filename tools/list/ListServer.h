#pragma once

#include "AddressPace.h"
#include "ListOptions.h"
#include "ServerList.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

// The HTTP side of korvane-list: POST and DELETE /v1/servers for game servers, GET /v1/servers for players, on
// threads of its own. The list it serves is handed in and outlives it.
class ListServer
{
public:
    ListServer(ServerList& served_list, const ListOptions& list_options);
    ~ListServer();
    ListServer(const ListServer&) = delete;
    ListServer& operator=(const ListServer&) = delete;

    // Listens on options.bind:options.port (a free port when 0) and serves on a thread of its own. False, with
    // the reason printed, when the port cannot be listened on.
    bool Start();
    // The port it listens on, once started.
    int Port() const { return listening_port; }
    // Stops answering and waits for the threads to end.
    void Stop();

private:
    ServerList& list;
    const ListOptions options;
    AddressPace registrations;
    AddressPace list_requests;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    int listening_port = 0;
};
