#pragma once

// The generated data the gallery shows, by path from the folder that holds Data/.

// How the game turns a kind of model before drawing it (the model files are stored with this turn undone).
enum class GalleryFrame
{
    kObject,  // no turn
    kFighter, // 180 degrees about z, then 90 about x
    kDrone,   // -90 degrees about x
    kRocket,  // 90 degrees about y, then -90 about z
    kYUp,     // drawn exactly as stored, with +y up (the hangar floor)
};

struct GalleryModel
{
    const char* path;
    const char* low_path; // its low-detail version, or null
    GalleryFrame frame;
};

inline const GalleryModel kGalleryModels[] = {
    {"Data/Models/Thornback.obj", "Data/Models/Thornback_Low.obj", GalleryFrame::kFighter},
    {"Data/Models/Thornback_King.obj", "Data/Models/Thornback_King_Low.obj", GalleryFrame::kFighter},
    {"Data/Models/MotherBreeder.obj", "Data/Models/MotherBreeder_Low.obj", GalleryFrame::kFighter},
    {"Data/Models/Breed.obj", "Data/Models/Breed_Low.obj", GalleryFrame::kFighter},
    {"Data/Models/Drone.obj", "Data/Models/Drone_Low.obj", GalleryFrame::kDrone},
    {"Data/Models/LightFighter.obj", nullptr, GalleryFrame::kFighter},
    {"Data/Models/MediumFighter.obj", nullptr, GalleryFrame::kFighter},
    {"Data/Models/HeavyFighter.obj", nullptr, GalleryFrame::kFighter},
    {"Data/Models/Rocket.obj", nullptr, GalleryFrame::kRocket},
    {"Data/Models/MeteorSmall.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/MeteorLarge.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/Lair.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/Headquarters.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/NpcLair.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/Health.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/Credits.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/Shield.obj", nullptr, GalleryFrame::kObject},
    {"Data/Models/tritium.obj", nullptr, GalleryFrame::kObject},
    {"Data/Interface/hangar_ground.obj", nullptr, GalleryFrame::kYUp},
};

// Pictures, particles and the font sheets.
inline const char* const kGalleryImages[] = {
    "Data/Backgrounds/1low.bmp",      "Data/Backgrounds/2low.bmp",      "Data/Backgrounds/3low.bmp",
    "Data/Backgrounds/4low.bmp",      "Data/Backgrounds/5low.bmp",      "Data/Backgrounds/6low.bmp",
    "Data/Backgrounds/main_menu.bmp", "Data/Interface/quillmoth.bmp",   "Data/Interface/item_panel.bmp",
    "Data/Interface/arrow_green.bmp", "Data/Interface/arrow_blue.bmp",  "Data/Interface/arrow_gold.bmp",
    "Data/Interface/arrow_red.bmp",   "Data/Interface/arrow_white.bmp", "Data/Interface/rocket_item.bmp",
    "Data/Interface/flare_item.bmp",  "Data/Interface/drone_item.bmp",  "Data/Interface/clusterChild_item.bmp",
    "Data/Interface/sylanMother.bmp", "Data/Interface/quasar.bmp",      "Data/Interface/font.bmp",
    "Data/Interface/font_strike.bmp", "Data/Interface/font_small.bmp",  "Data/Particles/afterburner.bmp",
    "Data/Particles/flare.bmp",       "Data/Particles/smoke1.bmp",      "Data/Particles/smoke2.bmp",
    "Data/Particles/flame.bmp",       "Data/Particles/nova.bmp",        "Data/Particles/clusterChild.bmp",
    "Data/Particles/thornicle.bmp",   "Data/Particles/trail.bmp",       "Data/Particles/star.bmp",
};

// Sound effects, engine loops and the music.
inline const char* const kGallerySounds[] = {
    "Data/Sounds/MouseSelect.wav",
    "Data/Sounds/MouseClick.wav",
    "Data/Sounds/LaserFlareFire.wav",
    "Data/Sounds/RocketFire.wav",
    "Data/Sounds/ThornbackFire.wav",
    "Data/Sounds/LightFighterExplosion.wav",
    "Data/Sounds/MeteorExplosion.wav",
    "Data/Sounds/RocketExplosion.wav",
    "Data/Sounds/ThornbackExplosion.wav",
    "Data/Sounds/ThornbackMotherExplosion.wav",
    "Data/Sounds/HqLoop.wav",
    "Data/Sounds/LightFighterLoop.wav",
    "Data/Sounds/RocketLoop.wav",
    "Data/Sounds/HeavyFighterLoop.wav",
    "Data/Sounds/MainMusic.mp3",
    "Data/Sounds/HangarMusic.mp3",
    "Data/Sounds/QuillMonkey.wav",
};
