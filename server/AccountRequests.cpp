#include "AccountRequests.h"

#include "AccountPreparation.h"
#include "ConsolePace.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/UserDatabase.h"
#include "Platform/Clock.h"
#include "Replies.h"
#include "Request.h"
#include "RequestTransport.h"
#include "ServerContext.h"
#include "SessionEnds.h"
#include "Sessions.h"
#include "World/ServerWorld.h"

#include <functional>

namespace
{
// A new session for the account on the request's connection, with the records the account's file holds.
unsigned int OpenSession(ServerContext& server, Request& request, Credentials* credentials, const StoredAccount& stored)
{
    ServerGameData& game = server.world.Game();
    const unsigned int user_id = game.GetNextUserID();
    server.sessions.Open(user_id, request.connection, credentials->username, stored.password_line, request.address,
                         GetTickCountMs());
    UserData* user = game.GetUserData(user_id);
    user->CopyFields(stored.user, USER_PROGRESS);
    *game.GetHangarData(user_id) = stored.hangar;
    user->SetUsername(credentials->username);
    user->SetPassword(credentials->password);
    credentials->username = credentials->password = nullptr;
    server.transport.MarkLoggedIn(request, true);
    return user_id;
}

// One live session per account: a second login takes over, and the first ends as at logout. Returns the slot
// choice the earlier session was owed a save of (Sessions::NO_SAVE_OWED when none): the login carries it on.
int CloseEarlierSession(ServerContext& server, Request& request, const char* username)
{
    const unsigned int earlier = server.sessions.FindAccount(username);
    if (earlier == 0)
        return Sessions::NO_SAVE_OWED;
    const unsigned long long connection = server.sessions.ConnectionOf(earlier);
    const int owed_slot = server.sessions.TakeOwedSave(earlier);
    EndSession(server, earlier);
    if (connection != request.connection)
        server.transport.CloseConnection(connection);
    PacedPrintf("%s logged in again; the earlier session was closed.\n", username);
    return owed_slot;
}

// One connection holds one session: a login or sign-up on a connection with a player logged in is refused, so that
// one socket cannot take every player's place. The client logs out before it logs in again.
bool HoldsASession(ServerContext& server, const Request& request, const char* action, const Credentials& credentials)
{
    const std::vector<unsigned int> live = server.sessions.OfConnection(request.connection);
    if (live.empty())
        return false;
    if (server.sessions.FirstRefusalOfSecondSession(request.connection))
        PacedPrintf("%s of %s refused: %s is logged in on that connection already.\n", action,
                    credentials.AreValid() ? credentials.username : "an impossible name",
                    server.world.Game().GetUserData(live.front())->GetUsername());
    return true;
}

void SendAccepted(ServerContext& server, Request& request, unsigned int user_id)
{
    server.encode.StartEncode();
    server.encode.PutHeader(HEADER_ACCEPTED);
    server.encode.PutUserID(user_id);
    SendReply(server, request);
}

// The account the request's connection thread checked or made, or null (and the player refused) when there is
// none to open. `action` names the request on the console.
const PreparedAccount* ReadyAccount(const Request& request, const Credentials& credentials, const char* action)
{
    const PreparedAccount* prepared = PreparedAccountOf(request);
    if (!credentials.AreValid() || prepared == nullptr)
        return nullptr;
    if (prepared->outcome == PreparedAccount::FAILED || prepared->outcome == PreparedAccount::BANNED)
        PacedPrintf("%s of %s refused: %s.\n", action, credentials.username, prepared->error.c_str());
    return prepared->outcome == PreparedAccount::READY ? prepared : nullptr;
}
} // namespace

void HandleLogin(ServerContext& server, Request& request)
{
    Credentials credentials(&request.decode);
    if (request.decode.HasFailed())
        return EndConnection(server, request, "Malformed request received from client.");
    if (HoldsASession(server, request, "Login", credentials))
        return SendHeaderOnly(server, request, HEADER_REFUSED);
    const PreparedAccount* account = ReadyAccount(request, credentials, "Login");
    if (account == nullptr)
        return SendHeaderOnly(server, request, HEADER_REFUSED);
    if (server.database.SavesTakenOf(credentials.username) != account->stored.saves_taken)
    {
        // The session this login takes over saved the account after the file was read: the records read are
        // no longer the newest, and opening them would lose what was saved.
        PacedPrintf("Login of %s refused: the account was saved while it was being read. Trying again will do.\n",
                    credentials.username);
        return SendHeaderOnly(server, request, HEADER_REFUSED);
    }
    // The file read holds everything of the earlier session's but a slot choice it was still owed a save of: the
    // new session starts with that choice and owes its save in turn.
    const int owed_slot = CloseEarlierSession(server, request, credentials.username);
    ServerGameData& game = server.world.Game();
    if (!game.HasFreeUserSlot())
        return SendHeaderOnly(server, request, HEADER_REFUSED);

    const unsigned int user_id = OpenSession(server, request, &credentials, account->stored);
    if (owed_slot != Sessions::NO_SAVE_OWED)
    {
        game.GetHangarData(user_id)->SetSelectedSlot(char(owed_slot));
        server.sessions.OweSelectionSave(user_id, owed_slot);
    }
    PacedPrintf("Login succesful. Assigning id %d.\n", user_id);
    SendAccepted(server, request, user_id);
}

void HandleRegister(ServerContext& server, Request& request)
{
    Credentials credentials(&request.decode);
    if (request.decode.HasFailed())
        return EndConnection(server, request, "Malformed request received from client.");
    if (HoldsASession(server, request, "Sign-up", credentials))
        return SendHeaderOnly(server, request, HEADER_REFUSED);
    if (credentials.AreValid())
        PacedPrintf("Register request by: %s\n", credentials.username);
    const PreparedAccount* account = ReadyAccount(request, credentials, "Sign-up");
    // The account is made on disk already; a full server still lets its player log in later.
    if (account == nullptr || !server.world.Game().HasFreeUserSlot())
        return SendHeaderOnly(server, request, HEADER_REFUSED);
    // Only an account whose file an operator removed can still be logged in; a slot choice it was owed a save of
    // belonged to the removed account.
    CloseEarlierSession(server, request, credentials.username);
    SendAccepted(server, request, OpenSession(server, request, &credentials, account->stored));
}

void HandleLogout(ServerContext& server, Request& request)
{
    unsigned int user_id = request.decode.GetUserID();
    if (!RequestIsSound(server, request, user_id))
        return;
    PacedPrintf("Logout request from %d.\n", user_id);
    // The answer waits for what the session was owed, so the next login reads it.
    if (std::function<void()> owed = TakeOwedSave(server, user_id))
        request.before_answering = std::move(owed);
    EndSession(server, user_id);
    server.transport.MarkLoggedIn(request, server.sessions.HasAny(request.connection));
    SendHeaderOnly(server, request, HEADER_LOGOUT_DONE);
}
