// Every file the client names is in the generated data and reads with the game's own readers.
#include "DataLists.h"
#include "GlContext.h"
#include "Library/BmpLoader.h"
#include "Models/Group.h"
#include "Models/Material.h"
#include "Models/Model.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The data is generated into the build folder, which is where the client runs from.
class GameData : public ::testing::Test
{
protected:
    // Saves the working folder and moves into the build folder, so that the relative "Data/..."
    // paths below resolve there.
    void SetUp() override
    {
        // getcwd returns null when the path does not fit in the buffer. ASSERT then stops the test
        // before any chdir happens.
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(KORVANE_BUILD_FOLDER), 0);
    }
    // This restores the folder the test started in, so that later tests in the same process see it
    // again.
    void TearDown() override { EXPECT_EQ(chdir(previous), 0); }

private:
    char previous[4096];
};

struct ModelFile
{
    const char* path;
    float collision_radius; // 0 where the object has no sphere
};

// The models the client loads, with the collision radius of what they show.
const ModelFile model_files[] = {
    {"Data/Models/Thornback.obj", 90},
    {"Data/Models/Thornback_King.obj", 260},
    {"Data/Models/MotherBreeder.obj", 140},
    {"Data/Models/Breed.obj", 80},
    {"Data/Models/Drone.obj", 60},
    {"Data/Models/Thornback_Low.obj", 90},
    {"Data/Models/Thornback_King_Low.obj", 260},
    {"Data/Models/MotherBreeder_Low.obj", 140},
    {"Data/Models/Breed_Low.obj", 80},
    {"Data/Models/Drone_Low.obj", 60},
    {"Data/Models/MeteorSmall.obj", 90},
    {"Data/Models/MeteorLarge.obj", 150},
    {"Data/Interface/hangar_ground.obj", 0},
    {"Data/Models/LightFighter.obj", 120},
    {"Data/Models/MediumFighter.obj", 100},
    {"Data/Models/HeavyFighter.obj", 120},
    {"Data/Models/Rocket.obj", 45},
    {"Data/Models/Lair.obj", 1700},
    {"Data/Models/Headquarters.obj", 7700},
    {"Data/Models/NpcLair.obj", 13000},
    {"Data/Models/Health.obj", 40},
    {"Data/Models/Credits.obj", 40},
    {"Data/Models/Shield.obj", 40},
    {"Data/Models/tritium.obj", 40},
};

struct SoundFile
{
    const char* path;
    bool loops;
    double minimum_seconds;
};

const SoundFile sound_files[] = {
    {"Data/Sounds/MouseSelect.wav", false, 0.02},
    {"Data/Sounds/MouseClick.wav", false, 0.02},
    {"Data/Sounds/LaserFlareFire.wav", false, 0.1},
    {"Data/Sounds/RocketFire.wav", false, 0.1},
    {"Data/Sounds/ThornbackFire.wav", false, 0.1},
    {"Data/Sounds/LightFighterExplosion.wav", false, 0.5},
    {"Data/Sounds/MeteorExplosion.wav", false, 0.5},
    {"Data/Sounds/RocketExplosion.wav", false, 0.5},
    {"Data/Sounds/ThornbackExplosion.wav", false, 0.5},
    {"Data/Sounds/ThornbackMotherExplosion.wav", false, 0.5},
    {"Data/Sounds/HqLoop.wav", true, 0.5},
    {"Data/Sounds/LightFighterLoop.wav", true, 0.5},
    {"Data/Sounds/RocketLoop.wav", true, 0.5},
    {"Data/Sounds/HeavyFighterLoop.wav", true, 0.5},
    {"Data/Sounds/MainMusic.mp3", false, 60},
    {"Data/Sounds/HangarMusic.mp3", false, 60},
    {"Data/Sounds/QuillMonkey.wav", false, 0.5},
};

// Returns the distance from the model's origin to its farthest vertex, summed in double precision.
// A model with no vertices gives 0.
double Extent(const Model& model)
{
    double farthest = 0;
    for (int i = 0; i < model.GetVertexCount(); i++)
    {
        const Vertex& v = model.GetVertex(i);
        const float* p = v.Get();
        farthest = std::max(farthest, std::sqrt(double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2]));
    }
    return farthest;
}
}

