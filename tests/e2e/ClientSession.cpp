/*
 * Runs one end-to-end test around a real client. SetUp needs an X display, empties a per-test
 * pictures folder, points the client's sound at a wave file and starts it through /usr/bin/env
 * with the command from ClientCommand(); TearDown keeps the last screen and both consoles when the
 * test failed, stops the client, and drops the folder otherwise. Between the two, tests poll the
 * screen through WaitForScreen and the server's account files through AccountField,
 * WaitForAccountField and AccountSaveMark.
 */
#include "ClientSession.h"

#include "Platform/Clock.h"
#include "SoundRecording.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

void ClientSession::SetUp()
{
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "the client needs an X display: run through ./test.sh";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    pictures = std::string(KORVANE_BUILD_FOLDER) + "/e2e-failures/" + test->test_suite_name() + "." + test->name();
    // Removing first keeps pictures from an earlier run of the same test from mixing with this
    // run's.
    std::filesystem::remove_all(pictures);
    std::filesystem::create_directories(pictures);
    ASSERT_TRUE(server.IsRunning());
    // What the client plays is recorded instead of going to a sound card.
    const std::string sound_config = server.Folder().File("alsoft.conf");
    WriteWholeFile(sound_config, WaveRecorderConfig(SoundRecording()));
    // /usr/bin/env sets these variables for the client alone; ClientCommand's arguments follow, so
    // an override may itself begin with env and its own options.
    std::vector<std::string> command = {"/usr/bin/env", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + sound_config,
                                        "XDG_CONFIG_HOME=" + ConfigFolder()};
    for (const std::string& argument : ClientCommand())
        command.push_back(argument);
    ASSERT_TRUE(client.Start(command, server.Folder().File("client.log")));
}

std::vector<std::string> ClientSession::ClientCommand() const
{
    return {KORVANE_CLIENT_BINARY, "--windowed", "--port", std::to_string(GamePort()), "--data", KORVANE_BUILD_FOLDER};
}

void ClientSession::TearDown()
{
    if (HasFailure())
    {
        KeepScreenshot("last");
        std::ofstream(pictures + "/client.log") << client.Console();
        std::ofstream(pictures + "/server.log") << server.Console();
        printf("Screens and consoles of the failed run: %s\n", pictures.c_str());
    }
    // The failure screenshot is taken before this, while the client's window can still be on
    // screen.
    client.Stop();
    if (!HasFailure())
        std::filesystem::remove_all(pictures);
}

bool ClientSession::WaitForScreen(const std::string& name, const std::function<bool(const Screenshot&)>& recognised,
                                  int timeout_ms)
{
    const unsigned long long deadline = GetTickCountMs() + timeout_ms;
    Screenshot shot;
    while (GetTickCountMs() < deadline)
    {
        // An empty shot (the capture failed) is never passed to `recognised`; polling just goes
        // on.
        shot = Screenshot::Take();
        if (!shot.IsEmpty() && recognised(shot))
            return true;
        // A client that has ended cannot bring the screen up any more, so the wait stops early
        // instead of running out the timeout.
        if (!client.IsRunning())
            break;
        SleepMs(200);
    }
    shot.Save(pictures + "/" + name + ".png");
    ADD_FAILURE() << "the " << name << " screen did not appear" << (client.IsRunning() ? "" : " (the client ended)");
    return false;
}

void ClientSession::KeepScreenshot(const std::string& name)
{
    Screenshot::Take().Save(pictures + "/" + name + ".png");
}

std::string ClientSession::AccountField(const std::string& player, const std::string& field, int occurrence) const
{
    std::istringstream lines(ReadWholeFile(server.AccountFile(player)));
    const std::string label = field + "\t: ";
    std::string line;
    // The countdown only runs on lines with the label: with occurrence 1 the first "CREDITS\t: "
    // line turns it to 0 and the second is returned. A field that is not found gives "".
    while (std::getline(lines, line))
        if (line.compare(0, label.size(), label) == 0 && occurrence-- == 0)
            return line.substr(label.size());
    return "";
}

bool ClientSession::WaitForAccountField(const std::string& player, const std::string& field, const std::string& value,
                                        int occurrence, int timeout_ms) const
{
    const unsigned long long deadline = GetTickCountMs() + timeout_ms;
    while (AccountField(player, field, occurrence) != value)
    {
        // The deadline is checked only after a failed read, so a value that appears just in time
        // still counts.
        if (GetTickCountMs() > deadline)
            return false;
        SleepMs(50);
    }
    return true;
}

unsigned long ClientSession::AccountSaveMark(const std::string& player) const
{
    struct stat status = {};
    // A missing account file gives 0; a save that replaces the file gives it a new inode number.
    if (stat(server.AccountFile(player).c_str(), &status) != 0)
        return 0;
    return static_cast<unsigned long>(status.st_ino);
}
