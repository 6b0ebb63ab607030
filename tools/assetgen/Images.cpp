// All the game's pictures: sky box, screens, head-up display pieces and particle sprites.
#include "DataFolder.h"
#include "ImageOps.h"

bool WriteImages(const DataFolder& data)
{
    return WriteSkyBox(data) && WriteScreenImages(data) && WriteHudImages(data) && WriteParticleImages(data);
}
