#include "HangarRequests.h"

#include "Encode-Decode/EncodeModule.h"
#include "GameData/HangarData.h"
#include "HangarUpdateCheck.h"
#include "Objects/Spaceship.h"
#include "Replies.h"
#include "Request.h"
#include "ServerContext.h"
#include "Sessions.h"
#include "Snapshot.h"
#include "World/ServerWorld.h"

namespace
{
void SendHangarReply(ServerContext& server, Request& request, unsigned int user_id)
{
    ServerGameData& game = server.world.Game();
    server.encode.StartEncode();
    server.encode.PutHangarReply(user_id, game.GetAvailableMission(user_id), game.GetUserData(user_id),
                                 game.GetHangarData(user_id), game.GetItemDatabase());
    SendReply(server, request);
}

// A ship docks at the headquarters: the client offers docking within 10,000 units of its centre, and the
// server allows what a fast ship flies while the request travels.
constexpr double DOCKING_REACH = 15000;

bool NearHeadquarters(ServerGameData& game, Spaceship* ship)
{
    for (const IndexedObject& entry : game.GetShipsCreaturesAndStills())
    {
        if (entry.object->GetID() != game.GetBaseID())
            continue;
        const double* at = ship->physics.GetPosition();
        const double dx = at[0] - entry.position[0], dy = at[1] - entry.position[1], dz = at[2] - entry.position[2];
        return dx * dx + dy * dy + dz * dz <= DOCKING_REACH * DOCKING_REACH;
    }
    return false;
}
}

void HandleHangar(ServerContext& server, Request& request)
{
    unsigned int user_id = request.decode.GetUserID();
    if (!RequestIsSound(server, request, user_id))
        return;
    ServerGameData& game = server.world.Game();
    // Landing: the ship goes back into its slot before the account is saved. Far from the headquarters the ship
    // flies on, and the pilot is answered as in flight.
    if (Spaceship* ship = game.UserShip(user_id))
    {
        if (!NearHeadquarters(game, ship))
        {
            EncodeFullUpdate(game, server.encode, user_id);
            return SendReply(server, request);
        }
        server.world.Layout().PutShipIntoHangar(ship, game.GetHangarData(user_id));
    }
    game.DeleteAllObjectsOfUser(user_id);
    server.sessions.NoteInHangar(user_id, true);
    // A finished mission is paid on landing; one accepted and not yet set up is set up now.
    game.HandleUserMission(user_id, true);
    SaveAccountBeforeAnswering(server, request, user_id);
    SendHangarReply(server, request, user_id);
}

void HandleHangarUpdate(ServerContext& server, Request& request)
{
    DecodeModule& decode = request.decode;
    unsigned int user_id = decode.GetUserID();
    UserData user;
    HangarData hangar;
    ItemDatabase items; // the client's copy of the shop: read, never taken
    decode.GetUserData(&user);
    decode.GetHangarData(&hangar);
    decode.GetItemDatabase(&items);
    if (!RequestIsSound(server, request, user_id))
        return;
    if (!HangarData::IsSlot(hangar.GetSelectedSlot()))
        return EndConnection(server, request, "Hangar update with a slot outside the hangar received from client.");

    // The update asks for one thing; the server does it on its own records, or refuses.
    ServerGameData& game = server.world.Game();
    HangarUpdateVerdict verdict{false, "the pilot's ship is flying"};
    if (game.UserIsDead(user_id))
        verdict = ApplyHangarUpdate(game.GetUserData(user_id), game.GetHangarData(user_id), game.GetItemDatabase(),
                                    World::StartUpShop(), game.GetAvailableMission(user_id), user, hangar);
    if (verdict.accepted)
        SaveAccountBeforeAnswering(server, request, user_id);
    else
        ReportAboutPlayer(server, user_id, "Refused a hangar update from %s: %s.\n",
                          game.GetUserData(user_id)->GetUsername(), verdict.mismatch.c_str());
    SendHangarReply(server, request, user_id);
}
