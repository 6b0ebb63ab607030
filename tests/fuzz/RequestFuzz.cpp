// Feeds raw request bytes, as one client's connection delivers them, through the server's request path:
// the input is cut into frames by their 4-byte length prefix like the transport cuts a stream, and each
// body is decoded, checked and handled by the server's own HandleRequest against a live game state (the
// start-up world, the shop, accounts saved into a private Data/Users/), with a simulation tick now and then
// (see TICK_EVERY). A user id is only usable after a login or sign-up earlier in the same input, exactly as on a
// connection (and the input names it by the order of issue, see RepeatIssuedUserID), so the fuzzer learns
// sequences like sign-up, hangar update, take-off, updates, landing.
//
// The transport is replaced by the one connection below: this file defines the functions through which
// the handlers reach it (server/RequestConnection.h), so neither the transport nor the server's main loop
// is linked. Every request must be answered or its connection ended exactly once, and every reply must
// read whole the way the client reads it.
//
// Accounts are written relative to the working directory, so each input runs inside a private folder;
// give the fuzzer absolute paths (corpus folders, -artifact_prefix) so that its own files land where meant.
#include "AccountPreparation.h"
#include "ClientReading.h"
#include "FuzzFrames.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "GameData/PasswordHash.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Network/NetworkConstants.h"
#include "Physics/PhysicsModule.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "Sessions.h"
#include "World/World.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <endian.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The server's modules the handlers use. Server.cpp, which defines them for the real server, is not linked:
// its main loop listens on a port and its tick waits for the clock.
ServerGameData* my_game_data;
DecodeModule* my_decode;
EncodeModule* my_encode;
PhysicsModule* my_physics;
World* my_world;
UserDatabase* my_database;
Sessions* my_sessions;

namespace
{
// Building the start-up world costs as much as a few hundred requests, and every tick moves some 280
// objects: the world is built again every INPUTS_PER_WORLD inputs (which also bounds what players leave
// flying in it), and it ticks before every TICK_EVERY-th request of an input, starting with the first.
// Between two rebuilds an input meets the ships and logged-in players earlier inputs left: a finding that
// does not come back from its input alone comes back with the inputs run before it. Accounts, though, are
// removed before every input, so that a sign-up the fuzzer has learnt keeps working.
constexpr int INPUTS_PER_WORLD = 256;
constexpr int TICK_EVERY = 4;

void Require(bool promise)
{
    if (!promise)
        abort();
}

// The one connection the input arrives on.
struct Connection
{
    char* request = nullptr; // the body being handled; the transport frees it when it answers
    int length = 0;
    std::shared_ptr<void> prepared; // what the connection's thread made of the request
    int answers = 0;                // replies sent plus connection endings, for the request being handled
    bool ended = false;
    unsigned long long number = 0;             // as the transport numbers connections
    std::vector<unsigned int> issued_user_ids; // in the order of issue, including ids since given back
    ClientGameData* client = nullptr;          // what the client on the other end has read of the replies
};
Connection connection;

std::string accounts_root; // holds Data/Users/
int home_folder = -1;      // where the fuzzer was started

void OpenConnection()
{
    connection.number++;
    connection.ended = false;
    connection.issued_user_ids.clear();
    delete connection.client;
    connection.client = new ClientGameData;
}

void RemoveAccountFiles()
{
    const std::string folder = accounts_root + "/Data/Users";
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    while (dirent* entry = readdir(directory))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            unlink((folder + "/" + entry->d_name).c_str());
    closedir(directory);
}

void RemoveAccountsFolder()
{
    RemoveAccountFiles();
    rmdir((accounts_root + "/Data/Users").c_str());
    rmdir((accounts_root + "/Data").c_str());
    rmdir(accounts_root.c_str());
}

void MakeAccountsFolder()
{
    const char* shared_memory = "/dev/shm";
    struct stat folder;
    // Every save is flushed to disk; in memory that costs nothing.
    std::string base = stat(shared_memory, &folder) == 0 && S_ISDIR(folder.st_mode) ? shared_memory : "/tmp";
    std::string path = base + "/korvane-fuzz-request-XXXXXX";
    Require(mkdtemp(&path[0]) != nullptr);
    accounts_root = path;
    Require(mkdir((path + "/Data").c_str(), 0700) == 0 && mkdir((path + "/Data/Users").c_str(), 0700) == 0);
    home_folder = open(".", O_RDONLY | O_DIRECTORY);
    Require(home_folder >= 0);
    atexit(RemoveAccountsFolder);
}

// What RunServer builds before it waits for connections.
void MakeTheWorld()
{
    srand(1);
    my_sessions = new Sessions;
    my_game_data = new ServerGameData;
    my_physics = new PhysicsModule(my_game_data);
    my_world = new World(my_game_data);
    for (int line = 0; line < CHAT_LINES; line++)
        my_game_data->GetChat(line)[0] = '\0';
    strcpy(my_game_data->GetChat(0), "-- Welcome to Korvane --");
    my_world->InitializeWorld();
}

void EndTheWorld()
{
    delete my_world;
    delete my_physics;
    delete my_game_data;
    delete my_sessions;
}

// The ids the server issues depend on every sign-up since the world was built, so an input cannot know
// them; a client simply repeats the id it was given. So does the fuzzer: in a request that names a user
// id, the values 1 to n stand for the first to the n-th id issued on this connection. Every other value
// goes to the server as it is.
void RepeatIssuedUserID(char* body, int length)
{
    const char header = body[0];
    if (length < 5 || !(header == HEADER_HANGAR || header == HEADER_HANGAR_UPDATE || header == HEADER_LOGOUT ||
                        header == HEADER_SPAWN || header == HEADER_UPDATE))
        return;
    uint32_t named;
    memcpy(&named, body + 1, 4);
    named = le32toh(named);
    if (named < 1 || named > connection.issued_user_ids.size())
        return;
    const uint32_t issued = htole32(connection.issued_user_ids[named - 1]);
    memcpy(body + 1, &issued, 4);
}

void Handle(const uint8_t* frame, int length)
{
    // The transport hands over a private heap copy, exactly sized: a read past it is seen.
    connection.request = static_cast<char*>(malloc(size_t(length)));
    memcpy(connection.request, frame, size_t(length));
    RepeatIssuedUserID(connection.request, length);
    connection.length = length;
    connection.answers = 0;
    // Every request comes from an address of its own, so that failed logins are never delayed: the delays are
    // real sleeps.
    static uint32_t address = 0;
    RequestOrigin origin;
    origin.address = ++address;
    origin.logged_in = my_sessions->HasAny(connection.number);
    origin.gone = [] { return false; };
    connection.prepared = PrepareAccountRequest(connection.request, length, origin);
    HandleRequest();
    connection.prepared = nullptr;
    // An unanswered request would keep its slot for ever; a second answer would go to nobody.
    Require(connection.answers == 1);
    for (unsigned int user_id : my_sessions->OfConnection(connection.number))
        if (std::find(connection.issued_user_ids.begin(), connection.issued_user_ids.end(), user_id) ==
            connection.issued_user_ids.end())
            connection.issued_user_ids.push_back(user_id);
}
}

