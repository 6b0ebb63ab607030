#include "GameData/AccountRules.h"
#include "GameData/UserDatabase.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The two texts a login or sign-up carries; freed unless handed to a user record.
struct Credentials
{
    int username_length = 0;
    int password_length = 0;
    char* username = my_decode->GetUsername(&username_length);
    char* password = my_decode->GetPassword(&password_length);

    ~Credentials()
    {
        free(username);
        free(password);
    }
    // A zero byte inside a text would make the account file's name differ from what was sent.
    bool AreValid() const
    {
        return IsValidUsername(username) && strlen(username) == size_t(username_length) &&
               IsValidPassword(password) && strlen(password) == size_t(password_length);
    }
    // Gives both texts to the user record of `user_id`.
    void HandTo(unsigned int user_id)
    {
        UserData* user = my_game_data->GetUserData(user_id);
        user->SetUsername(username);
        user->SetPassword(password);
        username = password = nullptr;
    }
};

void SendAccepted(unsigned int user_id)
{
    IssueUserID(user_id);
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_ACCEPTED);
    my_encode->PutUserID(user_id);
    SendReply();
}
}

void HandleLogin()
{
    Credentials credentials;
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (!credentials.AreValid() || !my_game_data->HasFreeUserSlot() ||
        !my_database->CheckUserPassword(credentials.username, credentials.password))
        return SendHeaderOnly(HEADER_REFUSED);

    unsigned int user_id = my_game_data->GetNextUserID();
    printf("Login succesful. Assigning id %d.\n", user_id);
    credentials.HandTo(user_id);
    my_database->GetUserInfo(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendAccepted(user_id);
}

void HandleRegister()
{
    Credentials credentials;
    if (my_decode->HasFailed())
        return EndConnection("Malformed request received from client.");
    if (!credentials.AreValid() || !my_game_data->HasFreeUserSlot())
        return SendHeaderOnly(HEADER_REFUSED);
    printf("Register request by: %s,%s\n", credentials.username, credentials.password);
    if (my_database->SearchUser(credentials.username))
        return SendHeaderOnly(HEADER_REFUSED);

    unsigned int user_id = my_game_data->GetNextUserID();
    credentials.HandTo(user_id);
    UserDatabase::InitUser(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SaveAccountBeforeAnswering(user_id);
    SendAccepted(user_id);
}

void HandleLogout()
{
    unsigned int user_id = my_decode->GetUserID();
    if (!RequestIsSound(user_id))
        return;
    printf("Logout request from %d.\n", user_id);
    my_game_data->DeleteAllObjectsOfUser(user_id);
    UserDatabase::InitUser(my_game_data->GetUserData(user_id), my_game_data->GetHangarData(user_id));
    SendHeaderOnly(HEADER_LOGOUT_DONE);
}
