/*
 * Manages a user's owned login strings and copies or resets his fields by kind through
 * VisitFields.
 */
#include "GameData/UserData.h"

#include <cmath>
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
    // Only USER_CONTROLS fields are reset, each to the value-initialized zero of its getter's
    // type.
    VisitFields([this](const UserField& field, auto get, auto set) {
        using Value = decltype((this->*get)());
        if (field.kind == USER_CONTROLS)
            (this->*set)(Value());
    });
}

void UserData::CopyFields(const UserData& from, int kinds)
{
    VisitFields([this, &from, kinds](const UserField& field, auto get, auto set) {
        // USER_IDENTITY fields are never copied, whatever kinds asks for.
        if ((field.kind & kinds) != 0 && field.kind != USER_IDENTITY)
            (this->*set)((from.*get)());
    });
}

void UserData::SetUsername(char* text)
{
    // The old string is freed and text is taken over, so text must come from malloc-family
    // allocation.
    free(username);
    username = text;
}

void UserData::SetPassword(char* text)
{
    free(password);
    password = text;
}

int SaturatedProgress(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    return value >= double(MAX_PROGRESS) ? MAX_PROGRESS : int(value);
}
