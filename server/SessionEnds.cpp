/*
 * Ends sessions in a fixed order: first any owed slot save goes to the database's background
 * thread, then the player's objects and records are reset and his id is freed, and only last is
 * the Sessions entry closed. TakeOwedSave reads the username from the game's user data, so it must
 * run before that name is cleared.
 */
#include "SessionEnds.h"

#include "GameData/UserDatabase.h"
#include "ServerContext.h"
#include "Sessions.h"
#include "World/ServerWorld.h"

std::function<void()> TakeOwedSave(ServerContext& server, unsigned int user_id)
{
    const int owed_slot = server.sessions.TakeOwedSave(user_id);
    if (owed_slot == Sessions::NO_SAVE_OWED)
        return nullptr;
    // The username comes from the game's records, which EndSession clears further down.
    return server.database.SaveSelectionLater(server.world.Game().GetUserData(user_id)->GetUsername(), owed_slot);
}

void EndSession(ServerContext& server, unsigned int user_id)
{
    // Nobody's answer waits for it: the database's own thread writes it.
    if (std::function<void()> owed = TakeOwedSave(server, user_id))
        server.database.FinishInBackground(std::move(owed));
    ServerGameData& game = server.world.Game();
    game.DeleteAllObjectsOfUser(user_id);
    game.RemoveMissionObjects(user_id);
    UserData* user = game.GetUserData(user_id);
    UserDatabase::InitUser(user, game.GetHangarData(user_id));
    user->SetUsername(nullptr);
    user->SetPassword(nullptr);
    game.FreeUserID(user_id);
    // Last, because TakeOwedSave above needs the session still live.
    server.sessions.Close(user_id);
}

void EndSessionsOfConnection(ServerContext& server, unsigned long long connection)
{
    // OfConnection returns a copy, so closing sessions inside the loop does not disturb it.
    for (unsigned int user_id : server.sessions.OfConnection(connection))
        EndSession(server, user_id);
    // Drops the connection's "told of a second session" mark, so a reused number starts fresh.
    server.sessions.ForgetConnection(connection);
}

void WriteOwedSaves(ServerContext& server)
{
    for (unsigned int user_id : server.sessions.All())
        if (std::function<void()> owed = TakeOwedSave(server, user_id))
            server.database.FinishInBackground(std::move(owed));
}
