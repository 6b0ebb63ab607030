#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "World/World.h"

namespace
{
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
    SaveAccountBeforeAnswering(user_id);
    SendHangarReply(user_id);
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
    SaveAccountBeforeAnswering(user_id);
    SendHangarReply(user_id);
}
