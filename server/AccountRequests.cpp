#include "AccountPreparation.h"
#include "ConsolePace.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "Sessions.h"

#include <cstdio>
#include <functional>
#include <set>

namespace
{
// A new session for the account on the request's connection, with the records the account's file holds.
unsigned int OpenSession(Credentials* credentials, const StoredAccount& stored)
{
    const unsigned int user_id = my_game_data->GetNextUserID();
    my_sessions->Open(user_id, GetRequestConnection(), credentials->username, stored.password_line);
    UserData* user = my_game_data->GetUserData(user_id);
    user->CopyFields(stored.user, USER_PROGRESS);
    *my_game_data->GetHangarData(user_id) = stored.hangar;
    user->SetUsername(credentials->username);
    user->SetPassword(credentials->password);
    credentials->username = credentials->password = nullptr;
    MarkRequestConnectionLoggedIn(true);
    return user_id;
}

// One live session per account: a second login takes over, and the first ends as at logout. Returns the slot
// choice the earlier session was owed a save of (Sessions::NO_SAVE_OWED when none): the login carries it on.
int CloseEarlierSession(const char* username)
{
    const unsigned int earlier = my_sessions->FindAccount(username);
    if (earlier == 0)
        return Sessions::NO_SAVE_OWED;
    const unsigned long long connection = my_sessions->ConnectionOf(earlier);
    const int owed_slot = my_sessions->TakeOwedSave(earlier);
    EndSession(earlier);
    if (connection != GetRequestConnection())
        CloseConnection(connection);
    PacedPrintf("%s logged in again; the earlier session was closed.\n", username);
    return owed_slot;
}

// The save of `user_id`'s owed slot choice, or null.
std::function<void()> OwedSave(unsigned int user_id)
{
    const int owed_slot = my_sessions->TakeOwedSave(user_id);
    if (owed_slot == Sessions::NO_SAVE_OWED)
        return nullptr;
    return my_database->SaveSelectionLater(my_game_data->GetUserData(user_id)->GetUsername(), owed_slot);
}

// The connections told that they already have a player: each is told on the console once.
std::set<unsigned long long> told_of_second_session;

// One connection holds one session: a login or sign-up on a connection with a player logged in is refused, so that
// one socket cannot take every player's place. The client logs out before it logs in again.
bool HoldsASession(const char* action, const Credentials& credentials)
{
    const unsigned long long connection = GetRequestConnection();
    const std::vector<unsigned int> live = my_sessions->OfConnection(connection);
    if (live.empty())
        return false;
    if (told_of_second_session.insert(connection).second)
        PacedPrintf("%s of %s refused: %s is logged in on that connection already.\n", action,
                    credentials.AreValid() ? credentials.username : "an impossible name",
                    my_game_data->GetUserData(live.front())->GetUsername());
    return true;
}

void SendAccepted(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_ACCEPTED);
    my_encode->PutUserID(user_id);
    SendReply();
}

// The account the request's connection thread checked or made, or null (and the player refused) when there is
// none to open. `action` names the request on the console.
const PreparedAccount* ReadyAccount(const Credentials& credentials, const char* action)
{
    const PreparedAccount* prepared = GetPreparedAccount();
    if (!credentials.AreValid() || prepared == nullptr)
        return nullptr;
    if (prepared->outcome == PreparedAccount::FAILED)
        PacedPrintf("%s of %s refused: %s.\n", action, credentials.username, prepared->error.c_str());
    return prepared->outcome == PreparedAccount::READY ? prepared : nullptr;
}
} // namespace

void HandleLogin()
{
    Credentials credentials(my_decode);
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (HoldsASession("Login", credentials))
        return SendHeaderOnly(HEADER_REFUSED);
    const PreparedAccount* account = ReadyAccount(credentials, "Login");
    if (account == nullptr)
        return SendHeaderOnly(HEADER_REFUSED);
    if (my_database->SavesTakenOf(credentials.username) != account->stored.saves_taken)
    {
        // The session this login takes over saved the account after the file was read: the records read are
        // no longer the newest, and opening them would lose what was saved.
        PacedPrintf("Login of %s refused: the account was saved while it was being read. Trying again will do.\n",
                    credentials.username);
        return SendHeaderOnly(HEADER_REFUSED);
    }
    // The file read holds everything of the earlier session's but a slot choice it was still owed a save of: the
    // new session starts with that choice and owes its save in turn.
    const int owed_slot = CloseEarlierSession(credentials.username);
    if (!my_game_data->HasFreeUserSlot())
        return SendHeaderOnly(HEADER_REFUSED);

    const unsigned int user_id = OpenSession(&credentials, account->stored);
    if (owed_slot != Sessions::NO_SAVE_OWED)
    {
        my_game_data->GetHangarData(user_id)->SetSelectedSlot(char(owed_slot));
        my_sessions->OweSelectionSave(user_id, owed_slot);
    }
    PacedPrintf("Login succesful. Assigning id %d.\n", user_id);
    SendAccepted(user_id);
}

void HandleRegister()
{
    Credentials credentials(my_decode);
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (HoldsASession("Sign-up", credentials))
        return SendHeaderOnly(HEADER_REFUSED);
    if (credentials.AreValid())
        PacedPrintf("Register request by: %s\n", credentials.username);
    const PreparedAccount* account = ReadyAccount(credentials, "Sign-up");
    // The account is made on disk already; a full server still lets its player log in later.
    if (account == nullptr || !my_game_data->HasFreeUserSlot())
        return SendHeaderOnly(HEADER_REFUSED);
    // Only an account whose file an operator removed can still be logged in; a slot choice it was owed a save of
    // belonged to the removed account.
    CloseEarlierSession(credentials.username);
    SendAccepted(OpenSession(&credentials, account->stored));
}

void HandleLogout()
{
    unsigned int user_id = my_decode->GetUserID();
    if (!RequestIsSound(user_id))
        return;
    PacedPrintf("Logout request from %d.\n", user_id);
    // The answer waits for what the session was owed, so the next login reads it.
    if (std::function<void()> owed = OwedSave(user_id))
        DoBeforeAnswering(std::move(owed));
    EndSession(user_id);
    MarkRequestConnectionLoggedIn(my_sessions->HasAny(GetRequestConnection()));
    SendHeaderOnly(HEADER_LOGOUT_DONE);
}

void EndSession(unsigned int user_id)
{
    // Nobody's answer waits for it: the database's own thread writes it.
    if (std::function<void()> owed = OwedSave(user_id))
        my_database->FinishInBackground(std::move(owed));
    my_game_data->DeleteAllObjectsOfUser(user_id);
    my_game_data->RemoveMissionObjects(user_id);
    UserData* user = my_game_data->GetUserData(user_id);
    UserDatabase::InitUser(user, my_game_data->GetHangarData(user_id));
    user->SetUsername(nullptr);
    user->SetPassword(nullptr);
    my_game_data->FreeUserID(user_id);
    my_sessions->Close(user_id);
}

void EndSessionsOfConnection(unsigned long long connection)
{
    for (unsigned int user_id : my_sessions->OfConnection(connection))
        EndSession(user_id);
    told_of_second_session.erase(connection);
}

void WriteOwedSaves()
{
    for (unsigned int user_id : my_sessions->All())
        if (std::function<void()> owed = OwedSave(user_id))
            my_database->FinishInBackground(std::move(owed));
}
