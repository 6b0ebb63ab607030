#include "Server.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/AccountRules.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Network/NetworkServer.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Requests come from strangers: a request is decoded whole and checked before any of it is applied,
// and a request that is malformed or names a user id not issued on its own connection ends that
// connection and changes nothing.

constexpr float MAX_STEERING = 4.0f;

namespace
{
void SendReply()
{
    my_server->SendData(my_encode->GetBuffer(), my_encode->GetBufferLength());
}

void SendHeaderOnly(char header)
{
    my_encode->StartEncode();
    my_encode->PutHeader(header);
    SendReply();
}

void EndConnection(const char* reason)
{
    printf("%s\n", reason);
    my_server->CloseReceivedConnection();
}

// Whether the request was read whole and names a user id that its own connection was given.
bool RequestIsSound(unsigned int user_id)
{
    if (my_decode->HasFailed())
    {
        EndConnection("Malformed request received from client.");
        return false;
    }
    if (!my_server->IsUserIDIssued(user_id))
    {
        EndConnection("Request names a user id not issued on its connection.");
        return false;
    }
    return true;
}

// The two texts a login or sign-up carries; freed unless handed to a user record.
struct Credentials
{
    int username_length = 0;
    int password_length = 0;
    char* username = my_decode->GetUsername(&username_length);
    char* password = my_decode->GetPassword(&password_length);

    ~Credentials()
    {
        free(username);
        free(password);
    }
    // A zero byte inside a text would make the account file's name differ from what was sent.
    bool AreValid() const
    {
        return IsValidUsername(username) && strlen(username) == size_t(username_length) &&
               IsValidPassword(password) && strlen(password) == size_t(password_length);
    }
    // Gives both texts to the user record of `user_id`.
    void HandTo(unsigned int user_id)
    {
        UserData* user = my_game_data->GetUserData(user_id);
        user->SetUsername(username);
        user->SetPassword(password);
        username = password = nullptr;
    }
};

void SendAccepted(unsigned int user_id)
{
    my_server->IssueUserID(user_id);
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_ACCEPTED);
    my_encode->PutUserID(user_id);
    SendReply();
}

void SendHangarReply(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_HANGAR);
    my_encode->PutUserID(user_id);
    my_encode->PutAvailableMission(my_game_data->GetAvailableMission(user_id));
    my_encode->PutUserData(my_game_data->GetUserData(user_id));
    my_encode->PutHangarData(my_game_data->GetHangarData(user_id));
    my_encode->PutItemDatabase(my_game_data->GetItemDatabase());
    SendReply();
}

void HandleLogin()
{
    Credentials credentials;
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (!credentials.AreValid() || !my_game_data->HasFreeUserSlot() ||
        !my_database->CheckUserPassword(credentials.username, credentials.password))
        return SendHeaderOnly(HEADER_REFUSED);

    unsigned int user_id = my_game_data->GetNextUserID();
    printf("Login succesful. Assigning id %d.\n", user_id);
    credentials.HandTo(user_id);
    my_database->GetUserInfo(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendAccepted(user_id);
}

void HandleRegister()
{
    Credentials credentials;
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (!credentials.AreValid() || !my_game_data->HasFreeUserSlot())
        return SendHeaderOnly(HEADER_REFUSED);
    printf("Register request by: %s,%s\n", credentials.username, credentials.password);
    if (my_database->SearchUser(credentials.username))
        return SendHeaderOnly(HEADER_REFUSED);

    unsigned int user_id = my_game_data->GetNextUserID();
    credentials.HandTo(user_id);
    my_database->CreateUser(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendAccepted(user_id);
}

bool IsHangarSlot(char slot)
{
    return slot >= 0 && slot < HANGAR_SLOTS;
}

void SendFullUpdate(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_UPDATE);
    my_encode->PutUserID(user_id);
    my_encode->PutUserTime(my_game_data->GetTime());
    my_encode->PutUserData(my_game_data->GetUserData(user_id));
    for (int line = 0; line < CHAT_LINES; line++)
        my_encode->PutChat(my_game_data->GetChat(line));
    EncodeAllObjects(user_id);
    SendReply();
}

void SendDead(unsigned int user_id)
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_DEAD);
    EncodeAllObjects(user_id);
    SendReply();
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

