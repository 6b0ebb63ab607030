#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/HangarData.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "HangarUpdateCheck.h"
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
    my_encode->PutHangarReply(user_id, my_game_data->GetAvailableMission(user_id), my_game_data->GetUserData(user_id),
                              my_game_data->GetHangarData(user_id), my_game_data->GetItemDatabase());
    SendReply();
}

// A ship docks at the headquarters: the client offers docking within 10,000 units of its centre, and the
// server allows what a fast ship flies while the request travels.
constexpr double DOCKING_REACH = 15000;

bool NearHeadquarters(Spaceship* ship)
{
    for (const IndexedObject& entry : my_game_data->GetShipsCreaturesAndStills())
    {
        if (entry.object->GetID() != base_id)
            continue;
        const double* at = ship->physics.GetPosition();
        const double dx = at[0] - entry.position[0], dy = at[1] - entry.position[1], dz = at[2] - entry.position[2];
        return dx * dx + dy * dy + dz * dz <= DOCKING_REACH * DOCKING_REACH;
    }
    return false;
}
}

void HandleHangar()
{
    unsigned int user_id = my_decode->GetUserID();
    if (!RequestIsSound(user_id))
        return;
    // Landing: the ship goes back into its slot before the account is saved. Far from the headquarters the ship
    // flies on, and the pilot is answered as in flight.
    if (Spaceship* ship = my_game_data->UserShip(user_id))
    {
        if (!NearHeadquarters(ship))
        {
            EncodeFullUpdate(user_id);
            return SendReply();
        }
        my_world->PutShipIntoHangar(ship, my_game_data->GetHangarData(user_id));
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
    ItemDatabase items; // the client's copy of the shop: read, never taken
    my_decode->GetUserData(&user);
    my_decode->GetHangarData(&hangar);
    my_decode->GetItemDatabase(&items);
    if (!RequestIsSound(user_id))
        return;
    if (!HangarData::IsSlot(hangar.GetSelectedSlot()))
        return EndConnection("Hangar update with a slot outside the hangar received from client.");

    // The update asks for one thing; the server does it on its own records, or refuses.
    HangarUpdateVerdict verdict{false, "the pilot's ship is flying"};
    if (my_game_data->UserIsDead(user_id))
        verdict = ApplyHangarUpdate(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id),
                                    my_game_data->GetItemDatabase(), World::StartUpShop(),
                                    my_game_data->GetAvailableMission(user_id), user, hangar);
    if (verdict.accepted)
        SaveAccountBeforeAnswering(user_id);
    else
        ReportAboutPlayer(user_id, "Refused a hangar update from %s: %s.\n",
                          my_game_data->GetUserData(user_id)->GetUsername(), verdict.mismatch.c_str());
    SendHangarReply(user_id);
}
