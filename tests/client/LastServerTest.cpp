// Remembering the last server: where the file lives, what is read back, the writing and the first address shown.
#include "LastServer.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
// A row of a table: two inputs (null for unset) and the answer expected.
struct Case
{
    const char* first;
    const char* second;
    const char* expected;
};

const char* Shown(const char* value)
{
    return value != nullptr ? value : "(unset)";
}

template <size_t N, typename Function>
void ExpectEach(const Case (&cases)[N], Function function)
{
    for (const Case& c : cases)
        EXPECT_EQ(function(c.first, c.second), c.expected) << Shown(c.first) << " " << Shown(c.second);
}
} // namespace

TEST(LastServer, TheFileLivesUnderXdgConfigHomeElseUnderHomesConfig)
{
    // XDG_CONFIG_HOME, HOME, the file.
    const Case cases[] = {
        {"/x/config", "/home/ann", "/x/config/korvane/last-server"},
        {"/x/config", nullptr, "/x/config/korvane/last-server"},
        {nullptr, "/home/ann", "/home/ann/.config/korvane/last-server"},
        {"", "/home/ann", "/home/ann/.config/korvane/last-server"},
        // A relative XDG_CONFIG_HOME is not a base folder: it is ignored.
        {"config", "/home/ann", "/home/ann/.config/korvane/last-server"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"relative", "also/relative", ""},
    };
    ExpectEach(cases,
               [](const char* xdg_config_home, const char* home) { return GetLastServerPath(xdg_config_home, home); });
}

TEST(LastServer, OnlyTheFirstLineIsReadAndOnlyWhenItIsAnAddress)
{
    const std::string longest(LAST_SERVER_MAX_LENGTH, 'a');
    struct Case
    {
        std::string contents;
        std::string expected;
    };
    const Case cases[] = {
        {"10.1.2.3\n", "10.1.2.3"},
        {"10.1.2.3", "10.1.2.3"},
        {"game.example-host.org\nsecond line\n", "game.example-host.org"},
        {"fe80::1\n", "fe80::1"},
        {longest + "\n", longest},
        {longest, longest},
        {longest + "a\n", ""}, // too long: ignored, not cut short
        {longest + longest + longest, ""},
        {"\n10.1.2.3\n", ""},
        {"", ""},
        {"10.1.2.3 \n", ""},
        {"10.1.2.3\r\n", ""},
        {"host/../x\n", ""},
        {"a;rm -rf\n", ""},
        {"ho!st\n", ""}, // the address box takes '!', a host name never has it
        {std::string("10.1\0.2.3\n", 10), ""},
        {"h\xc3\xa9te\n", ""},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        WriteWholeFile(folder.File("last-server"), c.contents);
        EXPECT_EQ(ReadLastServer(folder.File("last-server")), c.expected) << c.contents;
    }
}

TEST(LastServer, NothingIsRememberedWithoutAReadableFile)
{
    TempFolder folder;
    EXPECT_EQ(ReadLastServer(folder.File("missing")), "");
    EXPECT_EQ(ReadLastServer(""), "");
    // A folder or a pipe in its place is not read (a pipe would block the start).
    EXPECT_EQ(ReadLastServer(folder.Path()), "");
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadLastServer(folder.File("pipe")), "");
}

TEST(LastServer, WritingMakesTheFoldersPrivateAndReplacesTheAddress)
{
    TempFolder folder;
    const std::string path = GetLastServerPath((folder.Path() + "/config").c_str(), nullptr);
    std::string error;
    ASSERT_TRUE(WriteLastServer(path, "10.1.2.3", &error)) << error;
    EXPECT_EQ(ReadWholeFile(path), "10.1.2.3\n");
    for (const std::string& made : {folder.Path() + "/config", folder.Path() + "/config/korvane"})
    {
        struct stat status = {};
        ASSERT_EQ(stat(made.c_str(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    ASSERT_TRUE(WriteLastServer(path, "192.168.0.7", &error)) << error;
    EXPECT_EQ(ReadLastServer(path), "192.168.0.7");
    // Nothing is left beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/config/korvane"))
        entries += entry.path().filename() == "last-server" ? 1 : 100;
    EXPECT_EQ(entries, 1);
}

TEST(LastServer, AFailureToWriteIsReportedAndChangesNothing)
{
    TempFolder folder;
    // A file where the configuration folder should be: no folder can be made there (not even by root).
    WriteWholeFile(folder.File("config"), "not a folder");
    std::string error;
    const std::string blocked = GetLastServerPath(folder.File("config").c_str(), nullptr);
    EXPECT_FALSE(WriteLastServer(blocked, "10.1.2.3", &error));
    EXPECT_NE(error.find(folder.File("config")), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(folder.File("config")), "not a folder");
    EXPECT_EQ(ReadLastServer(blocked), "");

    // No place at all, and addresses that would not be read back, are refused before anything is written.
    error.clear();
    EXPECT_FALSE(WriteLastServer("", "10.1.2.3", &error));
    EXPECT_FALSE(error.empty());
    const std::string path = GetLastServerPath(folder.File("fine").c_str(), nullptr);
    for (const std::string& address : {std::string(""), std::string("bad host"), std::string(30, '1')})
    {
        error.clear();
        EXPECT_FALSE(WriteLastServer(path, address, &error)) << address;
        EXPECT_FALSE(error.empty()) << address;
    }
    EXPECT_FALSE(FileExists(path));

    // Remembering never stops the game over it: the reason is said once.
    bool failure_said = false;
    ::testing::internal::CaptureStdout();
    RememberLastServer(blocked, "10.1.2.3", &failure_said);
    RememberLastServer(blocked, "10.1.2.4", &failure_said);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(failure_said);
    const std::string said = "The last server's address is not remembered: ";
    ASSERT_NE(console.find(said), std::string::npos) << console;
    EXPECT_EQ(console.find(said, console.find(said) + 1), std::string::npos) << console;
    EXPECT_EQ(ReadLastServer(blocked), "");
}

TEST(LastServer, TheHostFlagWinsThenTheRememberedAddressThenTheDefault)
{
    // --host, the remembered address ("" for none), what the box shows.
    const Case cases[] = {
        {"10.0.0.5", "10.1.2.3", "10.0.0.5"},
        {"10.0.0.5", "", "10.0.0.5"},
        {nullptr, "10.1.2.3", "10.1.2.3"},
        {nullptr, "", "127.0.0.1"},
    };
    ExpectEach(cases, [](const char* host_flag, const char* remembered) {
        return ChooseInitialAddress(host_flag, remembered);
    });
}
