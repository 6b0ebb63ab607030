// The snapshot records, written and read by the one list of fields of each kind (ObjectRecord::VisitFields).
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectRecord.h"
#include "Objects/Vectors.h"

void EncodeModule::PutValue(const Vec3& vector)
{
    PutFloat(float(vector.x));
    PutFloat(float(vector.y));
    PutFloat(float(vector.z));
}

void EncodeModule::PutValue(const Quat& rotation)
{
    PutFloat(float(rotation.w));
    PutFloat(float(rotation.x));
    PutFloat(float(rotation.y));
    PutFloat(float(rotation.z));
}

void EncodeModule::PutObjectRecord(const ObjectRecord& record)
{
    if (!ObjectRecord::HasRecord(record.kind))
        return;
    PutChar(record.kind);
    ObjectRecord::VisitFields(record, [this](const auto& field) { PutValue(field); });
}

void DecodeModule::GetValue(std::string& text)
{
    int length = GetInt();
    if (!Take(length))
        length = 0;
    text.clear();
    if (length > 0)
        text.assign(decode_buffer + last, size_t(length));
    last += length;
}

void DecodeModule::GetValue(Vec3& vector)
{
    vector.x = GetFloat();
    vector.y = GetFloat();
    vector.z = GetFloat();
}

void DecodeModule::GetValue(Quat& rotation)
{
    rotation.w = GetFloat();
    rotation.x = GetFloat();
    rotation.y = GetFloat();
    rotation.z = GetFloat();
}

bool DecodeModule::GetObjectRecord(ObjectRecord& record)
{
    record = ObjectRecord();
    if (AtEnd() || HasFailed())
        return false;
    record.kind = GetChar();
    if (!ObjectRecord::HasRecord(record.kind))
        return false;
    ObjectRecord::VisitFields(record, [this](auto& field) { GetValue(field); });
    return !HasFailed();
}

Object* DecodeModule::GetNextObject()
{
    ObjectRecord record;
    // A record cut short is not shown half-filled.
    if (!GetObjectRecord(record))
        return nullptr;
    return new Displayable(record);
}
