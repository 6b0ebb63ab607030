#pragma once

#include <ode/ode.h>

class Object;

// What one touch does to the object of `effected_id`, caused by the object of `effect_id`.
void ProcessCollision(dContact& contact, dGeomID effect_id, dGeomID effected_id);
// The damage `effect` does to `effected`: the kinds, the players' skills and ships, and for two moving
// objects how fast they met.
float CalculateDamage(Object* effect, Object* effected);
// Mission steps, kill counts, experience and rewards for `effected` dying by `effect`.
void HandleDeaths(Object* effect, Object* effected);
// Maybe drops a pickup worth about `worth` at `pos`; the outcome is fixed by the position.
void GenerateReward(float prob, float worth, const double* pos);
