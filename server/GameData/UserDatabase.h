#pragma once

#include "GameData/HangarData.h"
#include "GameData/UserData.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// What a save of a player's records would change in his account's file.
enum class SaveChange
{
    NONE,      // nothing: it is what the last save taken of the account holds
    SELECTION, // the selected slot alone
    VALUE,     // progress, ships or password; or no save of the account has been taken since the server started
};

// Every account is one private text file, "Data/Users/<name>.kvn"; the file's presence is the account. Every
// method may be called on any thread. ReadAccount and CreateAccount wait for the disk; the others only take the
// database's books for a moment and never wait for the disk or the console, so the main loop may call them.
class UserDatabase
{
public:
    UserDatabase() {}
    // Finishes the work handed to FinishInBackground first.
    ~UserDatabase();
    UserDatabase(const UserDatabase&) = delete;
    UserDatabase& operator=(const UserDatabase&) = delete;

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
    // A save of exactly what the last save taken of the account holds is no save: the work does nothing.
    std::function<void()> SaveLater(const UserData* user, const HangarData* hangar, const std::string& password_line);
    // What SaveLater would change now.
    SaveChange ChangeOfSave(const UserData* user, const HangarData* hangar, const std::string& password_line);
    // A save, as SaveLater's, of the last save taken of `username`'s account with `selected_slot` selected: what a
    // player chose since, whatever his records hold now (a ship of his may be flying). Does nothing when no save
    // of the account has been taken since the server started.
    std::function<void()> SaveSelectionLater(const char* username, int selected_slot);
    // Does `work` (a save's) on the database's own thread, in the order given, for the main loop when no request
    // waits for it.
    void FinishInBackground(std::function<void()> work);
    // Waits up to `within_ms` for the work handed to FinishInBackground to be done; false when some is left.
    bool WaitForBackgroundWork(unsigned long long within_ms);
    // How many saves of `username`'s account have been taken since the server started: a reader that finds the
    // count changed since it read the file knows that its records are no longer the newest.
    unsigned long long SavesTakenOf(const char* username);

    // For the operator's metrics, read without waiting for a lock: the saves taken and not yet on disk, and the
    // tries to write one that failed (each is retried) since the start.
    int CountSavesPending() const { return saves_pending.load(std::memory_order_relaxed); }
    unsigned long long CountSaveFailures() const { return save_failures.load(std::memory_order_relaxed); }

private:
    // How the saves of one account reach the disk: one rename at a time, never the older over the newer.
    struct PathOnDisk
    {
        std::mutex mutex;
        unsigned long long newest_on_disk = 0; // the number of the newest save in place
    };
    // The account's contents of the last save taken: all but the selected slot's line, and the slot.
    struct LastSave
    {
        std::string body;
        int selected_slot = -1;
    };

    // Takes a save of `body` with `selected_slot`, unless it is the last one taken.
    std::function<void()> TakeSave(const std::string& path, std::string body, int selected_slot);
    // Writes the save numbered `number` to disk, retrying until it can.
    void FinishSave(const std::string& path, const std::string& contents, unsigned long long number);
    // Renames the temporary file over the account unless a save taken later is there already (the temporary file
    // is gone either way); false, with `error`, when the rename fails.
    bool PutInPlace(const std::string& temporary, const std::string& path, unsigned long long number, PathOnDisk* disk,
                    std::string* error);
    void SaveEnded(const std::string& path);
    // SavesTakenOf for an account's path; the caller holds books_mutex.
    unsigned long long SavesTakenOfPath(const std::string& path) const;
    // Prints why saves fail, at most once a minute.
    void ReportSaveFailure(const std::string& path, const std::string& error);
    void DoBackgroundWork();

    // The accounts being saved: how many saves are under way, and how their renames take turns.
    struct SavesUnderWay
    {
        int count = 0;
        std::shared_ptr<PathOnDisk> disk;
    };
    // The books: held only to read or change what is below, never across a file operation or a console line.
    std::mutex books_mutex;
    std::condition_variable save_finished;
    std::map<std::string, SavesUnderWay> saves_under_way;
    std::map<std::string, unsigned long long> saves_taken_of;
    std::map<std::string, LastSave> last_taken;
    unsigned long long saves_taken = 0;
    unsigned long long failure_reported_ms = 0;
    int failures_unreported = 0;
    // The books' sums, changed under books_mutex.
    std::atomic<int> saves_pending{0};
    std::atomic<unsigned long long> save_failures{0};

    std::mutex background_mutex;
    std::condition_variable background_waiting;
    std::deque<std::function<void()>> background_work;
    int background_unfinished = 0; // handed over and not yet done
    std::condition_variable background_done;
    bool background_stopping = false;
    std::thread background_thread;
};
