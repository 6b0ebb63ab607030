// From the server address to the hangar: the entrance screens and their timer.
#include "Client.h"

#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Interface/Interface.h"
#include "LastServer.h"
#include "Models/GameModels.h"
#include "Network/NetworkClient.h"
#include "Platform/Clock.h"
#include "Platform/Fatal.h"
#include "ReplyWait.h"
#include "Sound/SoundModule.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The edit boxes built in BuildEntranceMenus write straight into these buffers. Ten characters
// fit, plus the terminator.
char username[EDIT_FIELD_SIZE], password[EDIT_FIELD_SIZE], new_username[EDIT_FIELD_SIZE], new_password[EDIT_FIELD_SIZE];
// One status line shared by the entrance menus. Every text copied in here must fit 40 bytes with
// its terminator.
char message[40];
char enter_ip[30];
static_assert(sizeof enter_ip == LAST_SERVER_MAX_LENGTH + 1, "a remembered address fits the address box's buffer");
int message_time = 0;
// Counts splash steps; it is never reset, so the splash runs once per run.
int quill_time = 0;

Interface *my_main_menu, *my_credits_menu, *my_signup_menu, *my_ip_menu;

namespace
{
constexpr int MENU_TICK_MS = 20;
constexpr int SPLASH_TICK_MS = 70;
// 100 steps of 70 ms show the splash for about 7 seconds.
constexpr int SPLASH_STEPS = 100;

// What the address box starts with (see ChooseInitialAddress).
std::string initial_address = "127.0.0.1";

// Each entrance step does its work and then arms the next option; a step that arms nothing ends
// the chain.
void Arm(int option, int delay_ms = MENU_TICK_MS)
{
    glutTimerFunc(delay_ms, EntranceLoop, option);
}

void SendCredentials(char header, const char* name, const char* secret)
{
    my_encode->StartEncode();
    my_encode->PutHeader(header);
    my_encode->PutUsername(name);
    my_encode->PutPassword(secret);
    my_client->SendData(my_encode->GetBuffer(), my_encode->GetBufferLength());
}

// The server knows the player: ask for the hangar and load the game behind one drawn "Loading..." frame.
void Accepted()
{
    // The id is stored before CheckReplyDecoded, but a failed decode ends the program anyway.
    my_game_data->SetUserID(my_decode->GetUserID());
    CheckReplyDecoded("login");
    // The hangar request goes out now, and its reply is read later by ReceiveLoop. DrawLoading is
    // posted and ENTRANCE_LOAD armed, so one "Loading..." frame can be drawn before the loading
    // starts.
    SendHangarRequest();
    glutDisplayFunc(DrawLoading);
    glutPostRedisplay();
    Arm(ENTRANCE_LOAD);
}

// Waits for the reply to a login or a sign-up. A refusal empties the named fields and shows `refusal` on `menu`.
void AwaitCredentialsReply(int waiting_option, Interface* menu, int menu_option, const char* refusal,
                           char* cleared_field, char* also_cleared)
{
    // No reply yet: redraw and poll again one menu tick (20 ms) later.
    if (!PollForReply(AwaitedReply::CREDENTIALS))
    {
        glutPostRedisplay();
        Arm(waiting_option);
        return;
    }
    my_decode->StartDecode(my_client->GetReceivedData(), my_client->GetReceivedDataLength());
    const char header = my_decode->GetHeader();
    if (header == HEADER_REFUSED)
    {
        strcpy(message, refusal);
        // The whole buffer is zeroed. A null also_cleared, as at sign-up, leaves the second field
        // as typed.
        memset(cleared_field, 0, EDIT_FIELD_SIZE);
        if (also_cleared != nullptr)
            memset(also_cleared, 0, EDIT_FIELD_SIZE);
        // Rebuilt so that the new message and the emptied fields show.
        menu->Update();
        // 200 ticks of 20 ms: the refusal stays about 4 seconds.
        message_time = 200;
        glutPostRedisplay();
        Arm(menu_option);
    }
    else if (header == HEADER_ACCEPTED)
        Accepted();
    else
        FatalExit(1, "Unknown header type received from the server.\n");
}

void LoadTheGame()
{
    // Graphics, models, sounds and the hangar menus are all loaded here, before ReceiveLoop
    // starts. Its HEADER_HANGAR case then opens the hangar from the reply asked for in Accepted.
    my_graphics_module->LoadLowResolution();
    LoadGameModels();
    my_sound->LoadSounds();
    BuildHangarMenus();
    my_graphics_module->InitGameplayDisplay();
    my_input->InitGameplay();
    glutTimerFunc(1, ReceiveLoop, 0);
}
} // namespace

