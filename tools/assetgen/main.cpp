// Writes every model, image, font sheet and sound the client reads, under the given "Data" folder; with --icons,
// the desktop icon instead.
#include "DataFolder.h"
#include "Icon.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--icons")
        return WriteIcons(argv[2]) ? 0 : 1;
    if (argc != 2)
    {
        fprintf(stderr, "Usage: korvane-assetgen DATA_FOLDER\n       korvane-assetgen --icons ICON_FOLDER\n");
        return 2;
    }
    std::error_code error;
    for (const char* folder : {"Models", "Interface", "Backgrounds", "Particles", "Sounds", "Users"})
        std::filesystem::create_directories(std::filesystem::path(argv[1]) / folder, error);
    const DataFolder data(argv[1]);
    bool written = WriteModels(data);
    written = WriteImages(data) && written;
    written = WriteFonts(data) && written;
    written = WriteSounds(data) && written;
    return written ? 0 : 1;
}
