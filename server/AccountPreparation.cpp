/*
 * Prepares logins and sign-ups on the connection's own thread, so the main loop only has to open
 * sessions. Prepare decodes the header and credentials, returns null for anything else, and
 * refuses bans first. A login then goes through the throttle's turn, the hash gate and the
 * password check; a sign-up goes through the per-address booking, the hash gate and the creation
 * of the account file. Every outcome lands in one PreparedAccount that the main loop later reads
 * through PreparedAccountOf. It starts as REFUSED, so each early return refuses.
 */
#include "AccountPreparation.h"

#include "BanList.h"
#include "ConsolePace.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/PasswordHash.h"
#include "Platform/Clock.h"
#include "Request.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// The disk would not tell or take the account: `error` holds what it said.
void Fail(PreparedAccount* prepared)
{
    // The disk's own words are kept inside the wider message, so the console line ReadyAccount
    // prints says both which step failed and why.
    prepared->outcome = PreparedAccount::FAILED;
    prepared->error = "the account file cannot be used (" + prepared->error + ")";
}
} // namespace

// Reads the account and checks the password: READY in `prepared` when it is right.
LoginThrottle::Guess AccountPreparer::CheckLogin(const Credentials& credentials, const RequestOrigin& origin,
                                                 PreparedAccount* prepared)
{
    StoredAccount& stored = prepared->stored;
    // The file is read straight into `prepared->stored`, so a READY outcome already carries the
    // records. A disk failure is no guess and goes back as NOT_CHECKED. Any result but DONE leaves
    // the outcome REFUSED.
    switch (database.ReadAccount(credentials.username, &stored, &prepared->error))
    {
    case AccountResult::DONE: break;
    case AccountResult::FAILED: Fail(prepared); return LoginThrottle::NOT_CHECKED;
    default: return LoginThrottle::WRONG; // guessing names counts as guessing
    }
    // The hash gate is entered only once an account was found, so names without one cost no
    // hashing turn. A refused turn leaves the outcome REFUSED with no verdict. The turn object
    // lives to the end of this function, so the check and any rehash below run inside it.
    HashTurn turn(&hashes, origin, HashGate::LOGIN);
    if (!turn.Granted())
        return LoginThrottle::NOT_CHECKED;
    switch (CheckPassword(stored.password_line, credentials.password))
    {
    case PasswordCheck::WRONG: return LoginThrottle::WRONG;
    case PasswordCheck::TOO_COSTLY:
        PacedPrintf("Login of %s refused: its account file names a password hash costlier than the server checks.\n",
                    credentials.username);
        // The password was never compared here, so the throttle is not told of a wrong guess.
        return LoginThrottle::NOT_CHECKED;
    case PasswordCheck::MATCH_PLAIN_TEXT:
    {
        // An account from before passwords were hashed: its next save writes the hash. Without memory for the
        // hash now, it keeps its line until a later login.
        const std::string hashed = HashPassword(credentials.password);
        if (!hashed.empty())
            stored.password_line = hashed;
        break;
    }
    case PasswordCheck::MATCH: break;
    }
    // Only the two matching cases reach this point.
    prepared->outcome = PreparedAccount::READY;
    return LoginThrottle::RIGHT;
}

void AccountPreparer::PrepareLogin(const Credentials& credentials, const RequestOrigin& origin,
                                   PreparedAccount* prepared)
{
    // An address whose turn is refused gets no check at all and keeps the REFUSED outcome.
    // CheckLogin runs between TakeTurn and EndTurn, and its verdict tells the throttle how this
    // attempt went.
    if (!throttle.TakeTurn(origin))
        return;
    throttle.EndTurn(origin, credentials.username, CheckLogin(credentials, origin, prepared));
}

void AccountPreparer::PrepareSignUp(const Credentials& credentials, const RequestOrigin& origin,
                                    PreparedAccount* prepared)
{
    // A taken name is refused before any hashing: a storm of sign-ups of one name costs a file lookup each.
    if (UserDatabase::AccountExists(credentials.username))
        return;
    SignUpLimit& limit = signups;
    const unsigned long long booked_ms = GetTickCountMs();
    // Connections from this machine are never booked against the limit, so `give_back` has nothing
    // to return for them.
    const bool limited = !origin.from_this_machine;
    // The booking time is kept so that giving back names this same booking. Every path below that
    // makes no account gives it back, so only a made account stays booked.
    if (limited && !limit.Book(origin.address, booked_ms))
        return;
    const auto give_back = [&] {
        if (limited)
            limit.GiveBack(origin.address, booked_ms);
    };
    std::string hashed;
    {
        // The block ends the turn object before the account file is written, so the disk work
        // happens outside it.
        HashTurn turn(&hashes, origin, HashGate::SIGN_UP);
        if (!turn.Granted())
            return give_back();
        hashed = HashPassword(credentials.password);
    }
    if (hashed.empty())
    {
        give_back();
        prepared->outcome = PreparedAccount::FAILED;
        prepared->error = "its password cannot be hashed (out of memory)";
        return;
    }
    switch (database.CreateAccount(credentials.username, hashed, &prepared->error))
    {
    case AccountResult::DONE:
        prepared->outcome = PreparedAccount::READY;
        prepared->stored.password_line = hashed;
        // These are filled as a login's read would fill them, so a sign-up's READY outcome carries
        // the same fields.
        prepared->stored.saves_taken = database.SavesTakenOf(credentials.username);
        return;
    case AccountResult::FAILED: give_back(); return Fail(prepared);
    default: return give_back(); // taken in the moment since the lookup
    }
}

