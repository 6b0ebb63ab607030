#include "GameData/ShopGoodsDraw.h"

#include "Library/Billboard.h"
#include "Library/GameTextures.h"
#include "Models/GameModels.h"
#include "Models/Model.h"
#include "Objects/ObjectCodes.h"

#include <GL/gl.h>

namespace
{
// Where the goods turn on the shop panel, in the 1024 x 768 screen space the shop screen draws in.
constexpr float GOODS_X = 340, GOODS_Y = 384;

// The shop screen draws its panels unlit; the goods get one white light from the upper left, in front of the
// screen, so that their shape shows. The caller's lights come back with the rest of its state.
void LightTheGoods()
{
    const float ambient[] = {0.45f, 0.45f, 0.45f, 1};
    const float diffuse[] = {0.75f, 0.75f, 0.75f, 1};
    const float specular[] = {0.3f, 0.3f, 0.3f, 1};
    const float from[] = {-0.4f, 0.5f, 1, 0};
    for (int light = 0; light < 8; light++)
        glDisable(GL_LIGHT0 + light);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, from);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void DrawTurningModel(const Model* model, float angle, float scale)
{
    if (model == nullptr)
        return;
    LightTheGoods();
    glRotatef(angle, 0, 1, 1);
    glScalef(scale, scale, scale);
    glColor4f(1, 1, 1, 1);
    model->Render();
}

// A glow: a textured square of side 2 * half, added onto what is behind it.
void DrawGlow(unsigned int texture, float half, float r, float g, float b, float a)
{
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glColor4f(r, g, b, a);
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawSpriteQuad(half);
}
} // namespace

void DrawShopGoods(char type, float angle)
{
    if (type == 0)
        return;
    // The shop screen goes on drawing with the state it had.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_LIGHTING_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(GOODS_X, GOODS_Y, 0);
    switch (type)
    {
    case SHIP_CHEETAH: DrawTurningModel(light_fighter, angle, 1); break;
    case SHIP_BLACKBIRD: DrawTurningModel(medium_fighter, angle, 1); break;
    case SHIP_MAMMOTH: DrawTurningModel(heavy_fighter, angle, 1); break;
    case WEAPON_HOMING_MISSILE: DrawTurningModel(rocket, angle, 2); break;
    case WEAPON_ANTARES_DRONE: DrawTurningModel(npc_drone, angle, 2); break;
    case WEAPON_FLARE: DrawGlow(laser_flare_texture, 60, 0.9f, 0.9f, 0.5f, 1); break;
    case WEAPON_LIGHTBEAMS: DrawGlow(cluster_child_texture, 50, 1, 1, 1, 0.7f); break;
    default: break;
    }
    glPopMatrix();
    glPopAttrib();
}
