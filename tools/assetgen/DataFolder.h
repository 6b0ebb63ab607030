#pragma once

#include <string>

// Where the generated files go: the folder that stands for the game's "Data/".
class DataFolder
{
public:
    explicit DataFolder(std::string folder) : root(std::move(folder)) {}
    // `relative` is the game's own path below "Data/", e.g. "Models/Thornback.obj".
    std::string Path(const std::string& relative) const { return root + "/" + relative; }

private:
    std::string root;
};

// Each kind of data writes its files; false (with a message) when one could not be written.
bool WriteModels(const DataFolder& data);
bool WriteImages(const DataFolder& data);
bool WriteFonts(const DataFolder& data);
bool WriteSounds(const DataFolder& data);