void AccountPreparer::PrintGuardReports()
{
    const unsigned long long now = GetTickCountMs();
    // The three reports are joined and printed in one call; nothing is printed when all are empty.
    const std::string report = throttle.TakeReport(now) + hashes.TakeReport(now) + signups.TakeReport(now);
    if (!report.empty())
        printf("%s", report.c_str());
}

// Members are initialized in declaration order, username before password, which is also the order
// the two texts are read from `decode`. Each getter fills its length field.
Credentials::Credentials(DecodeModule* decode)
    : username(decode->GetUsername(&username_length)), password(decode->GetPassword(&password_length))
{}

Credentials::~Credentials()
{
    // A taker of the texts sets these pointers to null, and free of null does nothing, so only
    // texts still owned here are freed.
    free(username);
    free(password);
}

bool Credentials::AreValid() const
{
    // The length check catches a zero byte inside a text: a username sent as five bytes, "ab", a
    // zero and "cd", has strlen 2, not 5, and is refused.
    return IsValidUsername(username) && strlen(username) == size_t(username_length) && IsValidPassword(password) &&
           strlen(password) == size_t(password_length);
}

AccountPreparer::AccountPreparer(UserDatabase& user_database, int signups_per_minute, int signups_per_hour,
                                 BanList* ban_list)
    : database(user_database), bans(ban_list), signups(signups_per_minute, signups_per_hour)
{}

bool AccountPreparer::IsBanned(const Credentials& credentials, const RequestOrigin& origin, PreparedAccount* prepared)
{
    if (bans == nullptr)
        return false;
    const time_t now = time(nullptr);
    // The address is checked first, so a banned account coming from a banned address is reported
    // as an address ban.
    if (bans->BansAddress(origin.address, now))
        prepared->error = "its address is banned";
    else if (bans->BansAccount(credentials.username, now))
        prepared->error = "the account is banned";
    else
        return false;
    prepared->outcome = PreparedAccount::BANNED;
    // A relaxed atomic is enough: the value is only a count, read by CountGuards.
    refused_as_banned.fetch_add(1, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<void> AccountPreparer::Prepare(const char* body, int length, const RequestOrigin& origin)
{
    DecodeModule decode;
    decode.StartDecode(body, length);
    const char header = decode.GetHeader();
    // A connection with a player logged in is refused by the main loop at once: no work is spent on it.
    if ((header != HEADER_LOGIN && header != HEADER_REGISTER) || origin.logged_in)
        return nullptr;
    Credentials credentials(&decode);
    // The main loop answers a malformed or impossible request itself, without touching any account.
    if (decode.HasFailed() || !credentials.AreValid())
        return nullptr;
    // Bans are checked before the throttle or the hash gate is touched, so banned requests spend
    // no turns; they also skip PrintGuardReports.
    auto prepared = std::make_shared<PreparedAccount>();
    if (IsBanned(credentials, origin, prepared.get()))
        return prepared;
    if (header == HEADER_LOGIN)
        PrepareLogin(credentials, origin, prepared.get());
    else
        PrepareSignUp(credentials, origin, prepared.get());
    // Reports are printed only after a login or sign-up is prepared, so a guard's lines appear
    // only while such requests arrive.
    PrintGuardReports();
    return prepared;
}

GuardCounts AccountPreparer::CountGuards() const
{
    // Each count is read on its own without a lock, so the set may mix moments while other threads
    // are preparing requests.
    GuardCounts counts;
    counts.logins_turned_away = throttle.CountTurnedAway();
    counts.password_checks_turned_away = hashes.CountTurnedAway();
    counts.sign_ups_refused = signups.CountRefused();
    counts.logins_delayed = throttle.CountDelayed();
    counts.login_failures = throttle.CountFailures();
    counts.addresses_throttled = throttle.CountAddressesThrottled();
    counts.banned = refused_as_banned.load(std::memory_order_relaxed);
    return counts;
}

const PreparedAccount* PreparedAccountOf(const Request& request)
{
    // The cast relies on `preparation` holding what Prepare returned: a PreparedAccount or null.
    return static_cast<const PreparedAccount*>(request.preparation.get());
}
