// Writes every model, image, font sheet and sound the client reads, under the given "Data" folder.
#include "DataFolder.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "Usage: korvane-assetgen DATA_FOLDER\n");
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
