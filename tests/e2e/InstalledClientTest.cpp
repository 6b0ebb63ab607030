// The client as installed: started from the player's home (no Data/ there) it reads the installed data, and it
// remembers the server it reached.
#include "ClientSession.h"
#include "GameScreens.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int CONNECT_X = 437, CONNECT_Y = 366;

// The client under test and the folder holding its installed Data/: the build's, unless the packages' test
// points these at a client and data unpacked from the packages.
std::string Setting(const char* variable, const char* otherwise)
{
    const char* value = getenv(variable);
    return value != nullptr && value[0] != '\0' ? value : otherwise;
}
std::string ClientBinary()
{
    return Setting("KORVANE_UNPACKED_CLIENT", KORVANE_CLIENT_BINARY);
}
std::string InstalledData()
{
    return Setting("KORVANE_UNPACKED_DATA", KORVANE_BUILD_FOLDER);
}

// The client run from `working` with $KORVANE_DATA_DIR in place of the installed folder.
std::vector<std::string> StartedElsewhere(const std::string& working, const std::string& installed)
{
    return {"/usr/bin/env", "-C", working, "KORVANE_DATA_DIR=" + installed, ClientBinary(), "--windowed"};
}
} // namespace

class InstalledClient : public ClientSession
{
protected:
    std::vector<std::string> ClientCommand() const override
    {
        std::vector<std::string> command = StartedElsewhere(home.Path(), InstalledData());
        command.insert(command.end(), {"--port", std::to_string(GamePort())});
        return command;
    }

    TempFolder home;
};

TEST_F(InstalledClient, PlaysFromAnotherFolderAndRemembersTheServerItReached)
{
    ASSERT_TRUE(WaitForScreen("address", GameScreens::IsAddressScreen));
    const std::string remembered = ConfigFolder() + "/korvane/last-server";
    EXPECT_FALSE(FileExists(remembered));
    Desktop::Click(CONNECT_X, CONNECT_Y);
    // The main menu's picture comes from the data; the splash takes seven seconds.
    ASSERT_TRUE(WaitForScreen("main menu", GameScreens::IsMainMenu, 30000));
    EXPECT_EQ(ReadWholeFile(remembered), "127.0.0.1\n");
    // Nothing was written where the client was started.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST(ClientWithoutData, NamesBothPlacesItLookedAndExitsWithStatusOne)
{
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "the client needs an X display: run through ./test.sh";
    TempFolder home, installed;
    ChildProcess client;
    ASSERT_TRUE(client.Start(StartedElsewhere(home.Path(), installed.Path()), installed.File("client.log")));
    EXPECT_EQ(client.WaitForExit(20000), 1);
    const std::string console = client.Console();
    EXPECT_NE(console.find("No game data"), std::string::npos) << console;
    for (const TempFolder* folder : {&home, &installed})
    {
        const std::string looked_in = std::filesystem::canonical(folder->Path()).string() + "/Data";
        EXPECT_NE(console.find(looked_in), std::string::npos) << looked_in << " in " << console;
    }
}
