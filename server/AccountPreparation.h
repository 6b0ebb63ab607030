#pragma once

#include "GameData/UserDatabase.h"
#include "HashGate.h"
#include "LoginThrottle.h"
#include "Network/NetworkServer.h"
#include "SignUpLimit.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class BanList;
class DecodeModule;
struct Request;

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
        BANNED,  // the account or the address is banned: `error` says which
    };
    Outcome outcome = REFUSED;
    StoredAccount stored;
    std::string error;
};

// What the guards of logins and sign-ups have turned away or held back since the start, for the operator's metrics.
struct GuardCounts
{
    unsigned long long logins_turned_away = 0;          // their address had a full line (LoginThrottle)
    unsigned long long password_checks_turned_away = 0; // their address had a full line at the hash gate
    unsigned long long sign_ups_refused = 0;            // over their address's limits (SignUpLimit)
    unsigned long long logins_delayed = 0;              // made to wait for their address's wrong passwords
    unsigned long long login_failures = 0;              // wrong passwords and names without an account
    unsigned long long addresses_throttled = 0;         // times an address's logins began to be delayed
    unsigned long long banned = 0;                      // logins and sign-ups of a banned account or address
};

// Prepares logins and sign-ups on their own connection's thread (the transport's RequestPreparer): a login or
// sign-up with a name and password a player could type, on a connection without a player, gets a PreparedAccount,
// any other request nothing. Here, on their own threads, logins from an address that keeps failing are delayed,
// sign-ups from one address are limited, and password hashes wait their turn. The server never destroys its
// preparer: a connection thread may still be waiting in it when the process exits.
class AccountPreparer
{
public:
    // `signups_per_minute` and `signups_per_hour`: how many accounts one address may make. `ban_list`, when given,
    // refuses banned accounts and addresses before any password is checked.
    AccountPreparer(UserDatabase& user_database, int signups_per_minute, int signups_per_hour,
                    BanList* ban_list = nullptr);
    AccountPreparer(const AccountPreparer&) = delete;
    AccountPreparer& operator=(const AccountPreparer&) = delete;

    std::shared_ptr<void> Prepare(const char* body, int length, const RequestOrigin& origin);
    // Any thread may ask, at any time: nothing waits for a lock.
    GuardCounts CountGuards() const;

private:
    void PrepareLogin(const Credentials& credentials, const RequestOrigin& origin, PreparedAccount* prepared);
    LoginThrottle::Guess CheckLogin(const Credentials& credentials, const RequestOrigin& origin,
                                    PreparedAccount* prepared);
    void PrepareSignUp(const Credentials& credentials, const RequestOrigin& origin, PreparedAccount* prepared);
    // The guards' lines about the addresses they held back, each at most once a minute.
    void PrintGuardReports();

    // True, with the outcome set, when the account or the address is banned.
    bool IsBanned(const Credentials& credentials, const RequestOrigin& origin, PreparedAccount* prepared);

    UserDatabase& database;
    BanList* const bans;
    std::atomic<unsigned long long> refused_as_banned{0};
    LoginThrottle throttle;
    HashGate hashes;
    SignUpLimit signups;
};

// The PreparedAccount of a login or sign-up, or null.
const PreparedAccount* PreparedAccountOf(const Request& request);
