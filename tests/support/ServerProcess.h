#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <string>
#include <sys/resource.h>
#include <vector>

// Who the server runs as. Root is exempt from some of the system's limits (on processes and threads), so a test
// that sets one on the server runs it as an unprivileged user when the test itself runs as root.
enum class ServerUser
{
    TEST_USER,
    UNPRIVILEGED, // "nobody" when the test is root, else the test's own user
};

// Where the server's standard output goes. Its standard error is always captured.
enum class ServerConsole
{
    CAPTURED,    // to a file the test reads
    CLOSED,      // nowhere: the descriptor is closed
    READER_GONE, // into a pipe whose reader stops after the first few lines
};

// The real korvane-server, started on 127.0.0.1 on a free port in a temporary folder that holds
// Data/Users/, with its console captured to a file; stopped when the object goes.
class ServerProcess
{
public:
    // Starts the server and waits until it says it is waiting for connections.
    // `make_accounts_folder` false starts it without Data/Users/; `server_flags` go on its command line.
    explicit ServerProcess(bool make_accounts_folder = true, const std::vector<std::string>& server_flags = {},
                           ServerUser server_user = ServerUser::TEST_USER,
                           ServerConsole server_console = ServerConsole::CAPTURED);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port; }
    // The running server's process id, or -1.
    pid_t Pid() const { return process.Pid(); }
    // Sets the running server's soft limit on `resource` (RLIMIT_...) to `soft`, or to its hard limit when `soft`
    // is higher, as the server's own user may (the test may lack the right to change another user's limits).
    // False when that is refused.
    bool SetSoftLimit(int resource, rlim_t soft);
    const TempFolder& Folder() const { return folder; }
    std::string AccountFile(const std::string& name) const { return folder.File("Data/Users/" + name + ".kvn"); }

    std::string Console() const { return process.Console(); }
    // Waits until the console holds `text` `times` times (default once); false on timeout.
    bool WaitForConsole(const std::string& text, int times = 1, int timeout_ms = 10000) const
    {
        return process.WaitForConsole(text, times, timeout_ms);
    }
    int CountInConsole(const std::string& text) const { return process.CountInConsole(text); }
    // How many lines starting with `start` the server reported: those it printed, and those it left out of a busy
    // second and counted ("Left out 12 more lines like: Spawn request from 3.").
    int CountReports(const std::string& start) const;
    // Waits until CountReports(start) reaches `times`; false on timeout.
    bool WaitForReports(const std::string& start, int times, int timeout_ms = 10000) const;
    bool IsRunning() { return process.IsRunning(); }
    // Waits for the process to end by itself; its exit status, or -1 on timeout.
    int WaitForExit(int timeout_ms = 10000) { return process.WaitForExit(timeout_ms); }
    void Stop() { process.Stop(); }
    // Sends `signal` and waits for the server to end; its exit status (128 + signal when killed by it).
    int Kill(int signal) { return process.Kill(signal); }
    // Stops this server if it still runs and starts a fresh one on the same folder (on a new port), its console
    // in a new file; false when it does not come up.
    bool Restart();

private:
    bool Start();
    bool WaitUntilListening();

    TempFolder folder;
    std::vector<std::string> extra_flags;
    ServerConsole console;
    uid_t user = ChildProcess::NO_USER;
    int port = 0;
    int restarts = 0;
    std::string console_name = "console.log";
    ChildProcess process;
};

// A free TCP port on 127.0.0.1 at the moment of asking.
int FindFreePort();
