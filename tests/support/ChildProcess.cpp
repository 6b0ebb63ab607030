/*
 * Runs a program in a forked child with standard input read from /dev/null and standard output and
 * error sent to a file, then lets tests poll that file and the process state. pid is -1 when
 * nothing is running. IsRunning reaps the child with a non-blocking waitpid and records
 * exit_status, and WaitForExit, Stop and Kill are built on it; the destructor calls Stop.
 */
#include "ChildProcess.h"

#include "Platform/Clock.h"
#include "TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::BecomeUser(uid_t user)
{
    // Groups and gid are set before setuid, because once setuid gives up root the other two calls
    // would be refused.
    return setgroups(0, nullptr) == 0 && setgid(gid_t(user)) == 0 && setuid(user) == 0;
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::string& console, uid_t user)
{
    console_path = console;
    // Cleared so that a status left from an earlier run is not reported for this one.
    exit_status = -1;
    pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        // From here on the code runs only in the child; O_TRUNC makes the console file hold only
        // this run's output.
        int output = open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        // The child exits with 126 when it cannot change user and with 127 when execv returns,
        // which happens only on failure.
        if (user != NO_USER && !BecomeUser(user))
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return true;
}

std::string ChildProcess::Console() const
{
    return ReadWholeFile(console_path);
}

int ChildProcess::CountInConsole(const std::string& text) const
{
    std::string console = Console();
    int count = 0;
    // The search resumes after each match, so matches never overlap: "aa" is found once in "aaa".
    for (size_t at = console.find(text); at != std::string::npos; at = console.find(text, at + text.size()))
        count++;
    return count;
}

bool ChildProcess::WaitForConsole(const std::string& text, int times, int timeout_ms) const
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

bool ChildProcess::IsRunning()
{
    if (pid <= 0)
        return false;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid)
    {
        // A child killed by SIGTERM (15) is recorded as 143.
        exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid = -1;
        return false;
    }
    return true;
}

int ChildProcess::WaitForExit(int timeout_ms)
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

void ChildProcess::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // A negative result means the child was still running after 5 seconds.
    if (WaitForExit(5000) < 0)
    {
        kill(pid, SIGKILL);
        WaitForExit(5000);
    }
}

int ChildProcess::Kill(int signal, int timeout_ms)
{
    // Once the child has been reaped, no signal is sent and the status already recorded is
    // returned.
    if (pid <= 0)
        return exit_status;
    kill(pid, signal);
    return WaitForExit(timeout_ms);
}
