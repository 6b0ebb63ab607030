#pragma once

#include "Encode-Decode/EncodeModule.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"
#include "StartUpShop.h"

#include <cstdlib>
#include <string>

// What a server's hangar reply holds, for tests to change before it is encoded: a pilot with a Cheetah in
// slot 0 (selected) and two empty slots, the shop as a server opens it, and no mission on offer.
struct HangarReplyRecords
{
    HangarReplyRecords()
    {
        user.Initialize();
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
            hangar.EmptySlot(slot);
        hangar.SetShipType(0, SHIP_CHEETAH);
        hangar.SetSelectedSlot(0);
    }

    // The reply's body, its header first.
    std::string Body(unsigned int user_id) const
    {
        EncodeModule encode;
        encode.StartEncode();
        encode.PutHangarReply(user_id, available_mission, &user, &hangar, &items);
        std::string body(encode.GetBuffer(), size_t(encode.GetBufferLength()));
        free(encode.GetBuffer());
        return body;
    }

    UserData user;
    HangarData hangar;
    ItemDatabase items = StartUpShop();
    int available_mission = 0;
};
