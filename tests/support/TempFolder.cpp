/*
 * Makes a uniquely named folder under TMPDIR, or /tmp when that is unset or empty. It removes the
 * folder with everything in it unless the running test has failed. The file helpers read and write
 * whole files as raw bytes. A file that does not open reads as an empty string.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which is why pattern is passed as writable
    // data before it becomes the path.
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    path = pattern;
}

TempFolder::~TempFolder()
{
    if (::testing::Test::HasFailure())
    {
        printf("Kept the test's folder for inspection: %s\n", path.c_str());
        return;
    }
    // With the error_code overload, removal failures land in `ignored` instead of being thrown
    // from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}
