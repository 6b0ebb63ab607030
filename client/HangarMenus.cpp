// The hangar's three screens: their layout and the texts filled from the player's records.
#include "Client.h"

#include "GameData/ClientGameData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/Mission.h"
#include "HangarCallbacks.h"
#include "Interface/Interface.h"

#include <cstdio>

// The hangar, missions and shop menus that BuildHangarMenus creates; the Update functions below
// rewrite the text buffers these menus were given.
Interface *my_hangar_menu, *my_missions_menu, *my_buy_menu;

namespace
{
// Each buffer limits its line. snprintf cuts longer text to fit and keeps the terminator, so a
// long username loses its tail after "Name : " instead of overrunning the 20 bytes.
char name[20], credits[20], level[20], attack[20], defence[20], speed[20], item_count[20], item_value[20];
char experience[30], ship_health[30], ship_shield[30];
char points_remaining[60], current_mission[60];
char ship_type[50], pri_weapon[50], sec_weapon[50];
// The price buffers hold 10 bytes: "for " plus five digits and the terminator. A six-digit price
// shows cut short. ShowWeapon's price parameter only accepts a buffer of exactly this size.
char ship_value[10], health_value[10], shield_value[10], pri_weapon_value[10], sec_weapon_value[10];
char mis_name[40], item_name[40], item_text[7][40];
char mis_desc[4][100];

// Copies at most what the buffer holds; a missing text shows as empty.
template <size_t size>
void Show(char (&buffer)[size], const char* text)
{
    // Passing the text through "%s" keeps any '%' in it from being read as a format directive, and
    // a null text prints as an empty line.
    snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

// Writes "for <price>", so a price of 250 shows as "for 250".
template <size_t size>
void ShowPrice(char (&buffer)[size], int price)
{
    snprintf(buffer, size, "for %d", price);
}

// Type 0 marks an empty weapon slot. Its price is blanked so no "for" figure sits beside a missing
// weapon. Otherwise label "Pri Weapon" with 3 items gives "Pri Weapon: <name> (3)", and an unnamed
// type shows an empty name.
template <size_t size>
void ShowWeapon(char (&text)[size], char (&price)[10], const char* label, char type, int count, int sell_price)
{
    if (type == 0)
    {
        snprintf(text, size, "%s: -none-", label);
        price[0] = '\0';
        return;
    }
    const char* weapon = ItemDatabase::GetName(type);
    snprintf(text, size, "%s: %s (%d)", label, weapon != nullptr ? weapon : "", count);
    ShowPrice(price, sell_price);
}
} // namespace

// Only the credits buffer changes; the menu shows it after its next Update.
void ShowCredits()
{
    snprintf(credits, sizeof credits, "Credits : %d", my_game_data->GetUserData()->GetCredits());
}

// Refills every hangar line from the user record and the hangar's selected slot, then calls Update
// on my_hangar_menu, so BuildHangarMenus must have run before this.
void UpdateHangarMenu()
{
    const UserData* user = my_game_data->GetUserData();
    const HangarData* hangar = my_game_data->GetHangarData();
    const ItemDatabase* items = my_game_data->GetItemDatabase();
    snprintf(name, sizeof name, "Name : %s", user->GetUsername() != nullptr ? user->GetUsername() : "");
    ShowCredits();
    snprintf(experience, sizeof experience, "Experience : %d", user->GetExperience());
    snprintf(level, sizeof level, "Level : %d", user->GetLevel());
    // The notice appears only when the level the current experience earns is above the stored
    // level; otherwise the line is emptied so an old notice does not linger.
    Show(points_remaining,
         GetCorrespondingLevel(user->GetExperience()) > user->GetLevel() ? "Level-Up! Choose a skill to improve!" : "");
    snprintf(attack, sizeof attack, "Attack : %d", user->GetAttack());
    snprintf(defence, sizeof defence, "Defense: %d", user->GetDefence());
    snprintf(speed, sizeof speed, "Speed  : %d", user->GetSpeed());

    // Mission id 0 means no mission and empties the line. State 3 gives the completed wording;
    // every other state shows "Mission: <name>".
    const char* mission = Mission::GetMissionName(user->GetMissionID());
    if (user->GetMissionID() == 0)
        current_mission[0] = '\0';
    else if (user->GetMissionState() == 3)
        snprintf(current_mission, sizeof current_mission, "%s mission Completed.", mission ? mission : "");
    else
        snprintf(current_mission, sizeof current_mission, "Mission: %s", mission ? mission : "");

    // An empty slot (ship type 0) shows "-none-" on the ship and weapon lines and blanks health,
    // shield and all five prices, so no Sell or Repair figure is left from the previous ship.
    const int slot = hangar->GetSelectedSlot();
    const char ship = hangar->GetShipType(slot);
    if (ship == 0)
    {
        Show(ship_type, "Selected Ship: -none-");
        Show(pri_weapon, "Pri Weapon: -none-");
        Show(sec_weapon, "Sec Weapon: -none-");
        for (char* text : {ship_value, health_value, shield_value, pri_weapon_value, sec_weapon_value})
            text[0] = '\0';
        ship_health[0] = ship_shield[0] = '\0';
    }
    else
    {
        const char* ship_name = ItemDatabase::GetName(ship);
        snprintf(ship_type, sizeof ship_type, "Selected Ship: %s", ship_name != nullptr ? ship_name : "");
        ShowPrice(ship_value, items->GetItemValue(ship));
        // int() truncates toward zero, so a health of 0.756 shows "75%"; "%%" prints the percent
        // sign itself.
        snprintf(ship_health, sizeof ship_health, "Health : %d%%", int(hangar->GetShipHealth(slot) * 100));
        snprintf(ship_shield, sizeof ship_shield, "Shield : %d%%", int(hangar->GetShipShield(slot) * 100));
        ShowPrice(health_value, GetHealthRepairPrice(hangar, items));
        ShowPrice(shield_value, GetShieldRepairPrice(hangar, items));
        ShowWeapon(pri_weapon, pri_weapon_value, "Pri Weapon", hangar->GetPriWeaponType(slot),
                   hangar->GetPriWeaponCount(slot), GetPrimaryWeaponSellPrice(hangar, items));
        ShowWeapon(sec_weapon, sec_weapon_value, "Sec Weapon", hangar->GetSecWeaponType(slot),
                   hangar->GetSecWeaponCount(slot), GetSecondaryWeaponSellPrice(hangar, items));
    }
    my_hangar_menu->Update();
}

void UpdateItemsMenu()
{
    const ItemDatabase& items = *my_game_data->GetItemDatabase();
    const ShopBrowser& browser = my_game_data->GetShopBrowser();
    snprintf(item_count, sizeof item_count, "Count: %d", browser.Count(items));
    snprintf(item_value, sizeof item_value, "Value: %d", browser.Value(items));
    Show(item_name, browser.BuyText(items, 0));
    for (int line = 0; line < 7; line++)
        Show(item_text[line], browser.BuyText(items, line + 1));
}

// Shows the name and four description lines of the mission the game data currently offers; any
// null line shows empty.
void UpdateMissionMenu()
{
    const int available = my_game_data->GetAvailableMission();
    Show(mis_name, Mission::GetMissionName(available));
    for (int line = 0; line < 4; line++)
        Show(mis_desc[line], Mission::GetMissionDesc(available, line));
}

// Puts placeholder text in every buffer before the menus are built, so nothing shows garbage
// before the first Update.
void BuildHangarMenus()
{
    Show(name, "Name :");
    Show(credits, "Credits :");
    Show(level, "Level :");
    Show(experience, "Experience :");
    Show(attack, "Attack :");
    Show(points_remaining, "Points Remaining:");
    Show(defence, "Defense :");
    Show(speed, "Speed :");
    Show(ship_type, "Selected Ship:");
    Show(pri_weapon, "Primary Weapon: -none-");
    Show(sec_weapon, "Secondary Weapon: -none-");
    // 10 here is the size of every price buffer in this list.
    for (char* price : {ship_value, health_value, shield_value, pri_weapon_value, sec_weapon_value})
        snprintf(price, 10, "for 0");
    current_mission[0] = '\0';
    Show(mis_name, "Mission");
    // Placeholder description lines read "1" to "4".
    for (int line = 0; line < 4; line++)
        snprintf(mis_desc[line], sizeof mis_desc[line], "%d", line + 1);

    Interface* hangar = my_hangar_menu = new Interface();
    // The last two arguments are centred and red; a red text is drawn with green and blue set to
    // zero.
    hangar->AddText(512, 700, message, 12, true, false);
    hangar->AddText(476, 740, "Hangar", 12, false, false);
    hangar->AddButton(16, 16, "Previous Ship", 12, PreviousShipCallback);
    hangar->AddButton(900, 16, "Next Ship", 12, NextShipCallback);
    hangar->AddButton(464, 16, "Take Off", 12, TakeOffCallback);
    hangar->AddButton(852, 740, "View Missions", 12, ViewMissionsCallback);
    hangar->AddButton(900, 715, "Buy Items", 12, BuyItemsCallback);
    hangar->AddButton(900, 690, "Quit Game", 12, ExitCallback);
    // Name, credits, level and experience stack 20 units apart, from 740 down to 680.
    const int left_column[] = {740, 720, 700, 680};
    char* account_texts[] = {name, credits, level, experience};
    for (int i = 0; i < 4; i++)
        hangar->AddText(16, left_column[i], account_texts[i], 11, false, false);
    // Drawn red, so the level-up notice stands out.
    hangar->AddText(16, 640, points_remaining, 11, false, true);
    hangar->AddText(16, 620, attack, 11, false, false);
    hangar->AddText(16, 600, defence, 11, false, false);
    hangar->AddText(16, 580, speed, 11, false, false);
    // Each "Up" button sits on the same row as the stat it raises.
    hangar->AddButton(180, 620, "Up", 11, AddToAttack);
    hangar->AddButton(180, 600, "Up", 11, AddToDefence);
    hangar->AddButton(180, 580, "Up", 11, AddToSpeed);
    hangar->AddText(16, 540, current_mission, 11, false, false);
    // The five arrays are read by the same index. Row i pairs a line with its action word,
    // callback and price, for example the health line with "Repair", RepairHealth and
    // health_value. Reordering one array alone attaches buttons to the wrong lines.
    const int slot_rows[] = {130, 110, 90, 70, 50};
    char* slot_texts[] = {ship_type, ship_health, ship_shield, pri_weapon, sec_weapon};
    char* slot_prices[] = {ship_value, health_value, shield_value, pri_weapon_value, sec_weapon_value};
    const char* slot_actions[] = {"Sell", "Repair", "Repair", "Sell", "Sell"};
    void (*slot_callbacks[])() = {SellShip, RepairHealth, RepairShield, SellPrimaryWeapon, SellSecondaryWeapon};
    for (int i = 0; i < 5; i++)
    {
        hangar->AddText(240, slot_rows[i], slot_texts[i], 11, false, false);
        hangar->AddButton(635, slot_rows[i], slot_actions[i], 11, slot_callbacks[i]);
        hangar->AddText(712, slot_rows[i], slot_prices[i], 11, false, false);
    }

    Interface* missions = my_missions_menu = new Interface();
    missions->AddText(512, 620, "Available Missions", 12, true, false);
    missions->AddButton(840, 620, "Back", 12, BackToHangarCallback);
    missions->AddButton(476, 136, "Accept", 12, AcceptMissionCallback);
    // The shared message also appears at 590 on the missions menu and the shop.
    missions->AddText(512, 590, message, 11, true, false);
    missions->AddText(512, 350, mis_name, 13, true, true);
    for (int line = 0; line < 4; line++)
        missions->AddText(512, 310 - 20 * line, mis_desc[line], 10, true, false);

    Interface* shop = my_buy_menu = new Interface();
    shop->AddText(458, 620, "Buy Items", 12, false, false);
    shop->AddButton(840, 620, "Back", 12, BackToHangarCallback);
    shop->AddButton(136, 136, "Previous", 12, BuyPreviousCallback);
    shop->AddButton(840, 136, "Next", 12, BuyNextCallback);
    shop->AddButton(494, 136, "Buy", 12, BuyBuyCallback);
    shop->AddText(500, 500, item_name, 12, false, false);
    shop->AddText(500, 480, item_count, 12, false, false);
    shop->AddText(500, 460, item_value, 12, false, false);
    for (int line = 0; line < 7; line++)
        shop->AddText(500, 380 - 15 * line, item_text[line], 11, false, false);
    shop->AddText(512, 590, message, 11, true, false);
}
