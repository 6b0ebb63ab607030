// In flight the client keeps a window of update requests in flight, so that the server finds one waiting at
// every tick however far away it is, and draws frames at the display's pace between the snapshots.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Flight/ShipPrediction.h"
#include "GameData/ClientGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Network/NetworkClient.h"
#include "Network/RequestWindow.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"
#include "ReplyWait.h"
#include "SnapshotBlend.h"
#include "Sound/SoundModule.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

int fps = 0, wait_package_count = 0, lost_package_count = 0, packet_size = 0, packet_count = 0;

namespace
{
// Where the rate of the display is unknown.
constexpr int DEFAULT_FRAMES_PER_SECOND = 60;

// What the flight shows: the player's ship, the world without it, or neither (docking, logging out).
enum class FlightView
{
    NONE,
    ALIVE,
    DEAD,
};

FlightView view = FlightView::NONE;
double frame_period_ms = 1000.0 / DEFAULT_FRAMES_PER_SECOND;
double next_frame_ms = 0;
unsigned long long last_frame_ms = 0;
// Replies still to come for the flight's requests, after the player has asked to leave it.
int replies_to_drop = 0;
SnapshotBlend blend{float(SERVER_TICK_MS)};
// When the newest snapshot came.
unsigned long long snapshot_ms = 0;

// The player's own ship, ahead of the snapshots by the controls still on their way (made on first use: it
// keeps a dynamics world of its own).
ShipPrediction& Prediction()
{
    static ShipPrediction prediction;
    return prediction;
}

// The newest snapshot's ship of mine to the prediction; without one there is nothing to run ahead.
void PredictFromSnapshot()
{
    const Displayable* ship = my_game_data->MyShip();
    if (ship == nullptr)
        return Prediction().Reset();
    ShipPose pose;
    pose.x = ship->GetX(), pose.y = ship->GetY(), pose.z = ship->GetZ();
    pose.qw = ship->GetRotationW(), pose.qx = ship->GetRotationX(), pose.qy = ship->GetRotationY(),
    pose.qz = ship->GetRotationZ();
    Prediction().Answered(my_game_data->GetTime(), pose, ship->GetSpeed(), ship->GetSubType(),
                          my_game_data->GetUserData()->GetSpeed());
}

// The statistics counters stop at the ends of their range instead of overflowing.
void AddToCounter(int* counter, int64_t amount)
{
    *counter = int(std::clamp<int64_t>(*counter + amount, INT_MIN, INT_MAX));
}

void Rearm()
{
    glutTimerFunc(REPLY_POLL_MS, ReceiveLoop, 0);
}

void SendRequest()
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
                Displayable::Destroy(object); // a second ship of mine would be a server fault: keep the first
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

// Asks to leave the flight with `header` (a user id after it): the replies still to come for the flight's
// requests are read and dropped, and the one to this request is handled as always.
void Leave(char header)
{
    replies_to_drop = my_client->RequestsInFlight();
    my_encode->StartEncode();
    my_encode->PutHeader(header);
    my_encode->PutUserID(my_game_data->GetUserID());
    SendRequest();
    view = FlightView::NONE;
}

void ShowLoading()
{
    glutDisplayFunc(DrawLoading);
    glutPostRedisplay();
}

// Fills the window. The first request carries this moment's controls; any more (the window has just grown)
// hold the same keys and buttons but steer no further, so one movement of the hand turns the ship once.
void SendUpdates()
{
    SendUpdate();
    UserData* user = my_game_data->GetUserData();
    const float steering_x = user->GetMouseX(), steering_y = user->GetMouseY();
    user->SetMouseX(0);
    user->SetMouseY(0);
    while (my_client->RequestsInFlight() < request_window.Size())
        SendUpdate();
    user->SetMouseX(steering_x);
    user->SetMouseY(steering_y);
}

void StartFrames()
{
    if (view != FlightView::NONE)
        return;
    last_frame_ms = GetTickCountMs();
    next_frame_ms = double(last_frame_ms);
}

void HandleUpdate()
{
    // The server went a tick without a request of ours: this one waited for nobody, so it measured the round
    // trip alone, and the window was too small for it.
    if (ReadUpdateReply() > 1 && !my_client->ReplyWasAlone())
        request_window.AddRoundTrip(my_client->ReplyRoundTripMs());
    snapshot_ms = GetTickCountMs();
    blend.TakeSnapshot(my_game_data, snapshot_ms);
    PredictFromSnapshot();
    my_input->HandleKeyboardIngame();
    my_input->HandleMouseIngame();
    if (my_input->IsEscDown())
        return Leave(HEADER_LOGOUT);
    if (my_input->IsEnterDown() && my_game_data->GetHangarFlag())
    {
        Leave(HEADER_HANGAR);
        return ShowLoading();
    }
    SendUpdates();
    // Selection and the lock count once a snapshot; what moves, once a frame.
    my_graphics_module->UpdateUserInterface();
    my_sound->LoopSound(SOUND_FLIGHT_MUSIC, nullptr);
    my_sound->HandleSounds();
    StartFrames();
    view = FlightView::ALIVE;
    glutDisplayFunc(DrawOnline);
}

void HandleDead()
{
    ReadDeadReply();
    snapshot_ms = GetTickCountMs();
    blend.TakeSnapshot(my_game_data, snapshot_ms);
    Prediction().Reset();
    if (my_input->IsEscDown())
    {
        Leave(HEADER_HANGAR);
        return ShowLoading();
    }
    do
    {
        my_encode->StartEncode();
        my_encode->PutHeader(HEADER_DEAD);
        SendRequest();
    } while (my_client->RequestsInFlight() < request_window.Size());
    StartFrames();
    view = FlightView::DEAD;
    glutDisplayFunc(DrawOffline);
}

void HandleHangar()
{
    glutDisplayFunc(DoNothing);
    view = FlightView::NONE;
    my_game_data->EraseAllData();
    blend.Forget();
    Prediction().Reset();
    // The next flight's ticks are counted from its own first snapshot, and it docks only once its own head-up
    // display has seen the headquarters near.
    my_game_data->SetTime(0);
    my_game_data->SetHangarFlag(false);
    my_sound->HandleSounds();
    DecodeHangarReply();
    UpdateHangarMenu();
    glutDisplayFunc(DrawHangar);
    my_sound->LoopSound(SOUND_HANGAR_MUSIC, nullptr);
    my_input->InitInterface();
    glutTimerFunc(1, HangarLoop, HANGAR_MAIN);
}

// One reply of the flight, in order. False when the hangar has taken over.
bool HandleReply()
{
    AddToCounter(&packet_size, my_client->GetReceivedDataLength());
    packet_count++;
    my_decode->StartDecode(my_client->GetReceivedData(), my_client->GetReceivedDataLength());
    const char header = my_decode->GetHeader();
    if (replies_to_drop > 0)
    {
        replies_to_drop--;
        if (header == HEADER_UPDATE || header == HEADER_UP_TO_DATE || header == HEADER_DEAD)
            return true;
        FatalExit(1, "Invalid package header '%d'\n", header);
    }
    switch (header)
    {
    case HEADER_LOGOUT_DONE: exit(0);
    case HEADER_UPDATE: HandleUpdate(); return true;
    case HEADER_UP_TO_DATE:
        wait_package_count++;
        Prediction().AnsweredWithoutNews();
        SendUpdate();
        return true;
    case HEADER_DEAD: HandleDead(); return true;
    case HEADER_HANGAR: HandleHangar(); return false;
    default: FatalExit(1, "Invalid package header '%d'\n", header);
    }
}

// A frame is due when its time has come; one that is late by more than a frame is not made up for.
void PaceFrames()
{
    if (view == FlightView::NONE)
        return;
    const double now = double(GetTickCountMs());
    if (now < next_frame_ms)
        return;
    next_frame_ms = std::max(next_frame_ms + frame_period_ms, now);
    glutPostRedisplay();
}
} // namespace

