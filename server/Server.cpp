#include "Server.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Network/NetworkServer.h"
#include "Physics/PhysicsModule.h"
#include "Platform/Clock.h"
#include "World/World.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// About 30 ticks a second.
constexpr unsigned long long TICK_PERIOD_MS = 33;

ServerGameData* my_game_data;
NetworkServer* my_server;
DecodeModule* my_decode;
EncodeModule* my_encode;
PhysicsModule* my_physics;
World* my_world;
UserDatabase* my_database;

namespace
{
bool EnterDataFolder(const ServerOptions& options)
{
    if (options.data_folder != nullptr && chdir(options.data_folder) != 0)
    {
        printf("Cannot change into the data folder %s: %s\n", options.data_folder, strerror(errno));
        return false;
    }
    std::string reason;
    if (!UserDatabase::CheckAccountsFolder(&reason))
    {
        // Found now rather than on the first save, which would otherwise wait for the folder for ever.
        printf("The accounts folder Data/Users/ cannot be used: %s.\n"
               "Create it (mkdir -p Data/Users) or start the server with --data DIR.\n",
               reason.c_str());
        return false;
    }
    return true;
}
}

int RunServer(const ServerOptions& options)
{
    // Operators and tests read the console through pipes: one line at a time.
    setvbuf(stdout, nullptr, _IOLBF, 0);

    printf("Starting Korvane Server...\n");
    if (!EnterDataFolder(options))
        return 1;
    my_game_data = new ServerGameData;
    my_server = new NetworkServer(options.port, options.bind_address);
    if (!my_server->IsListening())
    {
        printf("\nKorvane Server cannot listen on port %d. Is another server using it? "
               "Ports below 1024 need root or CAP_NET_BIND_SERVICE; --port chooses another.\n",
               options.port);
        return 1;
    }
    my_decode = new DecodeModule;
    my_encode = new EncodeModule;
    my_physics = new PhysicsModule(my_game_data);
    my_world = new World(my_game_data);
    my_database = new UserDatabase;

    for (int line = 0; line < CHAT_LINES; line++)
        my_game_data->GetChat(line)[0] = '\0';
    strcpy(my_game_data->GetChat(0), "-- Welcome to Korvane --");
    my_world->InitializeWorld();
    printf("Waiting for Connections...\n");

    for (;;)
    {
        DoUpdate();
        // Every request waiting now, and those arriving meanwhile, is answered before the next tick.
        while (my_server->ReceiveData())
            HandleRequest();
    }
}

void DoUpdate()
{
    static unsigned long long previous_time = 0;
    unsigned long long now = GetTickCountMs();
    if (previous_time == 0)
        previous_time = now;
    // Sleep only for what the last round of requests left of the period.
    unsigned long long elapsed = now - previous_time;
    if (elapsed < TICK_PERIOD_MS)
        SleepMs(unsigned(TICK_PERIOD_MS - elapsed));
    previous_time = GetTickCountMs();

    my_game_data->HandleUserData();
    my_game_data->HandleNpcs();
    my_physics->UpdateTheWorld();
    my_game_data->IncrementTime();
    my_world->HandleTheWorld();
}
