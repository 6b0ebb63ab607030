/*
 * Holds the client's latest world snapshot as a singly linked list chained through SetNext, with
 * the player's ship kept outside it, plus the line being typed into chat. Call SelectFirstObject
 * before walking the list with GetNextObject.
 */
#include "GameData/ClientGameData.h"

#include "Objects/Displayable.h"

#include <cstring>

namespace
{
constexpr char KEY_BACKSPACE = 8;
// The longest line a player can type.
constexpr size_t MAX_TYPED_CHAT = 30;
} // namespace

ClientGameData::ClientGameData()
{
    user_data.Initialize();
}

ClientGameData::~ClientGameData()
{
    EraseAllData();
}

void ClientGameData::PutMyShip(Object* object)
{
    // Only a spaceship of the player's is ever put here, and a spaceship is a Displayable on the client.
    own_ship = static_cast<Displayable*>(object);
}

void ClientGameData::PutObject(Object* object)
{
    if (head == nullptr)
        head = object;
    else
        last->SetNext(object);
    last = object;
}

Object* ClientGameData::GetNextObject()
{
    Object* current = iterator;
    if (iterator != nullptr)
        iterator = iterator->GetNext();
    return current;
}

void ClientGameData::EraseAllData()
{
    Object* object = head;
    while (object != nullptr)
    {
        // The next link is read before Destroy, because the object is gone afterwards.
        Object* next = object->GetNext();
        Displayable::Destroy(object);
        object = next;
    }
    // The player's ship is never in the list, so it is destroyed on its own.
    if (own_ship != nullptr)
        Displayable::Destroy(own_ship);
    own_ship = nullptr;
    // With all pointers cleared, the next PutObject starts a fresh list from head.
    head = last = iterator = nullptr;
}

void ClientGameData::EnterCharToChat(char c)
{
    const size_t length = strlen(temp_chat);
    if (c == KEY_BACKSPACE)
    {
        if (length > 0)
            temp_chat[length - 1] = '\0';
        return;
    }
    // A full line drops further characters. For example, at length 29 the character goes to index
    // 29 and the terminator to index 30.
    if (length < MAX_TYPED_CHAT)
    {
        temp_chat[length] = c;
        temp_chat[length + 1] = '\0';
    }
}

void ClientGameData::SendChat()
{
    strcpy(chat_line, temp_chat);
    temp_chat[0] = '\0';
}