// The transport, as the request handlers use it: one connection, one request at a time.
const char* GetRequestBody()
{
    return connection.request;
}

int GetRequestLength()
{
    return connection.length;
}

const std::shared_ptr<void>& GetRequestPreparation()
{
    return connection.prepared;
}

void MarkRequestConnectionLoggedIn(bool)
{
    // The one connection never times out: there is nothing to tell.
}

void AnswerRequest(char* reply, int length)
{
    free(connection.request);
    connection.request = nullptr;
    connection.answers++;
    // The server's own replies are whole records, every one.
    Require(length > 0 && length <= MAX_REPLY_LENGTH);
    Require(ReadReplyAsClient(connection.client, reply, length) == ReplyRead::WHOLE);
    free(reply);
}

void DoBeforeAnswering(std::function<void()> work)
{
    work();
}

void CloseRequestConnection()
{
    free(connection.request);
    connection.request = nullptr;
    connection.answers++;
    connection.ended = true;
}

unsigned long long GetRequestConnection()
{
    return connection.number;
}

void CloseConnection(unsigned long long number)
{
    // Only a connection of an earlier input can be another one; its player has gone quiet for ever, so
    // nothing more happens to it. The connection being served ends only through CloseRequestConnection.
    Require(number != connection.number);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeAccountsFolder();
    my_decode = new DecodeModule;
    my_encode = new EncodeModule;
    my_database = new UserDatabase;
    UseCheapestPasswordHash();
    MakeTheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int inputs = 0;
    if (++inputs > INPUTS_PER_WORLD)
    {
        EndTheWorld();
        MakeTheWorld();
        inputs = 1;
    }
    RemoveAccountFiles();
    Require(chdir(accounts_root.c_str()) == 0);
    OpenConnection();
    FrameCutter frames(data, size);
    const uint8_t* frame;
    int length;
    for (int request = 0; frames.Next(MAX_REQUEST_LENGTH, &frame, &length); request++)
    {
        if (request % TICK_EVERY == 0)
            SimulateOneTick();
        Handle(frame, length);
        // The client connects again; ids issued on the old connection are not his on the new one, and the
        // server has ended their sessions as it does when a connection ends.
        if (connection.ended)
        {
            EndSessionsOfConnection(connection.number);
            OpenConnection();
        }
    }
    Require(fchdir(home_folder) == 0);
    return 0;
}
