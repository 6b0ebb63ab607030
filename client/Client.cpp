#include "Client.h"

#include "ClientOptions.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ClientGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Interface/InterfaceSounds.h"
#include "Sound/SoundModule.h"

#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

EncodeModule* my_encode;
DecodeModule* my_decode;
ClientGameData* my_game_data;
NetworkClient* my_client;
SoundModule* my_sound;
int server_port;

namespace
{
constexpr int SOUND_MENU_BASE = 0; // menu sounds are the first slots

void PlayMenuSoundSlot(int sound)
{
    my_sound->PlaySound(SOUND_MENU_BASE + sound, nullptr);
}
} // namespace

int RunClient(const ClientOptions& options)
{
    if (options.data_folder != nullptr && chdir(options.data_folder) != 0)
    {
        printf("Cannot change into the data folder %s: %s\n", options.data_folder, strerror(errno));
        return 1;
    }
    server_port = options.port;
    SetInitialAddress(options.host);

    my_encode = new EncodeModule();
    my_decode = new DecodeModule();
    my_game_data = new ClientGameData();
    my_graphics_module = new GraphicsModule(my_game_data, options.windowed);
    SetFlightFrameRate(options.max_fps);
    my_input = new InputModule(my_game_data);
    my_sound = new SoundModule(my_game_data);
    SetMenuSoundPlayer(PlayMenuSoundSlot);

    glutDisplayFunc(DrawLoading);
    glutPostRedisplay();
    my_graphics_module->InitGameplayDisplay();
    glutTimerFunc(1, EntranceLoop, ENTRANCE_START);
    glutMainLoop();
    return 0;
}
