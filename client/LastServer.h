#pragma once

#include <string>

// The address box remembers the last server the player reached: the host's address alone, on the first line of
// $XDG_CONFIG_HOME/korvane/last-server ($HOME/.config/korvane/last-server when XDG_CONFIG_HOME is unset, empty or
// not an absolute path). The port is not kept: it comes from --port as always.

// The longest address kept: what the address buffer holds.
constexpr int LAST_SERVER_MAX_LENGTH = 29;

// The file's path from the two variables (either may be null); empty when neither names an absolute folder.
std::string GetLastServerPath(const char* xdg_config_home, const char* home);
// The same from this process's environment.
std::string GetLastServerPath();

// True for 1 to LAST_SERVER_MAX_LENGTH letters, digits and . - : _ (what the address box takes that may
// stand in a host name or an address).
bool IsRememberableAddress(const std::string& address);

// The remembered address, or "" when there is none to use: a missing or unreadable file, or a first line that
// is empty, too long or holds any other character (the whole line is then ignored, never cut).
std::string ReadLastServer(const std::string& path);

// Replaces the file with `address` and a newline: a temporary file beside it, then a rename, so a reader sees
// the old address or the new one. Missing folders are made 0700. False with the reason in `error` on failure.
bool WriteLastServer(const std::string& path, const std::string& address, std::string* error);

// What the address box shows first: --host when given, else the remembered address, else 127.0.0.1.
std::string ChooseInitialAddress(const char* host_flag, const std::string& remembered);
// The same with the address remembered in this process's environment's file.
std::string LoadInitialAddress(const char* host_flag);

// After a successful connection: remembers `address` in `path`. A failure is said on the console unless
// `*failure_said`, which it then sets; the game goes on and nothing is remembered.
void RememberLastServer(const std::string& path, const char* address, bool* failure_said);
// The same in this process's file, a failure said the first time only.
void RememberLastServer(const char* address);
