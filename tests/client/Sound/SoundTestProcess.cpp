/*
 * Runs the current test a second time in a child process, started through env with OpenAL's wave
 * backend and a configuration written into a temporary folder, and judges that child by its exit
 * status and console text. The folder's path reaches the child in an environment variable; the
 * variable's presence alone marks the child, and RecordingPath reads the same variable to find the
 * wave file.
 */
#include "SoundTestProcess.h"

#include "ChildProcess.h"
#include "SoundRecording.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr const char* FOLDER_VARIABLE = "KORVANE_SOUND_TEST_FOLDER";
constexpr int CHILD_TIMEOUT_MS = 60000;

std::string ThisProgram()
{
    char path[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back and the string is cut at the
    // returned length; on failure the path is empty.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}
} // namespace

bool InSoundTestProcess(AudioOutput output)
{
    if (getenv(FOLDER_VARIABLE) != nullptr)
        return true;

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    TempFolder folder;
    WriteWholeFile(folder.File("alsoft.conf"),
                   WaveRecorderConfig(output == AudioOutput::Recorder ? folder.File("recording.wav") : ""));
    ChildProcess child;
    // The test's own output file, if any, stays the parent's.
    EXPECT_TRUE(child.Start(
        {"/usr/bin/env", "-u", "GTEST_OUTPUT", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + folder.File("alsoft.conf"),
         std::string(FOLDER_VARIABLE) + "=" + folder.Path(), ThisProgram(), "--gtest_filter=" + name},
        folder.File("console.txt")));
    const int status = child.WaitForExit(CHILD_TIMEOUT_MS);
    const std::string console = child.Console();
    // Both must hold: exit status 0 and gtest's summary of exactly one passed test, so a filter
    // that matched no test in the child also fails here.
    EXPECT_TRUE(status == 0 && console.find("[  PASSED  ] 1 test.") != std::string::npos)
        << "exit status " << status << "\n"
        << console;
    return false;
}

std::string RecordingPath()
{
    const char* folder = getenv(FOLDER_VARIABLE);
    return std::string(folder != nullptr ? folder : ".") + "/recording.wav";
}
