#pragma once

class ServerGameData;
class HangarData;
class ItemDatabase;
class Spaceship;

// Three reproducible coordinates: each on a grid of 100 steps from -radius/2 up to radius/2 - radius/100.
void GenerateCoor(float* pos, float radius, unsigned int seed);

// Builds the shared world at start-up, keeps it populated, and moves ships between hangar and space.
class World
{
public:
    explicit World(ServerGameData* data) : game(*data) {}

    // The shop, 200 meteors, 40 to 80 creatures and the two bases; once, at start-up.
    void InitializeWorld();
    void GenerateMeteors(float x, float y, float z, int radius, int count);
    // Creatures for `count` slots about the origin; a pair takes two slots.
    void GenerateNpcs(float x, float y, float z, int radius, int count);
    void GenerateCoordinates(float* pos, float radius, unsigned int seed) { GenerateCoor(pos, radius, seed); }
    // Respawning and culling on the 200-tick rhythm; at the end of every tick.
    void HandleTheWorld();
    // A Breeder hatches at the Sylan Mother.
    void SpawnNpcFromHq();
    // The ship of the selected slot takes off; the slot is emptied. Nothing happens when the slot holds no
    // ship the game knows, or the user is already flying.
    void SpawnUserShip(unsigned int user_id, HangarData* hangar);
    // The ship's state goes back into the selected slot.
    void PutShipIntoHangar(Spaceship* ship, HangarData* hangar);
    // The shop as the world opens it: the goods, their prices and their stock.
    static const ItemDatabase& StartUpShop();

private:
    void FillShop();

    ServerGameData& game;
};