TEST_F(GameData, EveryModelLoadsWithFacesAndMaterialsAndIsAsBigAsWhatItHits)
{
    EnsureGlContext();
    for (const ModelFile& file : model_files)
    {
        SCOPED_TRACE(file.path);
        // Anything the reader prints to stdout while loading is caught here. An empty capture is
        // required, so even a warning fails.
        testing::internal::CaptureStdout();
        Model model(file.path, false);
        const std::string messages = testing::internal::GetCapturedStdout();
        EXPECT_EQ(messages, "") << "the reader complained";
        // An ASSERT here ends the whole test, so the models after a failing one go unchecked.
        ASSERT_NE(model.GetGroups(), nullptr);
        int faces = 0;
        for (Group* group = model.GetGroups(); group != nullptr; group = group->GetNext())
        {
            faces += group->FaceCount();
            EXPECT_NE(group->GetMaterial(), nullptr) << "every group has its material";
        }
        EXPECT_GT(faces, 0);
        EXPECT_GT(model.GetVertexCount(), 0);
        // Models listed with radius 0, such as the hangar ground, skip the size check.
        if (file.collision_radius > 0)
        {
            // What a player sees is about what he hits: long shapes reach past their sphere to their box.
            const double extent = Extent(model);
            // The extent must lie between half the radius and 1.7 times it. For example, the
            // drone's radius of 60 allows an extent between 30 and 102.
            EXPECT_GT(extent, file.collision_radius * 0.5);
            EXPECT_LT(extent, file.collision_radius * 1.7);
        }
    }
}

TEST_F(GameData, EveryImageReadsWithTheBmpReader)
{
    for (const char* path : kGalleryImages)
    {
        SCOPED_TRACE(path);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0, bytes_per_pixel = 0;
        // A return value other than 1 stops the test. Later images then go unchecked.
        ASSERT_EQ(LoadBmpImage(path, pixels, width, height, bytes_per_pixel), 1);
        EXPECT_GE(width, 16);
        EXPECT_GE(height, 16);
        // Not a blank picture: its pixels differ.
        const size_t size = size_t(width) * height * bytes_per_pixel;
        bool varied = false;
        for (size_t i = 1; i < size && !varied; i++)
            varied = pixels[i] != pixels[0];
        EXPECT_TRUE(varied);
        free(pixels);
    }
}

TEST_F(GameData, EverySoundIsLongEnoughAudibleAndLoopsJoinWithoutAClick)
{
    for (const SoundFile& file : sound_files)
    {
        SCOPED_TRACE(file.path);
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.path, SFM_READ, &info);
        // sf_strerror with a null handle describes why the last open failed.
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_GE(info.channels, 1);
        // Samples are interleaved, one per channel per frame, so the buffer holds frames times
        // channels floats.
        std::vector<float> samples(size_t(info.frames) * info.channels);
        const sf_count_t read = sf_readf_float(sound, samples.data(), info.frames);
        sf_close(sound);
        // A read shorter than the header's frame count means the file is truncated.
        EXPECT_EQ(read, info.frames);
        // For example, a minimum of 0.02 s at 44100 Hz needs at least 882 frames.
        EXPECT_GE(double(info.frames) / info.samplerate, file.minimum_seconds);

        double energy = 0;
        float peak = 0;
        for (float sample : samples)
        {
            energy += double(sample) * sample;
            peak = std::max(peak, std::fabs(sample));
        }
        // RMS is taken over every channel's samples together. An empty file divides 0 by 0, and
        // the NaN fails the next check.
        const double rms = std::sqrt(energy / samples.size());
        EXPECT_GT(rms, 0.01) << "not silent";
        // libsndfile normalises float reads of integer data to about -1..1, so anything larger
        // means out-of-range values in the file.
        EXPECT_LE(peak, 1.0f);

        if (file.loops)
        {
            // The step from the last sample to the first is no bigger than the signal's own steps.
            float largest_step = 0;
            // The largest step is taken between neighbouring stored samples across the whole file.
            // The seam from the last sample back to the first may not exceed it.
            for (size_t i = 1; i < samples.size(); i++)
                largest_step = std::max(largest_step, std::fabs(samples[i] - samples[i - 1]));
            EXPECT_LE(std::fabs(samples.front() - samples.back()), largest_step);
        }
    }
}

TEST(GameDataGenerator, WritesTheSameBytesOnEveryRun)
{
    // A second run into a fresh folder must give exactly the files the build wrote.
    TempFolder folder;
    // Only the generator's output goes to /dev/null, so its errors still reach the log. system
    // returns 0 only when the command exits with status 0.
    const std::string command = std::string(KORVANE_ASSETGEN) + " " + folder.Path() + "/Data > /dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    const std::filesystem::path built = std::filesystem::path(KORVANE_BUILD_FOLDER) / "Data";
    int compared = 0;
    // Only files from the fresh run are compared. A file present only in the build folder goes
    // unnoticed here, which is why the count below is checked.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.File("Data")))
    {
        if (!entry.is_regular_file())
            continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), folder.File("Data"));
        SCOPED_TRACE(relative.string());
        // A file missing from the build folder reads as empty and so fails this comparison.
        EXPECT_EQ(ReadWholeFile(entry.path().string()), ReadWholeFile((built / relative).string()));
        compared++;
    }
    // 24 and 17 are the sizes of model_files and sound_files. The floor keeps a run that wrote too
    // few files from passing with too few comparisons.
    EXPECT_GE(compared, 24 + 33 + 17);
}
