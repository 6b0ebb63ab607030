#include "Library/GameTextures.h"

#include "Library/Texture.h"

unsigned int mainMenuBmp, quillMonkeyBmp;
unsigned int b1, b2, b3, b4, b5, b6;
unsigned int itemPanelBmp;
unsigned int laserFuzzyBmp, laserFlareBmp, sunBmp;
unsigned int thornicleBmp, clusterChildBmp;
unsigned int arrowGreenBmp, arrowBlueBmp, arrowGoldBmp, arrowRedBmp, arrowWhiteBmp;
unsigned int rocketItemBmp, flareItemBmp, clusterItemBmp, clusterChildItemBmp;
unsigned int sylanMotherBmp, quasarBmp;

void LoadStartupTextures()
{
    mainMenuBmp = LoadTexture("Data/Backgrounds/main_menu.bmp", true, false);
    quillMonkeyBmp = LoadTexture("Data/Interface/quillmoth.bmp", false, false);
}

void LoadFlightTextures()
{
    b1 = LoadTexture("Data/Backgrounds/1low.bmp", false, false);
    b2 = LoadTexture("Data/Backgrounds/2low.bmp", false, false);
    b3 = LoadTexture("Data/Backgrounds/3low.bmp", false, false);
    b4 = LoadTexture("Data/Backgrounds/4low.bmp", false, false);
    b5 = LoadTexture("Data/Backgrounds/5low.bmp", false, false);
    b6 = LoadTexture("Data/Backgrounds/6low.bmp", false, false);
    itemPanelBmp = LoadTexture("Data/Interface/item_panel.bmp", false, false);
    laserFuzzyBmp = laserFlareBmp = sunBmp = LoadTexture("Data/Particles/flare.bmp", false, false);
    thornicleBmp = LoadTexture("Data/Particles/thornicle.bmp", false, false);
    clusterChildBmp = LoadTexture("Data/Particles/clusterChild.bmp", false, false);
    arrowGreenBmp = LoadTexture("Data/Interface/arrow_green.bmp", false, false);
    arrowBlueBmp = LoadTexture("Data/Interface/arrow_blue.bmp", false, false);
    arrowGoldBmp = LoadTexture("Data/Interface/arrow_gold.bmp", false, false);
    arrowRedBmp = LoadTexture("Data/Interface/arrow_red.bmp", false, false);
    arrowWhiteBmp = LoadTexture("Data/Interface/arrow_white.bmp", true, false);
    rocketItemBmp = LoadTexture("Data/Interface/rocket_item.bmp", false, false);
    flareItemBmp = LoadTexture("Data/Interface/flare_item.bmp", false, false);
    clusterItemBmp = LoadTexture("Data/Interface/drone_item.bmp", false, false);
    clusterChildItemBmp = LoadTexture("Data/Interface/clusterChild_item.bmp", false, false);
    sylanMotherBmp = LoadTexture("Data/Interface/sylanMother.bmp", false, true);
    quasarBmp = LoadTexture("Data/Interface/quasar.bmp", false, true);
}
