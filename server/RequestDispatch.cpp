#include "ConsolePace.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Platform/Clock.h"
#include "RequestConnection.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "Sessions.h"

#include <cstdarg>
#include <cstdio>

void SendReply()
{
    AnswerRequest(my_encode->GetBuffer(), my_encode->GetBufferLength());
}

void SendHeaderOnly(char header)
{
    my_encode->StartEncode();
    my_encode->PutHeader(header);
    SendReply();
}

void EndConnection(const char* reason)
{
    // A stranger who reconnects to repeat it is told once a second.
    PacedPuts(reason);
    CloseRequestConnection();
}

bool RequestIsSound(unsigned int user_id)
{
    if (my_decode->HasFailed())
    {
        EndConnection("Malformed request received from client.");
        return false;
    }
    if (!my_sessions->Holds(GetRequestConnection(), user_id))
    {
        EndConnection("Request names a user id not issued on its connection.");
        return false;
    }
    return true;
}

void ReportAboutPlayer(unsigned int user_id, const char* format, ...)
{
    // A client that repeats a refused request every tick must not flood the console.
    constexpr unsigned long long REPORT_PERIOD_MS = 1000;
    if (!my_sessions->RefusalReportAllowed(user_id, GetTickCountMs(), REPORT_PERIOD_MS))
        return;
    va_list arguments;
    va_start(arguments, format);
    PacedVprintf(format, arguments);
    va_end(arguments);
}

void SaveAccountBeforeAnswering(unsigned int user_id)
{
    // A client may send an update that changes nothing, or flips between slots, every tick: neither may cost a
    // disk write each time.
    constexpr unsigned long long SELECTION_SAVE_PERIOD_MS = 3000;
    const UserData* user = my_game_data->GetUserData(user_id);
    const HangarData* hangar = my_game_data->GetHangarData(user_id);
    const std::string& password_line = my_sessions->PasswordLineOf(user_id);
    switch (my_database->ChangeOfSave(user, hangar, password_line))
    {
    case SaveChange::NONE: my_sessions->ForgetOwedSave(user_id); return;
    case SaveChange::SELECTION:
        if (!my_sessions->SelectionSaveAllowed(user_id, GetTickCountMs(), SELECTION_SAVE_PERIOD_MS))
            return my_sessions->OweSelectionSave(user_id, hangar->GetSelectedSlot());
        break;
    case SaveChange::VALUE: break;
    }
    my_sessions->ForgetOwedSave(user_id);
    DoBeforeAnswering(my_database->SaveLater(user, hangar, password_line));
}

void HandleRequest()
{
    my_decode->StartDecode(GetRequestBody(), GetRequestLength());
    switch (my_decode->GetHeader())
    {
    case HEADER_LOGIN: return HandleLogin();
    case HEADER_REGISTER: return HandleRegister();
    case HEADER_HANGAR: return HandleHangar();
    case HEADER_HANGAR_UPDATE: return HandleHangarUpdate();
    case HEADER_LOGOUT: return HandleLogout();
    case HEADER_SPAWN: return HandleSpawn();
    case HEADER_UPDATE: return HandleUpdate();
    case HEADER_DEAD: return HandleDead();
    default:
        // One bad client must not stop the world for everybody else.
        return EndConnection("Invalid header type received from client.");
    }
}
