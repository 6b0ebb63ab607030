#pragma once

class ServerGameData;

// Builds the shared world at start-up and keeps it populated.
class World
{
public:
    explicit World(ServerGameData* data) : my_data(data) {}

    // Fills the shop and the world once, at start-up.
    void InitializeWorld();

private:
    void FillShop();

    ServerGameData* my_data;
};
