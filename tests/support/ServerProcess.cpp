#include "ServerProcess.h"

#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

ServerProcess::ServerProcess(bool make_accounts_folder)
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
    std::string console_path = folder.File("console.log");
    pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        int console = open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(console, STDOUT_FILENO);
        dup2(console, STDERR_FILENO);
        std::string port_text = std::to_string(port);
        execl(KORVANE_SERVER_BINARY, KORVANE_SERVER_BINARY, "--port", port_text.c_str(), "--bind", "127.0.0.1",
              "--data", folder.Path().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return true;
}

bool ServerProcess::WaitUntilListening()
{
    unsigned long long deadline = GetTickCountMs() + 10000;
    while (CountInConsole("Waiting for Connections...\n") == 0)
    {
        if (!IsRunning() || GetTickCountMs() > deadline)
            return false;
        SleepMs(5);
    }
    return true;
}

std::string ServerProcess::Console() const
{
    return ReadWholeFile(folder.File("console.log"));
}

int ServerProcess::CountInConsole(const std::string& text) const
{
    std::string console = Console();
    int count = 0;
    for (size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + text.size()))
        count++;
    return count;
}

bool ServerProcess::WaitForConsole(const std::string& text, int times, int timeout_ms) const
{
    unsigned long long deadline = GetTickCountMs() + timeout_ms;
    while (CountInConsole(text) < times)
    {
        if (GetTickCountMs() > deadline)
            return false;
        SleepMs(5);
    }
    return true;
}

bool ServerProcess::IsRunning()
{
    if (pid <= 0)
        return false;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
        exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return false;
    }
    return true;
}

int ServerProcess::WaitForExit(int timeout_ms)
{
    unsigned long long deadline = GetTickCountMs() + timeout_ms;
    while (IsRunning())
    {
        if (GetTickCountMs() > deadline)
            return -1;
        SleepMs(5);
    }
    return exit_status;
}

void ServerProcess::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (WaitForExit(5000) < 0)
    {
        kill(pid, SIGKILL);
        WaitForExit(5000);
    }
}
