#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class UserData;
class HangarData;

// Every account is one text file, "Data/Users/<name>.kvn"; the file's presence is the account.
class UserDatabase
{
public:
    UserDatabase();

    // Whether "Data/Users/" exists and takes new files; `reason` says why not.
    static bool CheckAccountsFolder(std::string* reason);

    bool SearchUser(const char* username);
    bool CheckUserPassword(const char* username, const char* password);
    // Gives a new account its sign-up values and writes its file.
    void CreateUser(UserData* user, HangarData* hangar);
    // The sign-up values; name, password and selected slot stay as they are. Writes nothing.
    static void InitUser(UserData* user, HangarData* hangar);
    // Replaces the account file with the records, atomically: a crash leaves the old file or the new one.
    void CommitUserInfo(const UserData* user, const HangarData* hangar);
    // The same save, taken from the records now and written when the returned work is done, on any thread.
    // Until then the account counts as being saved: reading it waits, and of two saves of one account the one
    // taken later is what stays on disk, whichever finishes first.
    std::function<void()> SaveLater(const UserData* user, const HangarData* hangar);
    // Loads the account file into the records (all but the password, which the caller has set).
    void GetUserInfo(UserData* user, HangarData* hangar);
    void DeleteUser(const char* username);

private:
    // Writes the save of `path` numbered `number` to disk, retrying until it can.
    void FinishSave(const std::string& path, const std::string& contents, unsigned long long number);
    // The contents in a new temporary file beside the accounts, flushed to disk; false when it cannot be made.
    bool WriteTemporaryFile(const std::string& contents, std::string* temporary);
    // Renames the temporary file over the account unless a save taken later is there already; false when the
    // rename fails (the temporary file is gone either way).
    bool PutInPlace(const std::string& temporary, const std::string& path, unsigned long long number);
    // Returns once no save of `username`'s account is under way.
    void WaitForSaves(const char* username);

    unsigned int file_mode; // what a plain fopen would create, given the process's umask

    // The accounts being saved: how many saves are under way and the number of the newest one on disk.
    struct SavesUnderWay
    {
        int count = 0;
        unsigned long long newest_on_disk = 0;
    };
    std::mutex saves_mutex;
    std::condition_variable save_finished;
    std::map<std::string, SavesUnderWay> saves_under_way;
    unsigned long long saves_taken = 0;
};
