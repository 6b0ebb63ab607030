#include "ConsolePace.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/HangarData.h"
#include "GameData/ServerGameData.h"
#include "Platform/Clock.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "Sessions.h"
#include "World/World.h"

#include <cstdio>
#include <cstring>

void EncodeFullUpdate(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_UPDATE);
    my_encode->PutUserID(user_id);
    my_encode->PutUserTime(my_game_data->GetTime());
    my_encode->PutUserData(my_game_data->GetUserData(user_id));
    for (int line = 0; line < CHAT_LINES; line++)
        my_encode->PutChat(my_game_data->GetChat(line));
    EncodeAllObjects(user_id);
}

namespace
{
void SendFullUpdate(unsigned int user_id)
{
    EncodeFullUpdate(user_id);
    SendReply();
}

void SendDead(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_DEAD);
    EncodeAllObjects(user_id);
    SendReply();
}

// A chat line keeps what a player can type, and a player posts at most one line a second.
void PostChat(unsigned int user_id, char* chat)
{
    constexpr unsigned long long CHAT_PERIOD_MS = 1000;
    KeepEditBoxCharactersAndSpaces(chat);
    if (chat[0] == '\0' || !my_sessions->ChatAllowed(user_id, GetTickCountMs(), CHAT_PERIOD_MS))
        return;
    memcpy(my_game_data->GetTempChat(), chat, CHAT_LENGTH);
    my_game_data->HandleChats(user_id);
}
}

void HandleSpawn()
{
    unsigned int user_id = my_decode->GetUserID();
    HangarData hangar;
    my_decode->GetHangarData(&hangar);
    if (!RequestIsSound(user_id))
        return;
    if (!HangarData::IsSlot(hangar.GetSelectedSlot()))
        return EndConnection("Take-off with a slot outside the hangar received from client.");
    // The take-off names a slot; the ship, its state and its rounds are the server's record of that slot.
    HangarData* user_hangar = my_game_data->GetHangarData(user_id);
    if (my_game_data->UserIsDead(user_id))
        user_hangar->SetSelectedSlot(hangar.GetSelectedSlot());
    my_world->SpawnUserShip(user_id, user_hangar);
    PacedPrintf("Spawn request from %d.\n", user_id);
    SendFullUpdate(user_id);
}

void HandleUpdate()
{
    unsigned int user_id = my_decode->GetUserID();
    unsigned int client_time = my_decode->GetUserTime();
    UserData controls;
    my_decode->GetClientUserData(&controls);
    char chat[CHAT_LENGTH];
    my_decode->GetChat(chat);
    if (!RequestIsSound(user_id))
        return;

    // In flight a client may change only its controls and its target selection.
    UserData* user = my_game_data->GetUserData(user_id);
    // The ship itself takes no steering beyond what a hand gives, nor any that is not a number.
    user->CopyFields(controls, USER_CONTROLS);
    // The server counts for itself how long the target has been held.
    my_game_data->NoteSelection(user_id, controls.GetSelectedObject());
    PostChat(user_id, chat);

    if (my_game_data->UserIsDead(user_id))
        SendDead(user_id);
    else if (my_game_data->UserUpToDate(client_time))
        SendHeaderOnly(HEADER_UP_TO_DATE);
    else
        SendFullUpdate(user_id);
}

void HandleDead()
{
    // A pilot whose ship is gone watches the whole world; a stranger who never logged in sees nothing of it.
    if (!my_sessions->HasAny(GetRequestConnection()))
        return EndConnection("World view requested by a connection where nobody is logged in.");
    SendDead(0);
}
