/*
 * Replies go out through the transport with the encoder's current buffer, and refusals end the
 * connection through it too. RequestIsSound is the gate a handler passes before applying anything.
 * ReportAboutPlayer and SaveAccountBeforeAnswering pace console lines and disk writes per player
 * through Sessions. A save is attached to the request's before_answering, which the transport runs
 * before the answer goes out.
 */
#include "Replies.h"

#include "ConsolePace.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserDatabase.h"
#include "Platform/Clock.h"
#include "Request.h"
#include "RequestTransport.h"
#include "ServerContext.h"
#include "Sessions.h"
#include "World/ServerWorld.h"

#include <cstdarg>

void SendReply(ServerContext& server, Request& request)
{
    server.transport.Answer(request, server.encode.GetBuffer(), server.encode.GetBufferLength());
}

void SendHeaderOnly(ServerContext& server, Request& request, char header)
{
    // The reply carries only the header byte.
    server.encode.StartEncode();
    server.encode.PutHeader(header);
    SendReply(server, request);
}

void EndConnection(ServerContext& server, Request& request, const char* reason)
{
    // A stranger who reconnects to repeat it is told once a second.
    PacedPuts(reason);
    server.transport.EndConnection(request);
}

bool RequestIsSound(ServerContext& server, Request& request, unsigned int user_id)
{
    if (request.decode.HasFailed())
    {
        EndConnection(server, request, "Malformed request received from client.");
        return false;
    }
    if (!server.sessions.Holds(request.connection, user_id))
    {
        EndConnection(server, request, "Request names a user id not issued on its connection.");
        return false;
    }
    // Counted only after both checks pass, so a refused request is never counted for the user.
    server.sessions.CountRequest(user_id, GetTickCountMs());
    return true;
}

void ReportAboutPlayer(ServerContext& server, unsigned int user_id, const char* format, ...)
{
    // A client that repeats a refused request every tick must not flood the console.
    constexpr unsigned long long REPORT_PERIOD_MS = 1000;
    // The pacing is per user id, so one noisy player does not silence the lines about others.
    if (!server.sessions.RefusalReportAllowed(user_id, GetTickCountMs(), REPORT_PERIOD_MS))
        return;
    va_list arguments;
    va_start(arguments, format);
    PacedVprintf(format, arguments);
    va_end(arguments);
}

void SaveAccountBeforeAnswering(ServerContext& server, Request& request, unsigned int user_id)
{
    // A client may send an update that changes nothing, or flips between slots, every tick: neither may cost a
    // disk write each time.
    constexpr unsigned long long SELECTION_SAVE_PERIOD_MS = 3000;
    ServerGameData& game = server.world.Game();
    const UserData* user = game.GetUserData(user_id);
    const HangarData* hangar = game.GetHangarData(user_id);
    const std::string& password_line = server.sessions.PasswordLineOf(user_id);
    switch (server.database.ChangeOfSave(user, hangar, password_line))
    {
    // The file already matches the records, so nothing is owed any more.
    case SaveChange::NONE: server.sessions.ForgetOwedSave(user_id); return;
    case SaveChange::SELECTION:
        if (!server.sessions.SelectionSaveAllowed(user_id, GetTickCountMs(), SELECTION_SAVE_PERIOD_MS))
            return server.sessions.OweSelectionSave(user_id, hangar->GetSelectedSlot());
        break;
    case SaveChange::VALUE: break;
    }
    // This save writes the current records, owed slot choice included.
    server.sessions.ForgetOwedSave(user_id);
    // The main loop returns at once; the transport does the write before the answer.
    request.before_answering = server.database.SaveLater(user, hangar, password_line);
}
