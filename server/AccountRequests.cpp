#include "GameData/AccountRules.h"
#include "GameData/UserDatabase.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "Sessions.h"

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

// A new session for the account on the request's connection.
unsigned int OpenSession(Credentials* credentials)
{
    const unsigned int user_id = my_game_data->GetNextUserID();
    my_sessions->Open(user_id, GetRequestConnection(), credentials->username);
    credentials->HandTo(user_id);
    return user_id;
}

// One live session per account: a second login takes over, and the first ends as at logout.
void CloseEarlierSession(const char* username)
{
    const unsigned int earlier = my_sessions->FindAccount(username);
    if (earlier == 0)
        return;
    const unsigned long long connection = my_sessions->ConnectionOf(earlier);
    EndSession(earlier);
    if (connection != GetRequestConnection())
        CloseConnection(connection);
    printf("%s logged in again; the earlier session was closed.\n", username);
}

void SendAccepted(unsigned int user_id)
{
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
    if (!credentials.AreValid() || !my_database->CheckUserPassword(credentials.username, credentials.password))
        return SendHeaderOnly(HEADER_REFUSED);
    CloseEarlierSession(credentials.username);
    if (!my_game_data->HasFreeUserSlot())
        return SendHeaderOnly(HEADER_REFUSED);

    const unsigned int user_id = OpenSession(&credentials);
    printf("Login succesful. Assigning id %d.\n", user_id);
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

    const unsigned int user_id = OpenSession(&credentials);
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
    EndSession(user_id);
    SendHeaderOnly(HEADER_LOGOUT_DONE);
}

void EndSession(unsigned int user_id)
{
    my_game_data->DeleteAllObjectsOfUser(user_id);
    my_game_data->RemoveMissionObjects(user_id);
    UserData* user = my_game_data->GetUserData(user_id);
    UserDatabase::InitUser(user, my_game_data->GetHangarData(user_id));
    user->SetUsername(nullptr);
    user->SetPassword(nullptr);
    my_game_data->FreeUserID(user_id);
    my_sessions->Close(user_id);
}

void EndSessionsOfConnection(unsigned long long connection)
{
    for (unsigned int user_id : my_sessions->OfConnection(connection))
        EndSession(user_id);
}
