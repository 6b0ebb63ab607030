#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int FindFreePort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int found = -1;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        found = ntohs(address.sin_port);
    close(probe);
    return found;
}

ServerProcess::ServerProcess(bool make_accounts_folder, const std::vector<std::string>& extra_flags)
    : extra_flags(extra_flags)
{
    if (make_accounts_folder)
        std::filesystem::create_directories(folder.File("Data/Users"));
    if (!make_accounts_folder)
    {
        // Without its accounts folder the server stops at once; the test looks at how.
        Start();
        return;
    }
    // A port found free may be taken by someone else before the server binds it: try another.
    for (int attempt = 0; attempt < 5; attempt++)
    {
        if (Start() && WaitUntilListening())
            return;
        Stop();
    }
    ADD_FAILURE() << "korvane-server did not start; console:\n" << Console();
}

ServerProcess::~ServerProcess()
{
    Stop();
}

bool ServerProcess::Start()
{
    port = FindFreePort();
    std::vector<std::string> arguments = {KORVANE_SERVER_BINARY, "--port", std::to_string(port), "--bind",
                                          "127.0.0.1", "--data", folder.Path()};
    arguments.insert(arguments.end(), extra_flags.begin(), extra_flags.end());
    return process.Start(arguments, folder.File(console_name));
}

bool ServerProcess::Restart()
{
    Stop();
    // The earlier console stays for whoever reads the log of a failed test.
    console_name = "console-" + std::to_string(++restarts) + ".log";
    for (int attempt = 0; attempt < 5; attempt++)
    {
        if (Start() && WaitUntilListening())
            return true;
        Stop();
    }
    return false;
}

bool ServerProcess::WaitUntilListening()
{
    return process.WaitForConsole("Waiting for Connections...\n", 1, 10000);
}
