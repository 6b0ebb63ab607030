#include "Objects/Displayable.h"

#include "Objects/ObjectCodes.h"

Displayable::Displayable(const ObjectRecord& record)
    : Object(record.owner, record.id, OBJECT_DISPLAYABLE), record(record)
{}

void Displayable::Fill(const ObjectRecord& next)
{
    record = next;
    record.owner = GetOwner();
    record.id = GetID();
    selected = false;
    locked = 0;
}
