#include "FlightRequests.h"

#include "ConsolePace.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/HangarData.h"
#include "Platform/Clock.h"
#include "Replies.h"
#include "Request.h"
#include "ServerContext.h"
#include "Sessions.h"
#include "Snapshot.h"
#include "World/ServerWorld.h"

#include <cstring>

namespace
{
void SendFullUpdate(ServerContext& server, Request& request, unsigned int user_id)
{
    EncodeFullUpdate(server.world.Game(), server.encode, user_id);
    SendReply(server, request);
}

void SendDead(ServerContext& server, Request& request, unsigned int user_id)
{
    server.encode.StartEncode();
    server.encode.PutHeader(HEADER_DEAD);
    EncodeAllObjects(server.world.Game(), server.encode, user_id);
    SendReply(server, request);
}

// A chat line keeps what a player can type, and a player posts at most one line a second; a muted player's lines
// go nowhere.
void PostChat(ServerContext& server, unsigned int user_id, char* chat)
{
    constexpr unsigned long long CHAT_PERIOD_MS = 1000;
    KeepEditBoxCharactersAndSpaces(chat);
    const unsigned long long now = GetTickCountMs();
    if (chat[0] == '\0' || server.sessions.IsMuted(user_id, now) ||
        !server.sessions.ChatAllowed(user_id, now, CHAT_PERIOD_MS))
        return;
    ServerGameData& game = server.world.Game();
    memcpy(game.GetTempChat(), chat, CHAT_LENGTH);
    game.HandleChats(user_id);
}
}

void HandleSpawn(ServerContext& server, Request& request)
{
    unsigned int user_id = request.decode.GetUserID();
    HangarData hangar;
    request.decode.GetHangarData(&hangar);
    if (!RequestIsSound(server, request, user_id))
        return;
    if (!HangarData::IsSlot(hangar.GetSelectedSlot()))
        return EndConnection(server, request, "Take-off with a slot outside the hangar received from client.");
    // The take-off names a slot; the ship, its state and its rounds are the server's record of that slot.
    ServerGameData& game = server.world.Game();
    HangarData* user_hangar = game.GetHangarData(user_id);
    if (game.UserIsDead(user_id))
        user_hangar->SetSelectedSlot(hangar.GetSelectedSlot());
    server.world.Layout().SpawnUserShip(user_id, user_hangar);
    server.sessions.NoteInHangar(user_id, false);
    PacedPrintf("Spawn request from %d.\n", user_id);
    SendFullUpdate(server, request, user_id);
}

void HandleUpdate(ServerContext& server, Request& request)
{
    DecodeModule& decode = request.decode;
    unsigned int user_id = decode.GetUserID();
    unsigned int client_time = decode.GetUserTime();
    UserData controls;
    decode.GetClientUserData(&controls);
    char chat[CHAT_LENGTH];
    decode.GetChat(chat);
    if (!RequestIsSound(server, request, user_id))
        return;

    // In flight a client may change only its controls and its target selection.
    ServerGameData& game = server.world.Game();
    UserData* user = game.GetUserData(user_id);
    // The ship itself takes no steering beyond what a hand gives, nor any that is not a number.
    user->CopyFields(controls, USER_CONTROLS);
    // The server counts for itself how long the target has been held.
    game.NoteSelection(user_id, controls.GetSelectedObject());
    PostChat(server, user_id, chat);

    if (game.UserIsDead(user_id))
        SendDead(server, request, user_id);
    else if (game.UserUpToDate(client_time))
        SendHeaderOnly(server, request, HEADER_UP_TO_DATE);
    else
        SendFullUpdate(server, request, user_id);
}

void HandleDead(ServerContext& server, Request& request)
{
    // A pilot whose ship is gone watches the whole world; a stranger who never logged in sees nothing of it.
    if (!server.sessions.HasAny(request.connection))
        return EndConnection(server, request, "World view requested by a connection where nobody is logged in.");
    SendDead(server, request, 0);
}
