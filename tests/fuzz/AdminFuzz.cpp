// Feeds text to what the server reads from its operator: each line of the input as a command on the admin console
// (against the in-process server, with two players online whom kicks and bans may end), and the whole input as a
// bans file, which must read back the same once written. The console must answer every line with "ok" or an
// error, and never crash or hang.
//
// Bans are written relative to the working directory, so the fuzzer works inside a private folder in memory.
#include "AdminConsole.h"
#include "BanList.h"
#include "InProcessServer.h"
#include "MainLoopMailbox.h"
#include "TickHistory.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/PasswordHash.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every command line may write the bans file: a few lines an input keep the runs fast.
constexpr int MOST_COMMANDS = 16;

void Require(bool promise)
{
    if (!promise)
        abort();
}

InProcessServer* server = nullptr;
BanList* bans = nullptr;
TickHistory ticks;
MainLoopMailbox mailbox(true);
AdminConsole* console = nullptr;
unsigned long long next_connection = 1;

void SignUp(const char* name)
{
    if (server->SessionsOnline().FindAccount(name) != 0)
        return;
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(UserDatabase::AccountExists(name) ? HEADER_LOGIN : HEADER_REGISTER);
    encode.PutUsername(name);
    encode.PutPassword("pw");
    server->Handle(next_connection++, encode.GetBuffer(), encode.GetBufferLength(), 0x0100007f);
    free(encode.GetBuffer()); // the request's bytes are the sender's to free
}

// The bans as the file keeps them: what must survive a write and a read.
std::string Kept(const std::vector<Ban>& kept)
{
    std::string text;
    for (const Ban& ban : kept)
        text += ban.Target() + "|" + std::to_string(ban.until) + "|" + ban.reason + "\n";
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string path = "/dev/shm/korvane-fuzz-admin-XXXXXX";
    struct stat folder;
    if (stat("/dev/shm", &folder) != 0)
        path = "/tmp/korvane-fuzz-admin-XXXXXX";
    Require(mkdtemp(&path[0]) != nullptr && chdir(path.c_str()) == 0);
    Require(mkdir("Data", 0700) == 0 && mkdir("Data/Users", 0700) == 0);
    UseCheapestPasswordHash();
    server = new InProcessServer;
    server->World().Open();
    bans = new BanList("Data/bans");
    console = new AdminConsole({server->Context(), [] { return 2; }, *bans, ticks, mailbox, 100, 0});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::string problems;
    const std::vector<Ban> read = BanList::Parse(input, &problems);
    std::string again;
    Require(Kept(BanList::Parse(BanList::Format(read), &again)) == Kept(read) && again.empty());

    // Whoever an earlier input banned, kicked or muted is let back in.
    remove("Data/bans");
    Require(bans->Load(0, &problems));
    server->SessionsOnline().Unmute("ann");
    SignUp("ann");
    SignUp("bob");
    size_t start = 0;
    for (int command = 0; command < MOST_COMMANDS && start <= input.size(); command++)
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        // What the admin socket lets through: one line of printable ASCII, at most 1,024 bytes.
        if (line.size() > 1024 ||
            line.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                   "abcdefghijklmnopqrstuvwxyz{|}~") != std::string::npos)
            continue;
        const std::string answer = console->Run(line);
        Require(answer.rfind("ok\n", 0) == 0 || answer.rfind("error: ", 0) == 0);
        Require(!answer.empty() && answer.back() == '\n');
        for (unsigned long long closed : server->TakeClosedConnections())
            server->Disconnect(closed);
    }
    return 0;
}
