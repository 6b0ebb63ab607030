#pragma once

#include <initializer_list>

// The client's screens run on GLUT timers: each screen is a display callback plus a timer that re-arms itself.

class EncodeModule;
class DecodeModule;
class ClientGameData;
class NetworkClient;
class Interface;
class InputModule;
class SoundModule;
struct ClientOptions;

extern EncodeModule* my_encode;
extern DecodeModule* my_decode;
extern ClientGameData* my_game_data;
extern NetworkClient* my_client;
extern InputModule* my_input;
extern SoundModule* my_sound;
extern Interface *my_main_menu, *my_credits_menu, *my_signup_menu, *my_ip_menu;
extern Interface *my_hangar_menu, *my_missions_menu, *my_buy_menu;

// The port Connect dials (789 unless the command line chose another).
extern int server_port;

// The login and sign-up boxes take 10 characters; their buffers hold the terminator too.
constexpr int EDIT_FIELD_SIZE = 11;
extern char username[EDIT_FIELD_SIZE], password[EDIT_FIELD_SIZE], new_username[EDIT_FIELD_SIZE],
    new_password[EDIT_FIELD_SIZE];
extern char message[40];
extern char enter_ip[30];

// Status line: ticks left before `message` is cleared.
extern int message_time;
extern int quill_time;
// Frame statistics, printed and reset once a second: frames drawn, replies saying nothing is new, server ticks
// never received, bytes and replies received.
extern int fps, wait_package_count, lost_package_count, packet_size, packet_count;

// Entrance options of EntranceLoop.
enum EntranceOption
{
    ENTRANCE_START = 0,
    ENTRANCE_MAIN_MENU = 1,
    ENTRANCE_AWAIT_LOGIN = 2,
    ENTRANCE_LOAD = 3,
    ENTRANCE_SEND_LOGIN = 4,
    ENTRANCE_SIGNUP_MENU = 5,
    ENTRANCE_SEND_REGISTER = 6,
    ENTRANCE_AWAIT_REGISTER = 7,
    ENTRANCE_CREDITS = 13,
    ENTRANCE_SPLASH = 14,
    ENTRANCE_IP_MENU = 15,
    ENTRANCE_CONNECT = 16,
};

// Hangar options of HangarLoop.
enum HangarOption
{
    HANGAR_MAIN = 8,
    HANGAR_MISSIONS = 9,
    HANGAR_SHOP = 10,
    HANGAR_SAVE = 12,
};

// Opens the window and runs the screens until the player quits.
int RunClient(const ClientOptions& options);

void EntranceLoop(int option);
// What the address box shows first ("127.0.0.1" unless changed before start-up); the text is copied.
void SetInitialAddress(const char* address);
// In flight: every reply that has come, in order, each answered with a new request; a frame when one is due.
void ReceiveLoop(int option);
// How often a flight frame is drawn: `max_fps` a second, or the display's rate when 0 (60 where unknown).
// Needs the window open.
void SetFlightFrameRate(int max_fps);
// Before each flight frame is drawn: every object to where it is drawn now, and what moves advanced by the time
// since the last frame.
void PrepareFlightFrame();
void HangarLoop(int option);

// Entrance buttons.
void LoginCallback();
void SignupCallback();
void RegisterCallback();
void CreditsCallback();
void BackCallback();
void ExitCallback();
void EnterIp();

// The entrance and hangar screens, built once.
void BuildEntranceMenus();
void BuildHangarMenus();
// Fills the hangar texts from the records (on every arrival in the hangar and every slot change).
void UpdateHangarMenu();
void UpdateItemsMenu();
void UpdateMissionMenu();

// The status line clears itself when its time runs out; the menus that show it are then rebuilt.
void CountDownMessage(std::initializer_list<Interface*> menus);
// One tick of a menu screen: keyboard and mouse go to it, and it is redrawn. False when a button has already
// armed the next timer.
bool RunMenu(Interface* menu);

// Sets the status line shown on `menu` for `ticks` timer ticks.
void ShowMessage(Interface* menu, int ticks, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Requests.
void SendHangarRequest();
void SendHangarUpdate();
void SendUpdate();

// After the header of a HEADER_UPDATE reply: replaces the snapshot (my ship apart from the list), counts the
// server ticks that were not drawn, takes the server's part of the user record and the chat. Answers how many
// ticks the snapshot is after the one before it, 0 for a flight's first.
int ReadUpdateReply();
// After the header of a HEADER_DEAD reply: the world goes on without my ship.
void ReadDeadReply();
// After the header of a HEADER_HANGAR reply: the player's id, the mission on offer and the three records. A reply
// cut short, or one with a slot or a code the client cannot use, ends the game.
void DecodeHangarReply();
// Ends the program with a message when a reply does not decode.
void CheckReplyDecoded(const char* what);

// Display callbacks.
void DrawOnline();
void DrawOffline();
void DrawLoading();
void DrawHangar();
void DrawMissions();
void DrawBuyMenu();
void DrawQuill();
void DrawMainMenu();
void DrawEnterIp();
void DrawCreditsMenu();
void DrawSignupMenu();
void DoNothing();

// Counts a frame drawn, and prints the frame statistics once a second.
void CountFrame();
