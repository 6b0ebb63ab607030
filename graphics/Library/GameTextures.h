#pragma once

// The texture handles the screens, the world and the head-up display draw with (0 = not loaded: drawn
// untextured). The graphics module loads them; the objects and the shop draw with them.
extern unsigned int mainMenuBmp, quillMonkeyBmp;
extern unsigned int b1, b2, b3, b4, b5, b6;
extern unsigned int itemPanelBmp;
extern unsigned int laserFuzzyBmp, laserFlareBmp, sunBmp; // one flare texture under three names
extern unsigned int thornicleBmp, clusterChildBmp;
extern unsigned int arrowGreenBmp, arrowBlueBmp, arrowGoldBmp, arrowRedBmp, arrowWhiteBmp;
extern unsigned int rocketItemBmp, flareItemBmp, clusterItemBmp, clusterChildItemBmp;
extern unsigned int sylanMotherBmp, quasarBmp;

// The two shown before login ("main_menu.bmp", "quillmoth.bmp").
void LoadStartupTextures();
// Everything else, once after login.
void LoadFlightTextures();
