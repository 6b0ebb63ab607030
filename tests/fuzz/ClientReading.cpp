#include "ClientReading.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/Mission.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
void Require(bool promise)
{
    if (!promise)
        abort();
}

void RequireTerminated(const char* text, size_t buffer_size)
{
    Require(text != nullptr && memchr(text, '\0', buffer_size) != nullptr);
}

// The two texts of a user record are terminated heap texts (the sanitizer sees a read past them).
void RequireUserTexts(const UserData* user)
{
    if (user->GetUsername() != nullptr)
        (void)strlen(user->GetUsername());
    if (user->GetPassword() != nullptr)
        (void)strlen(user->GetPassword());
}

// What the client may do with every object it keeps: look at its kind and its pilot's name, and free it.
void RequireDrawable(Object* object)
{
    Require(object->GetObjectType() == OBJECT_DISPLAYABLE);
    const Displayable* displayable = static_cast<Displayable*>(object);
    const char type = displayable->GetType();
    Require(type == OBJECT_SPACESHIP || type == OBJECT_WEAPON || type == OBJECT_STILL || type == OBJECT_EXPLOSION ||
            type == OBJECT_NPC);
    // Only a ship has a pilot, and his name is a terminated text.
    Require((type == OBJECT_SPACESHIP) == (displayable->GetName() != nullptr));
    if (displayable->GetName() != nullptr)
        (void)strlen(displayable->GetName());
}

// Once a read has run short, everything after it reads as nothing.
void RequireFailedReadsEmpty(DecodeModule* decode)
{
    if (!decode->HasFailed())
        return;
    Require(decode->GetChar() == 0 && decode->GetInt() == 0);
    const float value = decode->GetFloat();
    unsigned char bits[sizeof(float)];
    memcpy(bits, &value, sizeof(bits));
    for (unsigned char bit : bits)
        Require(bit == 0);
    int length = -1;
    char* text = decode->GetString(&length);
    Require(length == 0 && text != nullptr && text[0] == '\0');
    free(text);
    char chat[CHAT_LENGTH];
    memset(chat, 'x', sizeof(chat));
    decode->GetChat(chat);
    Require(chat[0] == '\0');
    Require(decode->GetNextObject() == nullptr);
    Require(decode->HasFailed());
}

// The snapshot's records until the first that is not one; my own ship is kept apart when `find_my_ship`
// (client/FlightLoop.cpp, ReadObjects).
void ReadObjects(DecodeModule* decode, ClientGameData* game, bool find_my_ship)
{
    const unsigned int me = game->GetUserID();
    while (Object* object = decode->GetNextObject())
    {
        RequireDrawable(object);
        Displayable* displayable = static_cast<Displayable*>(object);
        if (find_my_ship && object->GetOwner() == me && displayable->GetType() == OBJECT_SPACESHIP)
        {
            if (game->MyShip() != nullptr)
                Displayable::Destroy(object);
            else
                game->PutMyShip(displayable);
        }
        else
            game->PutObject(object);
    }
    // The whole list the client keeps now, walked as the drawing code walks it.
    game->SelectFirstObject();
    while (Object* object = game->GetNextObject())
        RequireDrawable(object);
    if (game->MyShip() != nullptr)
        RequireDrawable(game->MyShip());
}

// What the hangar screens take for granted of the records they show: the selected slot indexes the three, and
// every ship, weapon, shop good and mission has its name.
void RequireUsableHangar(ClientGameData* game)
{
    const HangarData* hangar = game->GetHangarData();
    Require(hangar->GetSelectedSlot() >= 0 && hangar->GetSelectedSlot() < HANGAR_SLOTS);
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        for (char type : {hangar->GetShipType(slot), hangar->GetPriWeaponType(slot), hangar->GetSecWeaponType(slot)})
            Require(type == 0 || ItemDatabase::GetName(type) != nullptr);
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        const char type = game->GetItemDatabase()->GetItemType(i);
        Require(type == 0 || ItemDatabase::GetName(type) != nullptr);
    }
    Require(Mission::GetMissionName(game->GetAvailableMission()) != nullptr);
    Require(Mission::GetMissionName(game->GetUserData()->GetMissionID()) != nullptr);
}

// A hangar reply holds the records the client sends back with its next hangar update: encoded again they
// must be the very bytes that came (a zero byte inside a text shortens it, so such replies are skipped).
void RequireHangarRoundTrip(ClientGameData* game, const char* body, int length)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHangarReply(game->GetUserID(), game->GetAvailableMission(), game->GetUserData(), game->GetHangarData(),
                          game->GetItemDatabase());
    if (encode.GetBufferLength() == length)
        Require(memcmp(encode.GetBuffer(), body, size_t(length)) == 0);
    free(encode.GetBuffer());
}

ReplyRead Outcome(DecodeModule* decode)
{
    RequireFailedReadsEmpty(decode);
    if (decode->HasFailed())
        return ReplyRead::REJECTED;
    return decode->AtEnd() ? ReplyRead::WHOLE : ReplyRead::LEFT_OVER;
}
}

ReplyRead ReadReplyAsClient(ClientGameData* game, const char* body, int length)
{
    DecodeModule decode;
    decode.StartDecode(body, length);
    switch (decode.GetHeader())
    {
    // The entrance (client/Entrance.cpp): a refusal carries nothing, an acceptance the new user id.
    case HEADER_REFUSED: return Outcome(&decode);
    case HEADER_ACCEPTED: game->SetUserID(decode.GetUserID()); return Outcome(&decode);
    // The flight loop (client/FlightLoop.cpp).
    case HEADER_LOGOUT_DONE:
    case HEADER_UP_TO_DATE: return Outcome(&decode);
    case HEADER_UPDATE:
    {
        game->EraseAllData();
        game->SetUserID(decode.GetUserID());
        game->SetTime(decode.GetUserTime());
        decode.GetServerUserData(game->GetUserData());
        for (int line = 0; line < CHAT_LINES; line++)
        {
            decode.GetChat(game->GetChat(line));
            RequireTerminated(game->GetChat(line), CHAT_LENGTH);
        }
        RequireUserTexts(game->GetUserData());
        if (decode.HasFailed())
            return Outcome(&decode);
        ReadObjects(&decode, game, true);
        return Outcome(&decode);
    }
    case HEADER_DEAD:
        game->EraseAllData();
        ReadObjects(&decode, game, false);
        return Outcome(&decode);
    // The hangar (client/FlightLoop.cpp DecodeHangarReply, also before a purchase in client/HangarCallbacks.cpp):
    // the client's own reading, which refuses a slot or a code it cannot use.
    case HEADER_HANGAR:
    {
        game->EraseAllData();
        decode.GetHangarReply(game);
        RequireUserTexts(game->GetUserData());
        const ReplyRead read = Outcome(&decode);
        if (read != ReplyRead::REJECTED)
            RequireUsableHangar(game);
        if (read == ReplyRead::WHOLE)
            RequireHangarRoundTrip(game, body, length);
        return read;
    }
    default:
        // The client ends the game on a header it does not know.
        return ReplyRead::REJECTED;
    }
}
