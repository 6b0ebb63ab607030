// Feeds raw request bytes, as one client's connection delivers them, through the server's request path:
// the input is cut into frames by their 4-byte length prefix like the transport cuts a stream, and each
// body is decoded, checked and handled by the server's own HandleRequest against a live game state (the
// start-up world, the shop, accounts saved into a private Data/Users/), with a simulation tick now and then
// (see TICK_EVERY). A user id is only usable after a login or sign-up earlier in the same input, exactly as on a
// connection (and the input names it by the order of issue, see RepeatIssuedUserID), so the fuzzer learns
// sequences like sign-up, hangar update, take-off, updates, landing.
//
// The server is the in-process one (tests/support/InProcessServer.h): the real handlers, with no transport
// and no main loop. Every request must be answered or its connection ended exactly once, and every reply must
// read whole the way the client reads it.
//
// Accounts are written relative to the working directory, so each input runs inside a private folder;
// give the fuzzer absolute paths (corpus folders, -artifact_prefix) so that its own files land where meant.
#include "ClientReading.h"
#include "FuzzFrames.h"
#include "InProcessServer.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "GameData/PasswordHash.h"
#include "Network/NetworkConstants.h"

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

InProcessServer* server = nullptr;

// The one connection the input arrives on.
struct Connection
{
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
    delete server;
    server = new InProcessServer;
    server->World().Open();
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
    std::vector<char> body(frame, frame + length);
    RepeatIssuedUserID(body.data(), length);
    // Every request comes from an address of its own, so that failed logins are never delayed: the delays are
    // real sleeps.
    static uint32_t address = 0;
    const InProcessServer::Outcome outcome = server->Handle(connection.number, body.data(), length, ++address);
    // An unanswered request would keep its slot for ever; a second answer would go to nobody.
    Require(outcome.answers == 1);
    connection.ended = outcome.ended;
    if (!outcome.ended)
    {
        // The server's own replies are whole records, every one.
        const int reply_length = int(outcome.reply.size());
        Require(reply_length > 0 && reply_length <= MAX_REPLY_LENGTH);
        Require(ReadReplyAsClient(connection.client, outcome.reply.data(), reply_length) == ReplyRead::WHOLE);
    }
    // Only a connection of an earlier input can be closed by another's login; its player has gone quiet for ever,
    // so nothing more happens to it.
    for (unsigned long long closed : server->TakeClosedConnections())
        Require(closed != connection.number);
    for (unsigned int user_id : server->SessionsOnline().OfConnection(connection.number))
        if (std::find(connection.issued_user_ids.begin(), connection.issued_user_ids.end(), user_id) ==
            connection.issued_user_ids.end())
            connection.issued_user_ids.push_back(user_id);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeAccountsFolder();
    UseCheapestPasswordHash();
    MakeTheWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int inputs = 0;
    if (++inputs > INPUTS_PER_WORLD)
    {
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
            server->World().Tick();
        Handle(frame, length);
        // The client connects again; ids issued on the old connection are not his on the new one, and the
        // server has ended their sessions as it does when a connection ends.
        if (connection.ended)
        {
            server->Disconnect(connection.number);
            OpenConnection();
        }
    }
    Require(fchdir(home_folder) == 0);
    return 0;
}
