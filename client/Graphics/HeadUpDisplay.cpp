// The head-up display in flight: health and shield, the weapon panel, the speed bar, the status line, chat,
// warnings, docking; and the death screen.
#include "Graphics/GraphicsModule.h"

#include "GameData/ClientGameData.h"
#include "GameData/Mission.h"
#include "GameData/UserData.h"
#include "Library/GameTextures.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Only within this distance of the selected headquarters is docking offered and the hangar flag
// set.
constexpr float DOCKING_RANGE = 10000;
// Compared with ==, so "Target Locked" is given only while the selection time equals exactly 20.
constexpr unsigned int LOCK_ANNOUNCED_AT = 20;
// Scales the accumulated drop. A drop of 0.02 gives 1 - 50 * 0.02 = 0, so the number's other two
// channels reach zero and it shows in pure red or blue.
constexpr float FLASH_STRENGTH = 50;
// The per-tick divisor of the flash. After 10 ticks 1.1^10 ≈ 2.59, so about 39 % of the flash is
// left.
constexpr float FLASH_FADE = 1.1f;
// At this speed v reaches 1 and the speed bar is at full width.
constexpr float TOP_SPEED_SHOWN = 35000;

// Any type not listed gives 0, which DisplayInterface takes to mean "draw no icon".
unsigned int WeaponIcon(char weapon_type)
{
    switch (weapon_type)
    {
    case WEAPON_FLARE: return flare_item_texture;
    case WEAPON_HOMING_MISSILE: return rocket_item_texture;
    case WEAPON_ANTARES_DRONE: return cluster_item_texture;
    case WEAPON_LIGHTBEAMS: return cluster_child_item_texture;
    default: return 0;
    }
}

// A textured rectangle; the texture's t runs from `t_bottom` to `t_top` and s from `s_left` to `s_right`.
void DrawPanel(unsigned int texture, float left, float bottom, float right, float top, float s_left = 0,
               float s_right = 1, float t_bottom = 0, float t_top = 1)
{
    // Draws in whatever glColor is current, so callers set the colour first.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(s_left, t_bottom);
    glVertex2f(left, bottom);
    glTexCoord2f(s_right, t_bottom);
    glVertex2f(right, bottom);
    glTexCoord2f(s_right, t_top);
    glVertex2f(right, top);
    glTexCoord2f(s_left, t_top);
    glVertex2f(left, top);
    glEnd();
}

// What the display shows of a value from 0 to 1: nothing below zero, at least 1 % above it.
float Shown(float value, bool zero_is_nothing)
{
    // For example, -0.1 gives 0 and 0.004 gives 0.01, shown as 1. At exactly 0, health (false)
    // still shows 1 while the shield (true) shows 0.
    if (value < 0 || (zero_is_nothing && value <= 0))
        return 0;
    return std::max(value, 0.01f);
}

