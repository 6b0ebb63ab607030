#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"

void ServerGameData::HandleNpcs()
{
    // Creatures walk the list themselves without the cursor, so this pass is the only one using it.
    SelectFirstObject();
    while (Object* object = GetNextObject())
        if (object->GetObjectType() == OBJECT_NPC)
            static_cast<Npc*>(object)->UpdateNpc(*this);
}
