// Where the client finds the game's data: Data/ where it starts, else the installed folder.
#include "DataFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Runs the test from `folder`, and back where it was afterwards.
class WorkingFolder
{
public:
    // The folder is remembered before the switch, so the destructor returns there even when an
    // expectation fails partway through a case.
    explicit WorkingFolder(const std::string& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};
} // namespace

TEST(DataFolder, TheEnvironmentOverridesTheInstalledFolderUnlessEmpty)
{
    const std::string built_in = GetInstalledDataFolder(nullptr);
    EXPECT_FALSE(built_in.empty());
    EXPECT_EQ(built_in[0], '/');
    // An empty value counts as unset and gives the built-in folder, which is an absolute path.
    EXPECT_EQ(GetInstalledDataFolder(""), built_in);
    EXPECT_EQ(GetInstalledDataFolder("/opt/korvane"), "/opt/korvane");
}

TEST(DataFolder, TheWorkingFolderComesFirstThenTheInstalledOne)
{
    TempFolder with_data, installed, empty;
    // Creating Data/Sounds makes with_data's Data folder exist too; installed gets only an empty
    // Data folder.
    std::filesystem::create_directories(with_data.File("Data/Sounds"));
    std::filesystem::create_directories(installed.File("Data"));
    // A file named Data is not the data.
    WriteWholeFile(empty.File("Data"), "");
    struct Case
    {
        std::string working, installed;
        bool found;
        std::string folder;
    };
    // An empty expected folder means Data/ in the working folder was chosen. Even when nothing is
    // found, the installed folder is still reported. Case four works from inside installed/Data,
    // which has no Data of its own, so it falls back to installed.
    const Case cases[] = {
        {with_data.Path(), installed.Path(), true, ""},
        {with_data.Path(), empty.Path(), true, ""},
        {empty.Path(), installed.Path(), true, installed.Path()},
        {installed.Path() + "/Data", installed.Path(), true, installed.Path()},
        {empty.Path(), empty.Path(), false, empty.Path()},
        {empty.Path(), empty.File("missing"), false, empty.File("missing")},
    };
    for (const Case& c : cases)
    {
        // Only this case runs from the working folder; it is restored at the end of each
        // iteration.
        WorkingFolder here(c.working);
        // The folder starts stale, so every case has to overwrite it, including those where
        // nothing is found.
        std::string folder = "stale";
        EXPECT_EQ(ChooseDataFolder(c.installed, &folder), c.found) << c.working << " " << c.installed;
        EXPECT_EQ(folder, c.folder) << c.working << " " << c.installed;
    }
}
