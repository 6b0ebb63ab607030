#include "GameData/UserData.h"

#include <cstdlib>

UserData::~UserData()
{
    free(username);
    free(password);
}

void UserData::Initialize()
{
    username = nullptr;
    password = nullptr;
    VisitFields([this](const UserField& field, auto get, auto set) {
        using Value = decltype((this->*get)());
        if (field.kind == USER_CONTROLS)
            (this->*set)(Value());
    });
}

void UserData::CopyFields(const UserData& from, int kinds)
{
    VisitFields([this, &from, kinds](const UserField& field, auto get, auto set) {
        if ((field.kind & kinds) != 0 && field.kind != USER_IDENTITY)
            (this->*set)((from.*get)());
    });
}

void UserData::SetUsername(char* text)
{
    free(username);
    username = text;
}

void UserData::SetPassword(char* text)
{
    free(password);
    password = text;
}
