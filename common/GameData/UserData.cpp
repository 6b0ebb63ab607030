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
    keyboard_state = 0;
    mouse_state = 0;
    mouse_x = 0;
    mouse_y = 0;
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
