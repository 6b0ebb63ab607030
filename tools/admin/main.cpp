// korvane-admin: the operator's console of a running Korvane server, one command at a time.
#include "AdminClient.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Printed to stdout for --help and to stderr after an argument error.
const char USAGE[] =
    "Usage: korvane-admin [--socket PATH] COMMAND [ARGS...]\n"
    "\n"
    "Sends one command to a running korvane-server's admin socket and prints its answer. Exit status 0 when the\n"
    "server did it, 1 when it did not or could not be reached.\n"
    "\n"
    "  --socket PATH   the server's --admin-socket (default /run/korvane-server/admin.sock, the package's)\n"
    "  --help          show this text\n"
    "\n"
    "Commands:\n"
    "  status                         version, uptime, players, tick rate and work, objects, connections\n"
    "  players                        everybody online: id, name, address, state, since, requests/s\n"
    "  kick NAME [REASON]             ends the player's session as a logout would\n"
    "  ban NAME|ADDRESS|CIDR [DURATION] [REASON]\n"
    "                                 refuses the account's logins or the addresses' connections;\n"
    "                                 DURATION like 90s, 30m, 12h, 7d, 4w (none: for good)\n"
    "  unban NAME|ADDRESS|CIDR        takes a ban away\n"
    "  bans                           every ban in force\n"
    "  mute NAME [DURATION]           drops the player's chat lines\n"
    "  unmute NAME                    lets them through again\n"
    "  say TEXT                       a chat line to everybody, from \"Server\"\n"
    "  stop [SECONDS]                 tells everybody, waits, then stops the server cleanly\n";
}

int main(int argc, char** argv)
{
    std::string socket_path = DEFAULT_ADMIN_SOCKET;
    int next = 1;
    // Only leading words starting with "--" are options; the first other word starts the command,
    // so later "--" words go to the server unchanged.
    for (; next < argc && strncmp(argv[next], "--", 2) == 0; next++)
    {
        if (strcmp(argv[next], "--help") == 0)
        {
            printf("%s", USAGE);
            return 0;
        }
        // Reached for any unknown "--" word, or for --socket with no path after it; the message
        // names which.
        if (strcmp(argv[next], "--socket") != 0 || next + 1 >= argc)
        {
            fprintf(stderr, "korvane-admin: %s %s\n%s", argv[next],
                    strcmp(argv[next], "--socket") == 0 ? "needs a path" : "is not a flag", USAGE);
            return 1;
        }
        // ++next consumes the path, so the loop's next++ moves past it.
        socket_path = argv[++next];
    }
    if (next >= argc)
    {
        fprintf(stderr, "korvane-admin: no command\n%s", USAGE);
        return 1;
    }
    std::string command = argv[next];
    // Words are joined with single spaces, e.g. `--socket /tmp/a.sock kick Bob spam` gives socket
    // "/tmp/a.sock" and command "kick Bob spam"; a quoted argument keeps its inner spacing.
    for (int word = next + 1; word < argc; word++)
        command += std::string(" ") + argv[word];
    // Uses the default wait of 10000 ms.
    const AdminAnswer answer = SendAdminCommand(socket_path, command);
    // A successful answer goes to stdout unchanged; a failure goes to stderr with the tool's
    // prefix.
    fprintf(answer.ok ? stdout : stderr, "%s%s", answer.ok ? "" : "korvane-admin: ", answer.text.c_str());
    return answer.ok ? 0 : 1;
}
