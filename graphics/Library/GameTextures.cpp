/*
 * Defines the texture handles declared in the header and fills them in two stages: two images
 * before login, then the rest for flight. Each handle comes from LoadTexture, which caches by file
 * name, so loading a file again returns the same handle and adds a reference rather than a second
 * texture. Until its loader runs, a handle keeps the zero of a namespace-scope variable, which
 * callers draw as untextured.
 */
#include "Library/GameTextures.h"

#include "Library/Texture.h"

// Each of these is 0 until assigned and again 0 if its file fails to load.
unsigned int main_menu_texture, quill_moth_texture;
unsigned int sky_left_texture, sky_right_texture, sky_ahead_texture, sky_above_texture, sky_below_texture,
    sky_behind_texture;
unsigned int item_panel_texture;
unsigned int laser_fuzzy_texture, laser_flare_texture, sun_texture;
unsigned int thornicle_texture, cluster_child_texture;
unsigned int arrow_green_texture, arrow_blue_texture, arrow_gold_texture, arrow_red_texture, arrow_white_texture;
unsigned int rocket_item_texture, flare_item_texture, cluster_item_texture, cluster_child_item_texture;
unsigned int sylan_mother_texture, quasar_texture;

void LoadStartupTextures()
{
    // The menu background asks for compression; it stays uncompressed where the driver lacks S3TC.
    main_menu_texture = LoadTexture("Data/Backgrounds/main_menu.bmp", true, false);
    quill_moth_texture = LoadTexture("Data/Interface/quillmoth.bmp", false, false);
}

void LoadFlightTextures()
{
    sky_left_texture = LoadTexture("Data/Backgrounds/1low.bmp", false, false);
    sky_right_texture = LoadTexture("Data/Backgrounds/2low.bmp", false, false);
    sky_ahead_texture = LoadTexture("Data/Backgrounds/3low.bmp", false, false);
    sky_above_texture = LoadTexture("Data/Backgrounds/4low.bmp", false, false);
    sky_below_texture = LoadTexture("Data/Backgrounds/5low.bmp", false, false);
    sky_behind_texture = LoadTexture("Data/Backgrounds/6low.bmp", false, false);
    item_panel_texture = LoadTexture("Data/Interface/item_panel.bmp", false, false);
    // One load and one cache reference serve all three handles, so they always hold the same
    // texture name.
    laser_fuzzy_texture = laser_flare_texture = sun_texture = LoadTexture("Data/Particles/flare.bmp", false, false);
    thornicle_texture = LoadTexture("Data/Particles/thornicle.bmp", false, false);
    cluster_child_texture = LoadTexture("Data/Particles/clusterChild.bmp", false, false);
    arrow_green_texture = LoadTexture("Data/Interface/arrow_green.bmp", false, false);
    arrow_blue_texture = LoadTexture("Data/Interface/arrow_blue.bmp", false, false);
    arrow_gold_texture = LoadTexture("Data/Interface/arrow_gold.bmp", false, false);
    arrow_red_texture = LoadTexture("Data/Interface/arrow_red.bmp", false, false);
    // Of the arrows, only the white one asks for compression.
    arrow_white_texture = LoadTexture("Data/Interface/arrow_white.bmp", true, false);
    rocket_item_texture = LoadTexture("Data/Interface/rocket_item.bmp", false, false);
    flare_item_texture = LoadTexture("Data/Interface/flare_item.bmp", false, false);
    cluster_item_texture = LoadTexture("Data/Interface/drone_item.bmp", false, false);
    cluster_child_item_texture = LoadTexture("Data/Interface/clusterChild_item.bmp", false, false);
    // These last two ask for linear filtering; every other texture here is filtered nearest.
    sylan_mother_texture = LoadTexture("Data/Interface/sylanMother.bmp", false, true);
    quasar_texture = LoadTexture("Data/Interface/quasar.bmp", false, true);
}