void SetFlightFrameRate(int max_fps)
{
    int rate = max_fps;
    if (rate <= 0 && glutGameModeGet(GLUT_GAME_MODE_ACTIVE))
        rate = glutGameModeGet(GLUT_GAME_MODE_REFRESH_RATE);
    if (rate <= 0)
        rate = DEFAULT_FRAMES_PER_SECOND;
    frame_period_ms = 1000.0 / rate;
}

void PrepareFlightFrame()
{
    const unsigned long long now = GetTickCountMs();
    const float ticks = float(double(now - last_frame_ms) / SERVER_TICK_MS);
    last_frame_ms = now;
    blend.Apply(my_game_data, now);
    Displayable* ship = my_game_data->MyShip();
    if (ship != nullptr && Prediction().HasServerState())
    {
        // Between two snapshots the ship goes on with the controls the next request will carry, so the hand's
        // movement shows in this very frame.
        const float fraction = std::clamp(float(double(now - snapshot_ms) / SERVER_TICK_MS), 0.0f, 1.0f);
        const ShipPose pose = Prediction().Predict(my_input->GatheringControls(), fraction, now);
        ship->SetPose(pose.x, pose.y, pose.z, pose.qw, pose.qx, pose.qy, pose.qz);
    }
    // The camera, the engines' glow and the sounds follow the poses just drawn.
    my_graphics_module->AdvanceFlight(ticks);
    my_sound->FollowFrame();
}

