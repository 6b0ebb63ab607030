#pragma once

#include "Objects/ObjectCodes.h"
#include "Objects/ObjectRecord.h"
#include "Objects/Vectors.h"

// A snapshot record as a test places an object: its kind and code, whose it is, where it is and, but for an
// explosion (which has no turn), not turned. A test sets whatever else it needs on the result.
inline ObjectRecord PlacedRecord(char kind, char subtype, unsigned int owner, unsigned int id, Vec3 position = {})
{
    ObjectRecord record;
    record.kind = kind;
    record.subtype = subtype;
    record.owner = owner;
    record.id = id;
    record.position = position;
    if (kind != OBJECT_EXPLOSION)
        record.rotation = Quat();
    return record;
}
