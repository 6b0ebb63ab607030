// The snapshot records, written and read by the one list of fields of each kind (ObjectRecord::VisitFields).
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectRecord.h"
#include "Objects/Vectors.h"

#include <cstring>

namespace
{
// A record's field on the wire, as EncodeModule's Put functions send each type: a char as one byte, a number
// as four, a float as four (a vector's and a rotation's parts cut to floats, x or w first), a text with its
// length first.
unsigned int WireSize(char)
{
    return 1;
}
unsigned int WireSize(int)
{
    return 4;
}
unsigned int WireSize(unsigned int)
{
    return 4;
}
unsigned int WireSize(float)
{
    return 4;
}
unsigned int WireSize(const Vec3&)
{
    return 3 * 4;
}
unsigned int WireSize(const Quat&)
{
    return 4 * 4;
}
unsigned int WireSize(const std::string& text)
{
    return 4 + unsigned(text.size());
}

// Writes a record's fields one after another into room already made for all of them: a snapshot writes
// thousands of fields, and the room is made once a record.
struct FieldWriter
{
    char* at;

    void operator()(char c) { *at++ = c; }
    void operator()(int i) { at = EncodeModule::StoreInt(at, i); }
    void operator()(unsigned int u) { (*this)(int(u)); }
    void operator()(float f) { (*this)(EncodeModule::BitsOf(f)); }
    void operator()(const Vec3& vector)
    {
        (*this)(float(vector.x));
        (*this)(float(vector.y));
        (*this)(float(vector.z));
    }
    void operator()(const Quat& rotation)
    {
        (*this)(float(rotation.w));
        (*this)(float(rotation.x));
        (*this)(float(rotation.y));
        (*this)(float(rotation.z));
    }
    void operator()(const std::string& text)
    {
        (*this)(int(text.size()));
        if (!text.empty())
            memcpy(at, text.data(), text.size());
        at += text.size();
    }
};
} // namespace

void EncodeModule::PutObjectRecord(const ObjectRecord& record)
{
    if (!ObjectRecord::HasRecord(record.kind))
        return;
    unsigned int size = WireSize(record.kind);
    ObjectRecord::VisitFields(record, [&size](const auto& field) { size += WireSize(field); });
    Allocate(size);
    FieldWriter writer{last};
    writer(record.kind);
    ObjectRecord::VisitFields(record, writer);
    last = writer.at;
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
