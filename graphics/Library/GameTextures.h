#pragma once

// The texture handles the screens, the world and the head-up display draw with (0 = not loaded: drawn
// untextured). The graphics module loads them; the objects and the shop draw with them.
extern unsigned int main_menu_texture, quill_moth_texture;
extern unsigned int sky_left_texture, sky_right_texture, sky_ahead_texture, sky_above_texture, sky_below_texture,
    sky_behind_texture;
extern unsigned int item_panel_texture;
extern unsigned int laser_fuzzy_texture, laser_flare_texture, sun_texture; // one flare texture under three names
extern unsigned int thornicle_texture, cluster_child_texture;
extern unsigned int arrow_green_texture, arrow_blue_texture, arrow_gold_texture, arrow_red_texture, arrow_white_texture;
extern unsigned int rocket_item_texture, flare_item_texture, cluster_item_texture, cluster_child_item_texture;
extern unsigned int sylan_mother_texture, quasar_texture;

// The two shown before login ("main_menu.bmp", "quillmoth.bmp").
void LoadStartupTextures();
// Everything else, once after login.
void LoadFlightTextures();