float Distance(const Displayable* a, const Displayable* b)
{
    const float dx = a->GetX() - b->GetX(), dy = a->GetY() - b->GetY(), dz = a->GetZ() - b->GetZ();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

void GraphicsModule::AdvanceHeadUpDisplay(float ticks)
{
    warning.Advance(ticks);
    // Dividing by 1.1^ticks ties the fade to elapsed time rather than frame count: two frames of
    // 0.5 tick fade exactly as one frame of 1 tick.
    const float fade = std::pow(FLASH_FADE, ticks);
    delta_health /= fade;
    delta_shield /= fade;
    // These are overwritten, not added to. Each is used and reset to 0 only when its view is
    // drawn.
    marker_ticks = ticks;
    curtain_ticks = ticks;
}

// A value falling since the last frame flashes its number, red for health and blue for the shield, fading by
// FLASH_FADE a tick.
void GraphicsModule::FlashChanges(const Displayable* ship)
{
    // Only drops accumulate. A heal gives a negative drop and is ignored, but old_health still
    // moves to the new value, so the next drop is measured from it.
    const float health_drop = old_health - ship->GetHealth();
    old_health = ship->GetHealth();
    if (health_drop > 0)
        delta_health += health_drop;
    // Lowering green and blue together leaves the health number tinted red. The shield below
    // lowers red and green, leaving it blue.
    health_amount.ChangeColor(1, 1 - FLASH_STRENGTH * delta_health, 1 - FLASH_STRENGTH * delta_health, 1);

    const float shield_drop = old_shield - ship->GetShield();
    old_shield = ship->GetShield();
    if (shield_drop > 0)
        delta_shield += shield_drop;
    shield_amount.ChangeColor(1 - FLASH_STRENGTH * delta_shield, 1 - FLASH_STRENGTH * delta_shield, 1, 1);

    // health_digits holds four chars: room for "100" and its terminator.
    Text::FloatToText(Shown(ship->GetHealth(), false) * 100, health_digits, 3);
    health_amount.Update(health_digits);
    Text::FloatToText(Shown(ship->GetShield(), true) * 100, shield_digits, 3);
    shield_amount.Update(shield_digits);
}

// The selected object speaks: the headquarters offers docking, a target held long enough is locked.
void GraphicsModule::AnnounceSelection(const Displayable* ship)
{
    // Cleared every frame and set again only while the headquarters is selected and in range, so
    // the flag never outlasts that condition.
    game_data->SetHangarFlag(false);
    const UserData* user = game_data->GetUserData();
    // A selected id of 0 is treated as no selection.
    if (user->GetSelectedObject() == 0)
        return;
    const Displayable* selected = FindObject(user->GetSelectedObject());
    // The selected id may name an object that is not in this snapshot. Then nothing is announced.
    if (selected == nullptr)
        return;
    if (selected->GetType() == OBJECT_STILL && selected->GetSubType() == STILL_QUASAR_HQ)
    {
        const float distance = Distance(selected, ship);
        if (distance < DOCKING_RANGE)
        {
            warning.WarningText("Press ENTER to dock", 6, 1, 1, 1);
            game_data->SetHangarFlag(true);
        }
        else
        {
            char line[40];
            // The distance is truncated to an integer: 12345.6 shows as "Distance to hangar:
            // 12345".
            snprintf(line, sizeof line, "Distance to hangar: %d", int(distance));
            warning.WarningText(line, 6, 1, 1, 1);
        }
    }
    else if (user->GetSelectedTime() == LOCK_ANNOUNCED_AT)
        warning.WarningText("Target Locked", 30, 1, 1, 1);
}

// Each warning is given once and again only after its value has recovered; a later one replaces an earlier.
void GraphicsModule::WarnOfDamage(const Displayable* ship)
{
    const float ship_shield = ship->GetShield(), ship_health = ship->GetHealth();
    // The flag arms the warning. A shield falling to 0.2 warns once and sets it, staying low stays
    // quiet, and a return to 0.25 or above clears it so the next fall warns again.
    if (ship_shield < 0.25f && !shield_warning)
    {
        warning.WarningText("Warning: Shields low", 60, 1, 1, 1);
        shield_warning = true;
    }
    else if (ship_shield >= 0.25f)
        shield_warning = false;
    // Health has two independent thresholds. A fall from 0.6 to 0.2 in one frame gives both
    // warnings in that frame, the critical one last.
    if (ship_health < 0.5f && !health_warning)
    {
        warning.WarningText("Warning: Health low", 60, 1, 0.2f, 0.2f);
        health_warning = true;
    }
    else if (ship_health >= 0.5f)
        health_warning = false;
    if (ship_health < 0.25f && !health_critical_warning)
    {
        warning.WarningText("Warning: Health critical", 60, 1, 0.2f, 0.2f);
        health_critical_warning = true;
    }
    else if (ship_health >= 0.25f)
        health_critical_warning = false;
}

void GraphicsModule::DisplayStatusLine()
{
    const UserData* user = game_data->GetUserData();
    // Rewritten every frame so the status line follows the user data.
    snprintf(hud_level, sizeof hud_level, "%d", user->GetLevel());
    snprintf(hud_experience, sizeof hud_experience, "%d", user->GetExperience());
    snprintf(hud_credits, sizeof hud_credits, "%d", user->GetCredits());
    const char* mission = Mission::GetMissionName(user->GetMissionID());
    const char* objective = Mission::GetMissionState(user->GetMissionState());
    // A null name or state writes an empty string.
    snprintf(hud_mission, sizeof hud_mission, "%s", mission != nullptr ? mission : "");
    snprintf(hud_objective, sizeof hud_objective, "%s", objective != nullptr ? objective : "");
    for (Text* value : {&lvltxt, &exptxt, &cretxt, &mistxt, &objtxt})
    {
        // Update is called after the buffer is rewritten and before Display.
        value->Update();
        value->Display(true);
    }
    for (Text* label : {&lvlt, &expt, &cret, &mist, &objt})
        label->Display(true);
}

void GraphicsModule::DisplayInterface()
{
    // Depth test and lighting are turned off so the flat panels draw over the world in their own
    // colours. Only depth test is switched back on at the end.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    SetScreenProjection();
    // Opaque white, so under GL_MODULATE the textures show their own colours.
    glColor4f(1, 1, 1, 1);
    const Displayable* ship = game_data->MyShip();

    if (ship != nullptr)
    {
        // The weapon icons under the panel's windows; an empty mount shows none.
        if (const unsigned int icon = WeaponIcon(ship->GetPriWeaponType()))
            DrawPanel(icon, 468, 22, 500, 54);
        if (const unsigned int icon = WeaponIcon(ship->GetSecWeaponType()))
            DrawPanel(icon, 524, 22, 556, 54);
    }
    // Drawn after the icons so it lies over them. It uses the upper half (t 0.5..1) of the texture
    // whose 0.25..0.5 band the speed bar uses.
    DrawPanel(item_panel_texture, 456, 10, 568, 66, 0, 1, 0.5f, 1);

    if (ship != nullptr)
    {
        FlashChanges(ship);
        AnnounceSelection(ship);
        WarnOfDamage(ship);
    }
    else
        game_data->SetHangarFlag(false);
    DisplayStatusLine();

    if (ship != nullptr)
    {
        // Without a ship the counts keep their last values.
        snprintf(pri_count, sizeof pri_count, "%d", ship->GetPriWeaponCount());
        snprintf(sec_count, sizeof sec_count, "%d", ship->GetSecWeaponCount());
    }
    for (Text* count : {&pricount, &seccount})
    {
        count->Update();
        count->ChangeColor(0.2f, 1, 0.2f, 1);
    }
    warning.Display();
    for (Text* text : {&health, &shield, &health_amount, &shield_amount})
        text->Display(true);
    pricount.Display(false);
    seccount.Display(false);

    // Five chat lines stacked 10 units apart from y = 60 down to 20, with the temporary line below
    // them at 10.
    for (int line = 0; line < 5; line++)
        Text::DrawInstantText(game_data->GetChat(line), 670, 60 - 10 * line, 0, 9, 0.8f, false);
    Text::DrawInstantText(game_data->GetTempChat(), 670, 10, 0, 9, 1, false);

    if (ship != nullptr)
        DisplaySpeedBox(ship->GetSpeed());
    glEnable(GL_DEPTH_TEST);
}

void GraphicsModule::DisplaySpeedBox(float speed)
{
    // The bar widens and brightens with speed.
    const float v = speed / TOP_SPEED_SHOWN;
    // The alpha is v itself. At a speed of 17500, v = 0.5: the bar spans x 437..587 and shows s
    // 0.25..0.75, so the image's middle stays centred.
    glColor4f(1, 1, 1, v);
    DrawPanel(item_panel_texture, 512 - 150 * v, -31, 512 + 150 * v, 43, 0.5f - v / 2, 0.5f + v / 2, 0.25f, 0.5f);
}

void GraphicsModule::DrawDeathMessage()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    SetScreenProjection();
    // A black curtain falls from the top, 10 lines a tick, once a run: it shows after 20 ticks. It moves only
    // while it is drawn.
    glColor4f(0, 0, 0, 0.8f);
    // Stops once it reaches 384 lines, which at 2 units each cover all 768 units. From -200 it
    // takes 20 ticks to reach 0 and about 58 to cover the screen.
    if (line_count < 384)
        line_count += 10 * curtain_ticks;
    // Used up here, so a tick is counted only once even if the curtain is drawn again before the
    // next advance.
    curtain_ticks = 0;
    const int lines = int(line_count);
    glBegin(GL_LINES);
    // Lines are 2 units apart. While line_count is negative this loop draws nothing.
    for (int i = 0; i < lines; i++)
    {
        glVertex2f(0, float(768 - 2 * i));
        glVertex2f(1024, float(768 - 2 * i));
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    death_message1.Display(false);
    death_message2.Display(false);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}
