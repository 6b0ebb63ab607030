// The hangar's timer and buttons. Every change is made on the client's copy of the records and then sent
// whole to the server, whose reply brings the player back to the hangar with what was stored.
#include "HangarCallbacks.h"

#include "Client.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/Mission.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Interface/Interface.h"
#include "Network/NetworkClient.h"
#include "Platform/Fatal.h"
#include "ReplyWait.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>

namespace
{
// HangarLoop runs every 20 ms while a hangar screen is up and counts the message down on each run.
constexpr int HANGAR_TICK_MS = 20;
constexpr int HANGAR_MESSAGE_TICKS = 100;
constexpr int REFUSED_MISSION_TICKS = 20;

// GLUT timers fire only once, so every callback that keeps a hangar screen live must arm it again.
void Arm(int option)
{
    glutTimerFunc(HANGAR_TICK_MS, HangarLoop, option);
}

// An accepted change: the credits shown follow, the hangar says what happened, and the records go to the
// server. A refusal says why on `refusal_menu` and stays on `refusal_option`.
void Conclude(HangarOutcome outcome, Interface* refusal_menu, int refusal_option)
{
    // A refusal sends nothing and keeps the same screen running.
    if (!IsAccepted(outcome))
    {
        ShowMessage(refusal_menu, HANGAR_MESSAGE_TICKS, "%s", GetHangarMessage(outcome));
        Arm(refusal_option);
        return;
    }
    // The next timer step is HANGAR_SAVE, which sends the records and waits for the server's
    // reply.
    ShowCredits();
    ShowMessage(my_hangar_menu, HANGAR_MESSAGE_TICKS, "%s", GetHangarMessage(outcome));
    // The hangar screen follows even when the change came from the shop.
    glutDisplayFunc(DrawHangar);
    Arm(HANGAR_SAVE);
}

// A purchase goes on once the shop's stock and prices are the server's: the shop is shared by every player.
// The timer runs this until the server's hangar reply has come.
void BuyWhenSynchronised(int)
{
    // Polls every REPLY_POLL_MS until the reply has arrived.
    if (!PollForReply())
    {
        glutTimerFunc(REPLY_POLL_MS, BuyWhenSynchronised, 0);
        return;
    }
    my_decode->StartDecode(my_client->GetReceivedData(), my_client->GetReceivedDataLength());
    // Any other reply ends the program.
    if (my_decode->GetHeader() != HEADER_HANGAR)
        FatalExit(1, "Unknown header type received from the server.\n");
    // The records are replaced by the server's before the purchase is tried, so the price and
    // stock checked are the current ones.
    DecodeHangarReply();
    const HangarOutcome outcome =
        TryBuyItem(my_game_data->GetUserData(), my_game_data->GetHangarData(), my_game_data->GetItemDatabase(),
                   my_game_data->GetShopBrowser().Selected());
    Conclude(outcome, my_buy_menu, HANGAR_SHOP);
}

void ShowScreen(void (*display)(), int option)
{
    glutDisplayFunc(display);
    glutPostRedisplay();
    Arm(option);
}
} // namespace

// Formats into the shared message buffer, truncating to its size, refreshes `menu` if one is
// given, and starts the countdown.
void ShowMessage(Interface* menu, int ticks, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (menu != nullptr)
        menu->Update();
    message_time = ticks;
}

// One timer step: it counts the message down for all three menus, then runs the menu for `option`
// or saves. A menu step arms the timer again only while RunMenu returns true.
void HangarLoop(int option)
{
    CountDownMessage({my_hangar_menu, my_missions_menu, my_buy_menu});
    switch (option)
    {
    case HANGAR_MAIN:
    case HANGAR_MISSIONS:
    case HANGAR_SHOP:
    {
        Interface* menu = option == HANGAR_MAIN       ? my_hangar_menu
                          : option == HANGAR_MISSIONS ? my_missions_menu
                                                      : my_buy_menu;
        if (RunMenu(menu))
            Arm(option);
        return;
    }
    // Sends the records and, after 1 ms, hands the timer to ReceiveLoop; the hangar loop stops
    // until something arms it again.
    case HANGAR_SAVE:
        SendHangarUpdate();
        glutDisplayFunc(DrawHangar);
        glutPostRedisplay();
        glutTimerFunc(1, ReceiveLoop, 0);
        return;
    default: return;
    }
}

// Changes only the client's selected slot; nothing is sent until a save or a take-off.
void PreviousShipCallback()
{
    SelectPreviousShip(my_game_data->GetHangarData());
    UpdateHangarMenu();
    glutPostRedisplay();
    Arm(HANGAR_MAIN);
}

void NextShipCallback()
{
    SelectNextShip(my_game_data->GetHangarData());
    UpdateHangarMenu();
    glutPostRedisplay();
    Arm(HANGAR_MAIN);
}

