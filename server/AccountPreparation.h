#pragma once

#include "GameData/UserDatabase.h"
#include "Network/NetworkServer.h"

#include <cstdint>
#include <memory>
#include <string>

class DecodeModule;

// The two texts a login or sign-up carries, read from `decode` (after its header); freed unless handed on.
struct Credentials
{
    explicit Credentials(DecodeModule* decode);
    ~Credentials();
    Credentials(const Credentials&) = delete;
    Credentials& operator=(const Credentials&) = delete;

    // A name and password a player could type; a zero byte inside a text would make the account file's name differ
    // from what was sent.
    bool AreValid() const;

    int username_length = 0;
    int password_length = 0;
    char* username = nullptr;
    char* password = nullptr;
};

// What a login's or sign-up's own connection thread made of it before the main loop saw the request: the account
// checked and read, or made, or why not. Checking a password and reading a file may take a while; the main loop
// only opens the session.
struct PreparedAccount
{
    enum Outcome
    {
        READY,   // the account is the player's: its records and the PASSWD value its saves write are in `stored`
        REFUSED, // wrong password, no such account, or the name is taken
        FAILED,  // the disk would not tell or take it, or the password could not be hashed: `error` says why
    };
    Outcome outcome = REFUSED;
    StoredAccount stored;
    std::string error;
};

// The transport's preparer (run on each request's connection thread): a login or sign-up with a name and password
// a player could type, on a connection without a player, gets a PreparedAccount, any other request nothing. Here,
// on their own threads, logins from an address that keeps failing are delayed, sign-ups from one address are
// limited, and password hashes wait their turn.
std::shared_ptr<void> PrepareAccountRequest(const char* body, int length, const RequestOrigin& origin);
// How many accounts one address may make a minute and an hour; set before the first request.
void LimitSignUps(int per_minute, int per_hour);
// The PreparedAccount of the request being handled, or null.
const PreparedAccount* GetPreparedAccount();