int ReadUpdateReply()
{
    my_game_data->EraseAllData();
    my_game_data->SetUserID(my_decode->GetUserID());
    const unsigned int time = my_decode->GetUserTime();
    // The gap as a signed count of ticks (a server whose clock jumps must not overflow the counter), from the
    // second snapshot of a flight on.
    const int32_t gap = my_game_data->GetTime() == 0 ? 0 : int32_t(time - my_game_data->GetTime());
    if (gap != 0)
        AddToCounter(&lost_package_count, int64_t(gap) - 1);
    my_game_data->SetTime(time);
    my_decode->GetServerUserData(my_game_data->GetUserData());
    for (int i = 0; i < CHAT_LINES; i++)
        my_decode->GetChat(my_game_data->GetChat(i));
    CheckReplyDecoded("world update");
    ReadObjects(true);
    return gap;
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
    SendRequest();
}

void SendHangarUpdate()
{
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_HANGAR_UPDATE);
    my_encode->PutUserID(my_game_data->GetUserID());
    my_encode->PutUserData(my_game_data->GetUserData());
    my_encode->PutHangarData(my_game_data->GetHangarData());
    my_encode->PutItemDatabase(my_game_data->GetItemDatabase());
    SendRequest();
}

void SendUpdate()
{
    const UserData* controls = my_game_data->GetUserData();
    ShipControls sent;
    sent.keyboard_state = controls->GetKeyboardState();
    sent.mouse_x = controls->GetMouseX();
    sent.mouse_y = controls->GetMouseY();
    Prediction().Sent(sent);
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_UPDATE);
    my_encode->PutUserID(my_game_data->GetUserID());
    my_encode->PutUserTime(my_game_data->GetTime());
    my_encode->PutUserData(my_game_data->GetUserData());
    my_encode->PutChat(my_game_data->ChatLine());
    SendRequest();
    my_game_data->ChatLine()[0] = '\0';
}

void ReceiveLoop(int)
{
    // Every reply that has come, in order; then a frame, if one is due.
    while (PollForReply())
        if (!HandleReply())
            return; // the hangar's own timer runs from here
    PaceFrames();
    Rearm();
}
