// In flight the client sends one request and draws one reply per frame, paced by the server.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Network/NetworkClient.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"
#include "ReplyWait.h"
#include "Sound/SoundModule.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

int fps = 0, wait_package_count = 0, lost_package_count = 0, packet_size = 0;

namespace
{
constexpr int SOUND_FLIGHT_MUSIC = 34;
constexpr int SOUND_HANGAR_MUSIC = 35;

// The statistics counters stop at the ends of their range instead of overflowing.
void AddToCounter(int* counter, long long amount)
{
    *counter = int(std::clamp<long long>(*counter + amount, INT_MIN, INT_MAX));
}

void Rearm()
{
    glutTimerFunc(REPLY_POLL_MS, ReceiveLoop, 0);
}

void SendReply()
{
    my_client->SendData(my_encode->GetBuffer(), my_encode->GetBufferLength());
}

// Fills the object list with the snapshot's records; my own ship is kept apart when `find_my_ship`.
void ReadObjects(bool find_my_ship)
{
    const unsigned int me = my_game_data->GetUserID();
    while (Object* object = my_decode->GetNextObject())
    {
        Displayable* displayable = static_cast<Displayable*>(object);
        if (find_my_ship && object->GetOwner() == me && displayable->GetType() == OBJECT_SPACESHIP)
        {
            if (my_game_data->MyShip() != nullptr)
                object->Destroy(); // a second ship of mine would be a server fault: keep the first
            else
                my_game_data->PutMyShip(displayable);
        }
        else
            my_game_data->PutObject(object);
    }
    // The records run to the end of the reply; anything left over, or a record cut short, could not be read.
    if (my_decode->HasFailed() || !my_decode->AtEnd())
        FatalExit(1, "A world record received from the server could not be read.\n");
}

void HandleUpdate()
{
    glutDisplayFunc(DoNothing);
    ReadUpdateReply();
    my_input->HandleKeyboardIngame();
    my_input->HandleMouseIngame();
    if (my_input->IsEscDown())
    {
        my_encode->StartEncode();
        my_encode->PutHeader(HEADER_LOGOUT);
        my_encode->PutUserID(my_game_data->GetUserID());
        SendReply();
        return;
    }
    if (my_input->IsEnterDown() && my_game_data->GetHangarFlag())
    {
        SendHangarRequest();
        glutDisplayFunc(DrawLoading);
        glutPostRedisplay();
        return;
    }
    SendUpdate();
    my_graphics_module->UpdateStars();
    my_graphics_module->UpdateParticles();
    my_graphics_module->UpdateUserInterface();
    my_sound->LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    my_sound->HandleSounds();
    glutDisplayFunc(DrawOnline);
    glutPostRedisplay();
}

void HandleDead()
{
    glutDisplayFunc(DoNothing);
    ReadDeadReply();
    if (my_input->IsEscDown())
    {
        SendHangarRequest();
        glutDisplayFunc(DrawLoading);
    }
    else
    {
        my_encode->StartEncode();
        my_encode->PutHeader(HEADER_DEAD);
        SendReply();
        my_graphics_module->UpdateParticles();
        glutDisplayFunc(DrawOffline);
    }
    glutPostRedisplay();
}

void HandleHangar()
{
    glutDisplayFunc(DoNothing);
    my_game_data->EraseAllData();
    my_sound->HandleSounds();
    DecodeHangarReply();
    UpdateHangarMenu();
    glutDisplayFunc(DrawHangar);
    my_sound->LoopSound(SOUND_HANGAR_MUSIC, nullptr);
    my_input->InitInterface();
    glutTimerFunc(1, HangarLoop, HANGAR_MAIN);
}
} // namespace

void ReadUpdateReply()
{
    my_game_data->EraseAllData();
    my_game_data->SetUserID(my_decode->GetUserID());
    const unsigned int time = my_decode->GetUserTime();
    // The gap as a signed count of ticks: a server whose clock jumps must not overflow the counter.
    AddToCounter(&lost_package_count, int32_t(time - my_game_data->GetTime() - 1));
    my_game_data->SetTime(time);
    my_decode->GetServerUserData(my_game_data->GetUserData());
    for (int i = 0; i < CHAT_LINES; i++)
        my_decode->GetChat(my_game_data->GetChat(i));
    CheckReplyDecoded("world update");
    ReadObjects(true);
}

void ReadDeadReply()
{
    my_game_data->EraseAllData();
    ReadObjects(false);
}

void CheckReplyDecoded(const char* what)
{
    if (my_decode->HasFailed())
        FatalExit(1, "The server's %s reply was cut short or could not be read.\n", what);
}

void DecodeHangarReply()
{
    my_decode->GetHangarReply(my_game_data);
    CheckReplyDecoded("hangar");
}

void SendHangarRequest()
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_HANGAR);
    my_encode->PutUserID(my_game_data->GetUserID());
    SendReply();
}

void SendHangarUpdate()
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_HANGAR_UPDATE);
    my_encode->PutUserID(my_game_data->GetUserID());
    my_encode->PutUserData(my_game_data->GetUserData());
    my_encode->PutHangarData(my_game_data->GetHangarData());
    my_encode->PutItemDatabase(my_game_data->GetItemDatabase());
    SendReply();
}

void SendUpdate()
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_UPDATE);
    my_encode->PutUserID(my_game_data->GetUserID());
    my_encode->PutUserTime(my_game_data->GetTime());
    my_encode->PutUserData(my_game_data->GetUserData());
    my_encode->PutChat(my_game_data->MyChat());
    SendReply();
    my_game_data->MyChat()[0] = '\0';
}

void ReceiveLoop(int)
{
    if (!PollForReply())
    {
        Rearm();
        return;
    }
    AddToCounter(&packet_size, my_client->GetReceivedDataLength());
    my_decode->StartDecode(my_client->GetReceivedData(), my_client->GetReceivedDataLength());
    const char header = my_decode->GetHeader();
    switch (header)
    {
    case HEADER_LOGOUT_DONE:
        exit(0);
    case HEADER_UPDATE:
        HandleUpdate();
        break;
    case HEADER_UP_TO_DATE:
        wait_package_count++;
        SendUpdate();
        break;
    case HEADER_DEAD:
        HandleDead();
        break;
    case HEADER_HANGAR:
        HandleHangar();
        return; // the hangar's own timer runs from here
    default:
        FatalExit(1, "Invalid package header '%d'\n", header);
    }
    Rearm();
}
