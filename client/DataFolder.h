#pragma once

#include <string>

// The game's data is read from Data/ under the working folder. An installed client is started from the player's
// home, so without --data and without Data/ where it starts it changes into the installed folder first (the
// client writes nothing under its working folder, so a read-only one is fine).

// The folder looked in when the working folder has no Data/: $KORVANE_DATA_DIR when set and not empty (the tests
// point it at the build folder), else the folder chosen at build time (KORVANE_INSTALLED_DATA_DIR).
std::string GetInstalledDataFolder(const char* environment_value);
std::string GetInstalledDataFolder();

// True when `folder` holds a Data/ folder.
bool HasDataFolder(const std::string& folder);

// The folder to change into: "" for the working folder when it holds Data/, else `installed` when that holds
// Data/. False when neither does.
bool ChooseDataFolder(const std::string& installed, std::string* folder);
