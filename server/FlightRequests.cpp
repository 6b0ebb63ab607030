#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Steering is a fraction of the screen; a value that is not a number, or absurdly large, would spin the
// ship's body into numbers the physics of the shared world cannot survive.
constexpr float MAX_STEERING = 4.0f;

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

float SaneSteering(float value)
{
    if (!std::isfinite(value))
        return 0;
    return std::max(-MAX_STEERING, std::min(value, MAX_STEERING));
}
}

void HandleSpawn()
{
    unsigned int user_id = my_decode->GetUserID();
    HangarData hangar;
    my_decode->GetHangarData(&hangar);
    if (!RequestIsSound(user_id))
        return;
    if (!IsHangarSlot(hangar.GetSelectedSlot()))
        return EndConnection("Take-off with a slot outside the hangar received from client.");
    HangarData* user_hangar = my_game_data->GetHangarData(user_id);
    *user_hangar = hangar;
    my_world->SpawnUserShip(user_id, user_hangar);
    printf("Spawn request from %d.\n", user_id);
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
    user->SetKeyboardState(controls.GetKeyboardState());
    user->SetMouseState(controls.GetMouseState());
    user->SetMouseX(SaneSteering(controls.GetMouseX()));
    user->SetMouseY(SaneSteering(controls.GetMouseY()));
    user->SetSelectedObject(controls.GetSelectedObject());
    user->SetSelectedTime(controls.GetSelectedTime());
    memcpy(my_game_data->GetTempChat(), chat, CHAT_LENGTH);
    my_game_data->HandleChats(user_id);

    if (my_game_data->UserIsDead(user_id))
        SendDead(user_id);
    else if (my_game_data->UserUpToDate(client_time))
        SendHeaderOnly(HEADER_UP_TO_DATE);
    else
        SendFullUpdate(user_id);
}

void HandleDead()
{
    // The requester has no ship: the whole world, unfiltered.
    SendDead(0);
}
