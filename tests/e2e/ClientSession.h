#pragma once

#include "ChildProcess.h"
#include "Desktop.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A real server on a free port in a temporary folder and the real client in a 1024 x 768 window on the test
// display, connected to nothing yet. When the test fails, the last screenshots and both consoles are kept
// under build/e2e-failures/<test>/.
class ClientSession : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The port the client is told to dial: the real server's, unless a test puts another server there.
    virtual int GamePort() const { return server.Port(); }
    // The client's command line (after the environment the session gives it: the recorded sound, and the
    // configuration folder `ConfigFolder()`): by default --windowed, --port and --data on the build folder.
    virtual std::vector<std::string> ClientCommand() const;
    // Where the client keeps what it remembers (its XDG_CONFIG_HOME), never the tester's own.
    std::string ConfigFolder() const { return server.Folder().File("config"); }

    // Polls screenshots until `recognised` holds; on timeout the test fails and the screen is kept.
    bool WaitForScreen(const std::string& name, const std::function<bool(const Screenshot&)>& recognised,
                       int timeout_ms = 20000);
    // Keeps the current screen as <name>.png among the test's pictures.
    void KeepScreenshot(const std::string& name);
    // A field of the player's account file ("CREDITS", "TYPE", ...); `occurrence` counts from 0.
    std::string AccountField(const std::string& player, const std::string& field, int occurrence = 0) const;
    // Waits until the account's field reads `value`.
    bool WaitForAccountField(const std::string& player, const std::string& field, const std::string& value,
                             int occurrence = 0, int timeout_ms = 10000) const;
    // Changes each time the server saves the player's account (every save replaces the file with a new one).
    unsigned long AccountSaveMark(const std::string& player) const;

    // The wave file of everything the client played.
    std::string SoundRecording() const { return server.Folder().File("sound.wav"); }

    ServerProcess server;
    ChildProcess client;
    std::string pictures; // where failed runs keep their screens
};
