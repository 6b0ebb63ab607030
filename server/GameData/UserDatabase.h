#pragma once

#include "GameData/HangarData.h"
#include "GameData/UserData.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// What became of reading or creating an account.
enum class AccountResult
{
    DONE,
    MISSING, // reading: there is no such account
    TAKEN,   // creating: the name is taken
    FAILED,  // the disk would not tell or take it; the error says why
};

// An account as its file holds it.
struct StoredAccount
{
    StoredAccount();
    UserData user; // everything but the name and password
    HangarData hangar;
    std::string password_line; // the PASSWD value: a hash, or in an account from before hashing the password itself
    unsigned long long saves_taken = 0; // of this account when it was read (see SavesTakenOf)
};

// Every account is one private text file, "Data/Users/<name>.kvn"; the file's presence is the account. Every
// method may be called on any thread; each may wait for the disk, so the main loop calls only SaveLater and
// SavesTakenOf.
class UserDatabase
{
public:
    // Makes "Data/Users/" ready at start-up: created when missing, readable by the server's user only, and without
    // the temporary files of saves a crash cut short. False, with `reason`, when it cannot be used.
    static bool PrepareAccountsFolder(std::string* reason);

    // Reads `username`'s account once no save of it is under way. MISSING only when there is no file: any other
    // failure is FAILED, with `error` naming it.
    AccountResult ReadAccount(const char* username, StoredAccount* account, std::string* error);
    // Whether `username` has an account file; a sign-up asks before it spends a password hash on a taken name.
    static bool AccountExists(const char* username);
    // Writes a new account with the sign-up values, never over an existing one (TAKEN), and on disk for good
    // before it returns DONE.
    AccountResult CreateAccount(const char* username, const std::string& password_line, std::string* error);
    // The sign-up values; name, password and selected slot stay as they are. Writes nothing.
    static void InitUser(UserData* user, HangarData* hangar);
    // Saves the account from the records as they are now, when the returned work is done, on any thread: the
    // file is replaced in one step and on disk for good when the work returns, which waits (retrying now and then)
    // for as long as the disk refuses. Until then the account counts as being saved: reading it waits, and of two
    // saves of one account the one taken later is what stays on disk, whichever finishes first.
    std::function<void()> SaveLater(const UserData* user, const HangarData* hangar, const std::string& password_line);
    // How many saves of `username`'s account have been taken since the server started: a reader that finds the
    // count changed since it read the file knows that its records are no longer the newest.
    unsigned long long SavesTakenOf(const char* username);

private:
    // Writes the save numbered `number` to disk, retrying until it can.
    void FinishSave(const std::string& path, const std::string& contents, unsigned long long number);
    // Renames the temporary file over the account unless a save taken later is there already (the temporary file
    // is gone either way); false, with `error`, when the rename fails.
    bool PutInPlace(const std::string& temporary, const std::string& path, unsigned long long number,
                    std::string* error);
    void SaveEnded(const std::string& path);
    // SavesTakenOf for an account's path; the caller holds saves_mutex.
    unsigned long long SavesTakenOfPath(const std::string& path) const;
    // Prints why saves fail, at most once a minute.
    void ReportSaveFailure(const std::string& path, const std::string& error);

    // The accounts being saved: how many saves are under way and the number of the newest one on disk.
    struct SavesUnderWay
    {
        int count = 0;
        unsigned long long newest_on_disk = 0;
    };
    std::mutex saves_mutex;
    std::condition_variable save_finished;
    std::map<std::string, SavesUnderWay> saves_under_way;
    std::map<std::string, unsigned long long> saves_taken_of;
    unsigned long long saves_taken = 0;
    unsigned long long failure_reported_ms = 0;
    int failures_unreported = 0;
};
