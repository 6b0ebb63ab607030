// The display callbacks: what each screen draws, and the frame statistics line of the flight.
#include "Client.h"

#include "GameData/ClientGameData.h"
#include "GameData/ItemDatabase.h"
#include "Graphics/GraphicsModule.h"
#include "Interface/Interface.h"
#include "Network/RequestWindow.h"
#include "Platform/Clock.h"
#include "ReplyWait.h"

#include <GL/freeglut.h>

#include <cstdio>

void FPS()
{
    static float previousTime = 0;
    const float now = float(GetTickCountMs()) * 0.001f;
    fps++;
    if (now - previousTime > 1.0f)
    {
        previousTime = now;
        // The round trip is the window's measure; the window, the requests it keeps in flight.
        printf("FPS: %d Wait: %d Miss: %d Avg.Packet: %d Bytes RTT: %d ms Window: %d\n", fps, wait_package_count,
               lost_package_count, packet_count > 0 ? packet_size / packet_count : 0,
               int(request_window.RoundTripMs() + 0.5), request_window.Size());
        fps = wait_package_count = lost_package_count = packet_size = packet_count = 0;
    }
}

void DrawOnline()
{
    FPS();
    PrepareFlightFrame();
    my_graphics_module->ClearScreen();
    my_graphics_module->SetCameraBehindMyShip();
    my_graphics_module->DrawCamera();
    my_graphics_module->DrawUniverse();
    my_graphics_module->DrawMyShip();
    my_graphics_module->DrawGameData();
    my_graphics_module->DrawStarsAndParticles();
    my_graphics_module->DrawUI();
    glutSwapBuffers();
}

void DrawOffline()
{
    FPS();
    PrepareFlightFrame();
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawCamera();
    my_graphics_module->DrawUniverse();
    my_graphics_module->DrawGameData();
    my_graphics_module->DrawStarsAndParticles();
    my_graphics_module->DrawDeathMessage();
    glutSwapBuffers();
}

void DrawLoading()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawLoadingScreen();
    glutSwapBuffers();
}

void DrawHangar()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawHangarScreen();
    my_hangar_menu->Draw();
    glutSwapBuffers();
}

void DrawMissions()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawHangarScreen();
    my_hangar_menu->Draw();
    my_graphics_module->DrawHangarShade();
    my_missions_menu->Draw();
    my_graphics_module->DrawMissionPicture();
    glutSwapBuffers();
}

void DrawBuyMenu()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawHangarScreen();
    my_hangar_menu->Draw();
    my_graphics_module->DrawHangarShade();
    my_buy_menu->Draw();
    my_game_data->GetItemDatabase()->Draw();
    glutSwapBuffers();
}

void DrawQuill()
{
    my_graphics_module->DrawQuill(quill_time);
    glutSwapBuffers();
}

void DrawMainMenu()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawMainMenu();
    my_main_menu->Draw();
    glutSwapBuffers();
}

void DrawSignupMenu()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawMainMenu();
    my_signup_menu->Draw();
    glutSwapBuffers();
}

void DrawEnterIp()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawLittleHangarShade();
    my_ip_menu->Draw();
    glutSwapBuffers();
}

void DrawCreditsMenu()
{
    my_graphics_module->ClearScreen();
    my_graphics_module->DrawQuill(50);
    my_graphics_module->DrawQuillmoth();
    my_credits_menu->Draw();
    glutSwapBuffers();
}

void DoNothing() {}
