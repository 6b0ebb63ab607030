/*
 * Decides which folder holds the game's Data/. The working folder comes first, then the installed
 * folder, which a non-empty environment value can override.
 */
#include "DataFolder.h"

#include <cstdlib>
#include <sys/stat.h>

std::string GetInstalledDataFolder(const char* environment_value)
{
    // An empty value counts as unset.
    if (environment_value != nullptr && environment_value[0] != '\0')
        return environment_value;
    return KORVANE_INSTALLED_DATA_DIR;
}

std::string GetInstalledDataFolder()
{
    return GetInstalledDataFolder(getenv("KORVANE_DATA_DIR"));
}

bool HasDataFolder(const std::string& folder)
{
    struct stat status = {};
    // An empty folder means Data relative to the working folder. A plain file named Data fails the
    // directory test.
    return stat((folder.empty() ? std::string("Data") : folder + "/Data").c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

bool ChooseDataFolder(const std::string& installed, std::string* folder)
{
    // Cleared first, so that true with "" means the working folder.
    folder->clear();
    if (HasDataFolder(""))
        return true;
    *folder = installed;
    return HasDataFolder(installed);
}
