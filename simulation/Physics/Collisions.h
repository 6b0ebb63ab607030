#pragma once

#include <ode/ode.h>

class Object;
class ServerGameData;

// What one touch does to the object of `effected_id`, caused by the object of `effect_id`.
void ProcessCollision(ServerGameData& game, dContact& contact, dGeomID effect_id, dGeomID effected_id);
// The damage `effect` does to `effected`: the kinds, the players' skills and ships, and for two moving
// objects how fast they met.
float CalculateDamage(ServerGameData& game, Object* effect, Object* effected);
// Mission steps, kill counts, experience and rewards for `effected` dying by `effect`.
void HandleDeaths(ServerGameData& game, Object* effect, Object* effected);
// The player an object fights for: the owner of a ship, a drone or (when `projectiles_count`) a
// projectile; 0 for the world's objects.
unsigned int PlayerBehind(Object* object, bool projectiles_count);
// Maybe drops a pickup worth about `worth` at `pos`; the outcome is fixed by the position.
void GenerateReward(ServerGameData& game, float prob, float worth, const double* pos);
