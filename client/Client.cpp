/*
 * Starts the game client. It enters the game's data folder, stores the server port and the first
 * address to offer, creates the encoder, decoder, game data, graphics, input and sound modules as
 * globals shared with the rest of the client, and routes menu sounds through the sound module. It
 * then hands control to GLUT: the loading screen draws first and the entrance loop starts on a 1
 * ms timer.
 */
#include "Client.h"

#include "ClientOptions.h"
#include "DataFolder.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ClientGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Input/InputModule.h"
#include "Interface/InterfaceSounds.h"
#include "LastServer.h"
#include "Sound/SoundModule.h"

#include <GL/freeglut.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// These globals are shared with the other client modules and are set once, by RunClient.
EncodeModule* my_encode;
DecodeModule* my_decode;
ClientGameData* my_game_data;
NetworkClient* my_client;
SoundModule* my_sound;
int server_port;

namespace
{
// Adapter handed to SetMenuSoundPlayer. It plays the sound through the global sound module with
// nullptr as the second argument.
void PlayMenuSoundSlot(SoundId sound)
{
    my_sound->PlaySound(sound, nullptr);
}

// --data, else Data/ where the client starts, else the installed folder; false (said on the console) when there
// is no data to play with.
bool EnterDataFolder(const char* data_folder)
{
    // An explicit --data folder skips the search. When the folder ends up empty, chdir is skipped
    // and the working directory stays as it is.
    std::string folder = data_folder != nullptr ? data_folder : "";
    if (data_folder == nullptr && !ChooseDataFolder(GetInstalledDataFolder(), &folder))
    {
        char working[4096];
        // It prints the working directory, or "." if getcwd fails, and the folder as
        // ChooseDataFolder left it.
        printf("No game data: neither %s/Data nor %s/Data is a folder (--data DIR chooses the folder holding Data/).\n",
               getcwd(working, sizeof working) != nullptr ? working : ".", folder.c_str());
        return false;
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0)
    {
        printf("Cannot change into the data folder %s: %s\n", folder.c_str(), strerror(errno));
        return false;
    }
    return true;
}
} // namespace

int RunClient(const ClientOptions& options)
{
    // From here on the client runs with the data folder as its working directory.
    if (!EnterDataFolder(options.data_folder))
        return 1;
    server_port = options.port;
    SetInitialAddress(LoadInitialAddress(options.host).c_str());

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
    // glutMainLoop runs GLUT's event loop. The return below is reached only if that loop returns.
    glutMainLoop();
    return 0;
}
