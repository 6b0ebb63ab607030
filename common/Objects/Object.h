#pragma once

// What every object of the world shares: its place in a list, its owner, its id and its kind.
// The concrete classes derive from it without virtual functions; code switches on the type code. The world's
// objects are freed by DestroyWorldObject (simulation), a client's records by Displayable::Destroy.
class Object
{
public:
    Object() {}
    Object(unsigned int owner_id, unsigned int object_id, char object_type)
        : owner(owner_id), id(object_id), type(object_type)
    {}

    unsigned int GetOwner() const { return owner; }
    unsigned int GetID() const { return id; }
    char GetObjectType() const { return type; }
    Object* GetNext() const { return next; }
    void SetNext(Object* object) { next = object; }
    unsigned int GetCreateTime() const { return create_time; }
    void SetCreateTime(unsigned int time) { create_time = time; }

private:
    Object* next = nullptr;
    unsigned int owner = 0; // 0 for the world
    unsigned int id = 0;
    char type = 0;
    unsigned int create_time = 0;
};