// Steering is a fraction of the screen; a value that is not a number, or absurdly large, would spin the
// ship's body into numbers the physics of the shared world cannot survive.
float SaneSteering(float value)
{
    if (!std::isfinite(value))
        return 0;
    return std::max(-MAX_STEERING, std::min(value, MAX_STEERING));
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

void HandleHangar()
{
    unsigned int user_id = my_decode->GetUserID();
    if (!RequestIsSound(user_id))
        return;
    // Landing: the ship goes back into its slot before the account is saved.
    for (Object* object = my_game_data->GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        if (object->GetID() == user_id && object->GetObjectType() == OBJECT_SPACESHIP)
        {
            my_world->PutShipIntoHangar(static_cast<Spaceship*>(object), my_game_data->GetHangarData(user_id));
            break;
        }
    }
    my_game_data->DeleteAllObjectsOfUser(user_id);
    // A finished mission is paid on landing; one accepted and not yet set up is set up now.
    my_game_data->HandleUserMission(user_id, true);
    my_database->CommitUserInfo(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendHangarReply(user_id);
}

// What a hangar update may change of the server's record: everything but the name and password.
void TakeOverProgress(UserData* user, const UserData& update)
{
    user->SetKeyboardState(update.GetKeyboardState());
    user->SetMouseState(update.GetMouseState());
    user->SetMouseX(update.GetMouseX());
    user->SetMouseY(update.GetMouseY());
    user->SetLevel(update.GetLevel());
    user->SetExperience(update.GetExperience());
    user->SetCredits(update.GetCredits());
    user->SetAttack(update.GetAttack());
    user->SetDefence(update.GetDefence());
    user->SetSpeed(update.GetSpeed());
    user->SetMissionID(update.GetMissionID());
    user->SetMissionState(update.GetMissionState());
    user->SetMissionObject(update.GetMissionObject());
    user->SetSelectedObject(update.GetSelectedObject());
    user->SetSelectedTime(update.GetSelectedTime());
}

void HandleHangarUpdate()
{
    unsigned int user_id = my_decode->GetUserID();
    UserData user;
    HangarData hangar;
    ItemDatabase items;
    my_decode->GetUserData(&user);
    my_decode->GetHangarData(&hangar);
    my_decode->GetItemDatabase(&items);
    if (!RequestIsSound(user_id))
        return;
    if (!IsHangarSlot(hangar.GetSelectedSlot()))
        return EndConnection("Hangar update with a slot outside the hangar received from client.");

    TakeOverProgress(my_game_data->GetUserData(user_id), user);
    *my_game_data->GetHangarData(user_id) = hangar;
    *my_game_data->GetItemDatabase() = items;
    my_database->CommitUserInfo(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendHangarReply(user_id);
}

void HandleLogout()
{
    unsigned int user_id = my_decode->GetUserID();
    if (!RequestIsSound(user_id))
        return;
    printf("Logout request from %d.\n", user_id);
    my_game_data->DeleteAllObjectsOfUser(user_id);
    UserDatabase::InitUser(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendHeaderOnly(HEADER_LOGOUT_DONE);
}
}

void HandleRequest()
{
    my_decode->StartDecode(my_server->GetReceivedData(), my_server->GetReceivedDataLength());
    switch (my_decode->GetHeader())
    {
    case HEADER_LOGIN: return HandleLogin();
    case HEADER_REGISTER: return HandleRegister();
    case HEADER_HANGAR: return HandleHangar();
    case HEADER_HANGAR_UPDATE: return HandleHangarUpdate();
    case HEADER_LOGOUT: return HandleLogout();
    case HEADER_SPAWN: return HandleSpawn();
    case HEADER_UPDATE: return HandleUpdate();
    case HEADER_DEAD: return HandleDead();
    default:
        // One bad client must not stop the world for everybody else.
        return EndConnection("Invalid header type received from client.");
    }
}