// Only ENTRANCE_START reads this, so a later call changes nothing on screen.
void SetInitialAddress(const char* address)
{
    initial_address = address;
}

void EntranceLoop(int option)
{
    switch (option)
    {
    case ENTRANCE_START:
        my_input->InitInterface();
        BuildEntranceMenus();
        // snprintf cuts an address longer than 29 characters; Update makes the box show the new
        // text.
        snprintf(enter_ip, sizeof enter_ip, "%s", initial_address.c_str());
        my_ip_menu->Update();
        glutDisplayFunc(DrawEnterIp);
        Arm(ENTRANCE_IP_MENU, 1);
        return;
    case ENTRANCE_IP_MENU:
        CountDownMessage({my_ip_menu});
        // RunMenu returns false when a button has armed its own timer, so this arm is skipped and
        // only one timer stays pending.
        if (RunMenu(my_ip_menu))
            Arm(ENTRANCE_IP_MENU);
        return;
    case ENTRANCE_CONNECT:
        my_client = new NetworkClient(enter_ip, server_port);
        // A status of 1 means connected. Only then is the address remembered and the splash
        // started; otherwise the client is deleted and the address box shows an error.
        if (my_client->GetConnectionStatus() == 1)
        {
            RememberLastServer(enter_ip);
            my_sound->PlaySound(SOUND_SPLASH, nullptr);
            glutDisplayFunc(DrawQuill);
            Arm(ENTRANCE_SPLASH, 1);
            return;
        }
        delete my_client;
        my_client = nullptr;
        strcpy(message, "Wrong ip address");
        message_time = 200;
        my_ip_menu->Update();
        Arm(ENTRANCE_IP_MENU, 1);
        return;
    case ENTRANCE_SPLASH:
        glutPostRedisplay();
        quill_time++;
        // quill_time runs 1, 2, … 100; the step that reaches 100 (100 > 99) switches to the main
        // menu.
        if (quill_time > SPLASH_STEPS - 1)
        {
            glutDisplayFunc(DrawMainMenu);
            Arm(ENTRANCE_MAIN_MENU, 1);
        }
        else
            Arm(ENTRANCE_SPLASH, SPLASH_TICK_MS);
        return;
    case ENTRANCE_MAIN_MENU:
        CountDownMessage({my_main_menu});
        if (RunMenu(my_main_menu))
            Arm(ENTRANCE_MAIN_MENU);
        return;
    case ENTRANCE_SEND_LOGIN:
        SendCredentials(HEADER_LOGIN, username, password);
        Arm(ENTRANCE_AWAIT_LOGIN);
        return;
    case ENTRANCE_AWAIT_LOGIN:
        // A refused login clears both the name and the password.
        AwaitCredentialsReply(ENTRANCE_AWAIT_LOGIN, my_main_menu, ENTRANCE_MAIN_MENU, "Login data incorrect.", username,
                              password);
        return;
    case ENTRANCE_SIGNUP_MENU:
        CountDownMessage({my_signup_menu});
        if (RunMenu(my_signup_menu))
            Arm(ENTRANCE_SIGNUP_MENU);
        return;
    case ENTRANCE_SEND_REGISTER:
        SendCredentials(HEADER_REGISTER, new_username, new_password);
        glutPostRedisplay();
        Arm(ENTRANCE_AWAIT_REGISTER);
        return;
    case ENTRANCE_AWAIT_REGISTER:
        // A refused sign-up clears the name but keeps the new password.
        AwaitCredentialsReply(ENTRANCE_AWAIT_REGISTER, my_signup_menu, ENTRANCE_SIGNUP_MENU, "Username exists.",
                              new_username, nullptr);
        return;
    case ENTRANCE_CREDITS:
        // The credits screen has no status line, so no menu needs rebuilding.
        CountDownMessage({});
        if (RunMenu(my_credits_menu))
            Arm(ENTRANCE_CREDITS);
        return;
    case ENTRANCE_LOAD: LoadTheGame(); return;
    default: FatalExit(1, "Unknown option in timer.\n");
    }
}

