#include "ServerProcess.h"

#include "Platform/Clock.h"
#include "RawConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

int FindFreePort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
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

namespace
{
// Debian's "nobody", who owns nothing and may do nothing but what the test's folder allows.
constexpr uid_t UNPRIVILEGED_USER = 65534;

// Hands the folder and everything in it to `user`, so that a server running as that user can write its accounts.
void GiveFolderTo(const std::string& path, uid_t user)
{
    std::error_code error;
    if (chown(path.c_str(), user, gid_t(user)) != 0)
        ADD_FAILURE() << "cannot hand " << path << " to user " << user;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        if (lchown(entry.path().c_str(), user, gid_t(user)) != 0)
            ADD_FAILURE() << "cannot hand " << entry.path() << " to user " << user;
}
}

ServerProcess::ServerProcess(bool make_accounts_folder, const std::vector<std::string>& server_flags,
                             ServerUser server_user, ServerConsole server_console)
    : extra_flags(server_flags), console(server_console)
{
    if (make_accounts_folder)
        std::filesystem::create_directories(folder.File("Data/Users"));
    if (server_user == ServerUser::UNPRIVILEGED && geteuid() == 0)
    {
        user = UNPRIVILEGED_USER;
        GiveFolderTo(folder.Path(), user);
    }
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
                                          "127.0.0.1",           "--data", folder.Path()};
    arguments.insert(arguments.end(), extra_flags.begin(), extra_flags.end());
    // The shell sets up standard output and becomes the server, so the process is still the server's.
    if (console == ServerConsole::CLOSED)
        arguments.insert(arguments.begin(), {"/bin/bash", "-c", "exec \"$@\" >&-", "bash"});
    else if (console == ServerConsole::READER_GONE)
        arguments.insert(arguments.begin(), {"/bin/bash", "-c", "exec \"$@\" > >(head -c 100 >/dev/null)", "bash"});
    return process.Start(arguments, folder.File(console_name), user);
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

bool ServerProcess::SetSoftLimit(int resource, rlim_t soft)
{
    const pid_t server = Pid();
    if (server <= 0)
        return false;
    const pid_t setter = fork();
    if (setter < 0)
        return false;
    if (setter == 0)
    {
        // Only system calls from here on: the test's other threads did not come along.
        if (user != ChildProcess::NO_USER && !ChildProcess::BecomeUser(user))
            _exit(2);
        // glibc declares prlimit with an enum of its own for the resource.
        const auto which = static_cast<__rlimit_resource>(resource);
        rlimit limit{};
        if (prlimit(server, which, nullptr, &limit) != 0)
            _exit(3);
        limit.rlim_cur = soft < limit.rlim_max ? soft : limit.rlim_max;
        _exit(prlimit(server, which, &limit, nullptr) == 0 ? 0 : 4);
    }
    int status = 0;
    return waitpid(setter, &status, 0) == setter && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ServerProcess::WaitUntilListening()
{
    if (console == ServerConsole::CAPTURED)
        return process.WaitForConsole("Waiting for Connections...\n", 1, 10000);
    // Nothing to read the server's word from: it listens once a connection is taken.
    const unsigned long long deadline = GetTickCountMs() + 10000;
    while (process.IsRunning() && GetTickCountMs() < deadline)
    {
        if (RawConnection(port).IsConnected())
            return true;
        SleepMs(20);
    }
    return false;
}

int ServerProcess::CountReports(const std::string& start) const
{
    std::istringstream lines(Console());
    std::string line;
    int reports = 0;
    while (std::getline(lines, line))
    {
        // A console started with --log-timestamps begins each line with its time: "2026-12-13T06:30:01.123Z ".
        if (line.size() > 25 && line[4] == '-' && line[10] == 'T' && line[23] == 'Z' && line[24] == ' ')
            line.erase(0, 25);
        int left_out = 0;
        char like[] = " like: ";
        const size_t told = line.find(like);
        if (sscanf(line.c_str(), "Left out %d more line", &left_out) == 1 && told != std::string::npos &&
            line.compare(told + strlen(like), start.size(), start) == 0)
            reports += left_out;
        else if (line.compare(0, start.size(), start) == 0)
            reports++;
    }
    return reports;
}

bool ServerProcess::WaitForReports(const std::string& start, int times, int timeout_ms) const
{
    const unsigned long long deadline = GetTickCountMs() + unsigned(timeout_ms);
    while (CountReports(start) < times)
    {
        if (GetTickCountMs() > deadline)
            return false;
        SleepMs(20);
    }
    return true;
}
