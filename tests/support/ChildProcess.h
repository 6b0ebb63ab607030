#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A program run by a test, with its console (standard output and error) captured to a file; stopped when the
// object goes.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs `arguments` (the program first) with its console written to `console_path`, as the user and group
    // `user` when given (which needs root).
    bool Start(const std::vector<std::string>& arguments, const std::string& console_path, uid_t user = NO_USER);
    static constexpr uid_t NO_USER = uid_t(-1);
    // In a forked child: drops the test's groups and becomes `user` (its group the same number); false when the
    // system refuses.
    static bool BecomeUser(uid_t user);

    // The running program's process id, or -1.
    pid_t Pid() const { return pid; }

    std::string Console() const;
    int CountInConsole(const std::string& text) const;
    // Waits until the console holds `text` `times` times; false on timeout.
    bool WaitForConsole(const std::string& text, int times, int timeout_ms) const;
    bool IsRunning();
    // Waits for the process to end by itself; its exit status (128 + signal when killed), or -1 on timeout.
    int WaitForExit(int timeout_ms);
    // SIGTERM, then SIGKILL if it does not end.
    void Stop();
    // Sends `signal` and waits for the process to end; its exit status, or -1 when it did not end in time.
    int Kill(int signal, int timeout_ms = 5000);

private:
    pid_t pid = -1;
    int exit_status = -1;
    std::string console_path;
};
