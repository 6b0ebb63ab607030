// The display callbacks: what each screen draws, and the frame statistics line of the flight.
#include "Client.h"

#include "GameData/ClientGameData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ShopGoodsDraw.h"
#include "Graphics/GraphicsModule.h"
#include "Interface/Interface.h"
#include "Network/RequestWindow.h"
#include "Platform/Clock.h"
#include "ReplyWait.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
// The time between drawn frames over the current second, for its spread.
std::vector<double> frame_intervals_ms;

// Nearest rank without interpolation: the rank is floor(fraction × n), capped at n - 1. Example:
// 60 intervals give rank 30 for 0.5 and rank 59 for 0.99; an empty vector gives 0.
double Percentile(std::vector<double>* values, double fraction)
{
    if (values->empty())
        return 0;
    const size_t rank = std::min(values->size() - 1, size_t(fraction * double(values->size())));
    // This only partly reorders the vector, which does no harm because the vector is cleared right
    // after the report.
    std::nth_element(values->begin(), values->begin() + long(rank), values->end());
    return (*values)[rank];
}
} // namespace

void CountFrame()
{
    static float previous_second = 0;
    // Default-constructed, so the first call measures from the clock's epoch; the one-second test
    // below drops that interval whenever it is longer.
    static std::chrono::steady_clock::time_point previous_frame;
    const std::chrono::steady_clock::time_point frame = std::chrono::steady_clock::now();
    const double interval_ms = std::chrono::duration<double, std::milli>(frame - previous_frame).count();
    previous_frame = frame;
    // A pause longer than a second is no frame interval but time out of flight.
    if (interval_ms < 1000)
        frame_intervals_ms.push_back(interval_ms);
    const float now = float(GetTickCountMs()) * 0.001f;
    fps++;
    if (now - previous_second > 1.0f)
    {
        previous_second = now;
        // The round trip is the window's measure; the window, the requests it keeps in flight; then how evenly
        // the frames came.
        const double median = Percentile(&frame_intervals_ms, 0.5);
        const double slowest = Percentile(&frame_intervals_ms, 0.99);
        // The average packet size is zero when no packet came, and the round trip is rounded to
        // the nearest millisecond, so 23.6 prints as 24.
        printf(
            "FPS: %d Wait: %d Miss: %d Avg.Packet: %d Bytes RTT: %d ms Window: %d Frame p50: %.1f ms p99: %.1f "
            "ms\n",
            fps, wait_package_count, lost_package_count, packet_count > 0 ? packet_size / packet_count : 0,
            int(request_window.RoundTripMs() + 0.5), request_window.Size(), median, slowest);
        // Every counter restarts, so each line reports one period of a little over a second.
        fps = wait_package_count = lost_package_count = packet_size = packet_count = 0;
        frame_intervals_ms.clear();
    }
}

void DrawOnline()
{
    // Both flight screens count and prepare the frame before clearing. The online screen draws the
    // player's own ship and the UI, and the offline screen draws the death message instead.
    CountFrame();
    PrepareFlightFrame();
    my_graphics_module->ClearScreen();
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
    CountFrame();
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
    // The hangar and its menu are drawn first and then shaded, so the missions menu and its
    // picture sit above a dimmed hangar; the buy menu is layered the same way.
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
    ShopBrowser& browser = my_game_data->GetShopBrowser();
    // The goods come last, drawn from the browser's type looked up in the item database and from
    // its turn.
    DrawShopGoods(browser.Type(*my_game_data->GetItemDatabase()), browser.Turn());
    glutSwapBuffers();
}

void DrawQuill()
{
    // Unlike the other screens, this one calls no ClearScreen before the quill is drawn at
    // quill_time.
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
    // No hangar scene is drawn here, only its small shade under my_ip_menu.
    my_graphics_module->DrawLittleHangarShade();
    my_ip_menu->Draw();
    glutSwapBuffers();
}

void DrawCreditsMenu()
{
    my_graphics_module->ClearScreen();
    // A fixed 50 is used here in place of quill_time.
    my_graphics_module->DrawQuill(50);
    my_graphics_module->DrawQuillmoth();
    my_credits_menu->Draw();
    glutSwapBuffers();
}

// A callback with no effect, for wherever a function must be given.
void DoNothing() {}