// An empty slot (ship type 0) cannot take off, and the hangar keeps running. Otherwise the hangar
// records go with the spawn request, the gameplay display and input replace the hangar's, and
// ReceiveLoop takes over without the hangar loop being armed again.
void TakeOffCallback()
{
    const HangarData* hangar = my_game_data->GetHangarData();
    if (hangar->GetShipType(hangar->GetSelectedSlot()) == 0)
    {
        ShowMessage(my_hangar_menu, HANGAR_MESSAGE_TICKS, "Empty slot");
        Arm(HANGAR_MAIN);
        return;
    }
    my_encode->StartEncode();
    my_encode->PutHeader(HEADER_SPAWN);
    my_encode->PutUserID(my_game_data->GetUserID());
    my_encode->PutHangarData(hangar);
    my_client->SendData(my_encode->GetBuffer(), my_encode->GetBufferLength());
    my_graphics_module->InitGameplayDisplay();
    my_input->InitGameplay();
    glutTimerFunc(1, ReceiveLoop, 0);
}

void ViewMissionsCallback()
{
    // The mission list is rebuilt before the menu updates, so the screen shows the current offer.
    UpdateMissionMenu();
    my_missions_menu->Update();
    ShowScreen(DrawMissions, HANGAR_MISSIONS);
}

void BackToHangarCallback()
{
    ShowScreen(DrawHangar, HANGAR_MAIN);
}

void BuyItemsCallback()
{
    ShopBrowser& browser = my_game_data->GetShopBrowser();
    // Clearing the selection and then stepping once with Next makes the shop open on whatever Next
    // gives after NOTHING, not on the last item viewed.
    browser.Select(ShopBrowser::NOTHING);
    browser.Next(*my_game_data->GetItemDatabase());
    UpdateItemsMenu();
    my_buy_menu->Update();
    ShowScreen(DrawBuyMenu, HANGAR_SHOP);
}

void BuyNextCallback()
{
    my_game_data->GetShopBrowser().Next(*my_game_data->GetItemDatabase());
    UpdateItemsMenu();
    my_buy_menu->Update();
    glutPostRedisplay();
    Arm(HANGAR_SHOP);
}

void BuyPreviousCallback()
{
    my_game_data->GetShopBrowser().Previous(*my_game_data->GetItemDatabase());
    UpdateItemsMenu();
    my_buy_menu->Update();
    glutPostRedisplay();
    Arm(HANGAR_SHOP);
}

void BuyBuyCallback()
{
    SendHangarUpdate();
    // The purchase is not tried yet: the current records go out first, and BuyWhenSynchronised
    // tries it once the server's reply arrives. No hangar timer is armed in between.
    glutTimerFunc(REPLY_POLL_MS, BuyWhenSynchronised, 0);
}

void AcceptMissionCallback()
{
    const int available = my_game_data->GetAvailableMission();
    const HangarOutcome outcome = TryAcceptMission(my_game_data->GetUserData(), available);
    if (!IsAccepted(outcome))
    {
        // A refused mission stays on the mission screen for only 20 ticks.
        ShowMessage(my_missions_menu, REFUSED_MISSION_TICKS, "%s", GetHangarMessage(outcome));
        Arm(HANGAR_MISSIONS);
        return;
    }
    // The outcome message serves as the format string, with the mission's name as its argument.
    ShowMessage(my_hangar_menu, HANGAR_MESSAGE_TICKS, GetHangarMessage(outcome), Mission::GetMissionName(available));
    glutDisplayFunc(DrawHangar);
    // An accepted mission is saved straight away, as other accepted changes are.
    Arm(HANGAR_SAVE);
}

// The sell, repair and stat actions below try the change on the client's records and leave the
// rest to Conclude; a refusal keeps the main hangar screen.
void SellShip()
{
    Conclude(TrySellShip(my_game_data->GetUserData(), my_game_data->GetHangarData(), my_game_data->GetItemDatabase()),
             my_hangar_menu, HANGAR_MAIN);
}

void RepairHealth()
{
    Conclude(
        TryRepairHealth(my_game_data->GetUserData(), my_game_data->GetHangarData(), my_game_data->GetItemDatabase()),
        my_hangar_menu, HANGAR_MAIN);
}

void RepairShield()
{
    Conclude(
        TryRepairShield(my_game_data->GetUserData(), my_game_data->GetHangarData(), my_game_data->GetItemDatabase()),
        my_hangar_menu, HANGAR_MAIN);
}

void SellPrimaryWeapon()
{
    Conclude(TrySellPrimaryWeapon(my_game_data->GetUserData(), my_game_data->GetHangarData(),
                                  my_game_data->GetItemDatabase()),
             my_hangar_menu, HANGAR_MAIN);
}

void SellSecondaryWeapon()
{
    Conclude(TrySellSecondaryWeapon(my_game_data->GetUserData(), my_game_data->GetHangarData(),
                                    my_game_data->GetItemDatabase()),
             my_hangar_menu, HANGAR_MAIN);
}

void AddToAttack()
{
    // Only the user data changes; the hangar's ships are untouched.
    Conclude(TryImproveAttack(my_game_data->GetUserData()), my_hangar_menu, HANGAR_MAIN);
}

void AddToDefence()
{
    Conclude(TryImproveDefence(my_game_data->GetUserData()), my_hangar_menu, HANGAR_MAIN);
}

void AddToSpeed()
{
    Conclude(TryImproveSpeed(my_game_data->GetUserData()), my_hangar_menu, HANGAR_MAIN);
}
