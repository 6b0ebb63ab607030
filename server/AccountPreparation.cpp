#include "AccountPreparation.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/PasswordHash.h"
#include "LoginThrottle.h"
#include "Platform/Clock.h"
#include "RequestConnection.h"
#include "Server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
LoginThrottle throttle;

// Waits out the delay an address that keeps guessing has earned.
void WaitForTurn(uint32_t address)
{
    const unsigned long long now = GetTickCountMs();
    const unsigned long long delay = throttle.BookDelay(address, now);
    const std::string report = throttle.TakeReport(now);
    if (!report.empty())
        printf("%s", report.c_str());
    if (delay > 0)
        SleepMs(unsigned(delay));
}

// The disk would not tell or take the account: `error` holds what it said.
void Fail(PreparedAccount* prepared)
{
    prepared->outcome = PreparedAccount::FAILED;
    prepared->error = "the account file cannot be used (" + prepared->error + ")";
}

void PrepareLogin(const Credentials& credentials, uint32_t address, PreparedAccount* prepared)
{
    WaitForTurn(address);
    StoredAccount& stored = prepared->stored;
    switch (my_database->ReadAccount(credentials.username, &stored, &prepared->error))
    {
    case AccountResult::DONE: break;
    case AccountResult::FAILED: return Fail(prepared);
    default: throttle.NoteFailure(address, GetTickCountMs()); return;
    }
    const PasswordCheck check = CheckPassword(stored.password_line, credentials.password);
    if (check == PasswordCheck::WRONG)
        return throttle.NoteFailure(address, GetTickCountMs());
    throttle.NoteSuccess(address);
    if (check == PasswordCheck::MATCH_PLAIN_TEXT)
    {
        // An account from before passwords were hashed: its next save writes the hash. Without memory for the
        // hash now, it keeps its line until a later login.
        const std::string hashed = HashPassword(credentials.password);
        if (!hashed.empty())
            stored.password_line = hashed;
    }
    prepared->outcome = PreparedAccount::READY;
}

void PrepareSignUp(const Credentials& credentials, PreparedAccount* prepared)
{
    const std::string hashed = HashPassword(credentials.password);
    if (hashed.empty())
    {
        prepared->outcome = PreparedAccount::FAILED;
        prepared->error = "its password cannot be hashed (out of memory)";
        return;
    }
    switch (my_database->CreateAccount(credentials.username, hashed, &prepared->error))
    {
    case AccountResult::DONE:
        prepared->outcome = PreparedAccount::READY;
        prepared->stored.password_line = hashed;
        prepared->stored.saves_taken = my_database->SavesTakenOf(credentials.username);
        return;
    case AccountResult::FAILED: return Fail(prepared);
    default: return;
    }
}
} // namespace

Credentials::Credentials(DecodeModule* decode)
    : username(decode->GetUsername(&username_length)), password(decode->GetPassword(&password_length))
{}

Credentials::~Credentials()
{
    free(username);
    free(password);
}

bool Credentials::AreValid() const
{
    return IsValidUsername(username) && strlen(username) == size_t(username_length) && IsValidPassword(password) &&
           strlen(password) == size_t(password_length);
}

std::shared_ptr<void> PrepareAccountRequest(const char* body, int length, const RequestOrigin& origin)
{
    DecodeModule decode;
    decode.StartDecode(body, length);
    const char header = decode.GetHeader();
    if (header != HEADER_LOGIN && header != HEADER_REGISTER)
        return nullptr;
    Credentials credentials(&decode);
    // The main loop answers a malformed or impossible request itself, without touching any account.
    if (decode.HasFailed() || !credentials.AreValid())
        return nullptr;
    auto prepared = std::make_shared<PreparedAccount>();
    if (header == HEADER_LOGIN)
        PrepareLogin(credentials, origin.address, prepared.get());
    else
        PrepareSignUp(credentials, prepared.get());
    return prepared;
}

const PreparedAccount* GetPreparedAccount()
{
    return static_cast<const PreparedAccount*>(GetRequestPreparation().get());
}