void EnterIp()
{
    // message_time 10 clears this text after about 200 ms. The connect is armed a tick later,
    // leaving the main loop room to draw the message first.
    strcpy(message, "Trying to connect...");
    message_time = 10;
    my_ip_menu->Update();
    glutPostRedisplay();
    Arm(ENTRANCE_CONNECT);
}

void LoginCallback()
{
    // The button only schedules the send; the next entrance step does the network work.
    glutPostRedisplay();
    Arm(ENTRANCE_SEND_LOGIN);
}

void SignupCallback()
{
    // Swapping the display callback is what changes the screen; the timer then drives the new
    // menu.
    glutDisplayFunc(DrawSignupMenu);
    glutPostRedisplay();
    Arm(ENTRANCE_SIGNUP_MENU);
}

void RegisterCallback()
{
    glutPostRedisplay();
    Arm(ENTRANCE_SEND_REGISTER);
}

void CreditsCallback()
{
    glutDisplayFunc(DrawCreditsMenu);
    glutPostRedisplay();
    Arm(ENTRANCE_CREDITS);
}

void BackCallback()
{
    glutDisplayFunc(DrawMainMenu);
    glutPostRedisplay();
    Arm(ENTRANCE_MAIN_MENU);
}

void ExitCallback()
{
    SleepMs(300);
    exit(0);
}

void BuildEntranceMenus()
{
    my_main_menu = new Interface();
    // Text items point at `message`, so each Update shows its current contents.
    my_main_menu->AddText(825, 310, message, 10, false, false);
    my_main_menu->AddText(800, 280, "U:", 13, false, false);
    my_main_menu->AddText(800, 250, "P:", 13, false, false);
    // Edit boxes take 10 characters, matching EDIT_FIELD_SIZE. The login password box is masked;
    // the sign-up one is not.
    my_main_menu->AddEditBox(825, 280, username, 10, 13, false);
    my_main_menu->AddEditBox(825, 250, password, 10, 13, true);
    my_main_menu->AddButton(825, 220, "Login", 13, LoginCallback);
    my_main_menu->AddButton(825, 120, "Signup", 13, SignupCallback);
    my_main_menu->AddButton(825, 80, "Credits", 13, CreditsCallback);
    my_main_menu->AddButton(825, 40, "Exit", 13, ExitCallback);

    my_signup_menu = new Interface();
    my_signup_menu->AddText(800, 280, "U:", 13, false, false);
    my_signup_menu->AddText(800, 250, "P:", 13, false, false);
    my_signup_menu->AddText(825, 310, message, 10, false, false);
    my_signup_menu->AddEditBox(825, 280, new_username, 10, 13, false);
    my_signup_menu->AddEditBox(825, 250, new_password, 10, 13, false);
    my_signup_menu->AddButton(825, 220, "Register", 13, RegisterCallback);
    my_signup_menu->AddButton(825, 40, "Back", 13, BackCallback);

    my_ip_menu = new Interface();
    my_ip_menu->AddText(392, 395, "IP:", 13, false, false);
    my_ip_menu->AddText(512, 320, message, 10, true, true);
    // Up to 15 characters, the longest dotted IPv4 address, well within enter_ip.
    my_ip_menu->AddEditBox(432, 395, enter_ip, 15, 13, false);
    my_ip_menu->AddButton(392, 360, "Connect", 13, EnterIp);
    my_ip_menu->AddButton(577, 360, "Exit", 13, ExitCallback);

    my_credits_menu = new Interface();
    my_credits_menu->AddText(512, 340, "The Korvane team", 12, true, true);
    my_credits_menu->AddText(512, 320, "Rules and code: the Korvane developers", 12, true, false);
    my_credits_menu->AddText(512, 300, "Ships and skies: drawn by our own generator", 12, true, false);
    my_credits_menu->AddText(512, 280, "Sounds and music: our own synthesiser", 12, true, false);
    my_credits_menu->AddText(512, 180, "All rights reserved by the Korvane team.", 12, true, false);
    my_credits_menu->AddText(512, 160, "Please ask us before you reuse any part of it.", 12, true, false);
    my_credits_menu->AddText(512, 140, "Thanks to everyone who flew with us!", 12, true, false);
    my_credits_menu->AddText(512, 120, "Contact: the issue tracker of the project", 12, true, true);
    my_credits_menu->AddButton(825, 40, "Back", 13, BackCallback);
}
