#include "LastServer.h"

#include "GameData/AccountRules.h"
#include "Platform/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char DEFAULT_ADDRESS[] = "127.0.0.1";
const char FILE_NAME[] = "last-server";

bool IsAbsoluteFolder(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// What the address box takes, less what never stands in a host name or an address.
bool IsAddressCharacter(char c)
{
    return IsEditBoxCharacter(c) && strchr("!()<>?", c) == nullptr;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Makes `folder` and whatever is missing above it, each new one 0700 (the configuration is the player's own).
bool MakeFolders(const std::string& folder, std::string* error)
{
    struct stat status = {};
    if (stat(folder.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
            return true;
        *error = folder + " is not a folder";
        return false;
    }
    if (folder != "/" && !MakeFolders(FolderOf(folder), error))
        return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        *error = "cannot make " + folder + ": " + strerror(errno);
        return false;
    }
    return true;
}
} // namespace

std::string GetLastServerPath(const char* xdg_config_home, const char* home)
{
    if (IsAbsoluteFolder(xdg_config_home))
        return std::string(xdg_config_home) + "/korvane/" + FILE_NAME;
    if (IsAbsoluteFolder(home))
        return std::string(home) + "/.config/korvane/" + FILE_NAME;
    return "";
}

std::string GetLastServerPath()
{
    return GetLastServerPath(getenv("XDG_CONFIG_HOME"), getenv("HOME"));
}

bool IsRememberableAddress(const std::string& address)
{
    if (address.empty() || address.size() > static_cast<size_t>(LAST_SERVER_MAX_LENGTH))
        return false;
    for (char c : address)
        if (!IsAddressCharacter(c))
            return false;
    return true;
}

std::string ReadLastServer(const std::string& path)
{
    if (path.empty())
        return "";
    // Not blocking on a FIFO or a device someone put there: only a regular file is read, and only its start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return "";
    struct stat status = {};
    char start[LAST_SERVER_MAX_LENGTH + 2];
    ssize_t length = -1;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        length = read(fd, start, sizeof start);
    close(fd);
    if (length <= 0)
        return "";
    std::string line(start, static_cast<size_t>(length));
    const size_t end = line.find('\n');
    if (end == std::string::npos && line.size() > static_cast<size_t>(LAST_SERVER_MAX_LENGTH))
        return ""; // longer than any address kept
    line = line.substr(0, end);
    return IsRememberableAddress(line) ? line : "";
}

bool WriteLastServer(const std::string& path, const std::string& address, std::string* error)
{
    if (path.empty())
    {
        *error = "neither XDG_CONFIG_HOME nor HOME names a folder";
        return false;
    }
    if (!IsRememberableAddress(address))
    {
        *error = "the address is not one to remember";
        return false;
    }
    if (!MakeFolders(FolderOf(path), error))
        return false;
    // Not forced to disk: a crash at the wrong moment loses at most the address, and the game never waits on it.
    return ReplaceFile(path, address + "\n", Durability::IN_PLACE, error);
}

std::string ChooseInitialAddress(const char* host_flag, const std::string& remembered)
{
    if (host_flag != nullptr)
        return host_flag;
    return remembered.empty() ? DEFAULT_ADDRESS : remembered;
}

std::string LoadInitialAddress(const char* host_flag)
{
    return ChooseInitialAddress(host_flag, host_flag != nullptr ? "" : ReadLastServer(GetLastServerPath()));
}

void RememberLastServer(const std::string& path, const char* address, bool* failure_said)
{
    std::string error;
    if (WriteLastServer(path, address, &error) || *failure_said)
        return;
    *failure_said = true;
    printf("The last server's address is not remembered: %s.\n", error.c_str());
}

void RememberLastServer(const char* address)
{
    static bool failure_said = false;
    RememberLastServer(GetLastServerPath(), address, &failure_said);
}
