#pragma once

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
    // Loads the account file into the records (all but the password, which the caller has set).
    void GetUserInfo(UserData* user, HangarData* hangar);
    void DeleteUser(const char* username);

private:
    bool WriteAccountFile(const std::string& path, const UserData* user, const HangarData* hangar);

    unsigned int file_mode; // what a plain fopen would create, given the process's umask
};
