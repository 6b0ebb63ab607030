// What checking one hangar update costs the main loop: every operation the hangar offers is tried on copies of
// the stored records until one gives the update.
#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "HangarUpdateCheck.h"
#include "Objects/ObjectCodes.h"
#include "StartUpShop.h"

#include <benchmark/benchmark.h>

namespace
{
// A pilot with 100000 credits and a Cheetah in slot 0 asks for the last goods the shop offers (the check tries
// every other operation first), or for credits no operation explains.
void CheckOneUpdate(benchmark::State& state, bool forged)
{
    const ItemDatabase shop = StartUpShop();
    UserData stored_user, update_user;
    HangarData stored_hangar, update_hangar;
    stored_user.SetLevel(1);
    stored_user.SetCredits(100000);
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        stored_hangar.EmptySlot(slot);
    stored_hangar.SetShipType(0, SHIP_CHEETAH);
    update_user.SetLevel(1);
    update_user.SetCredits(100000);
    update_hangar = stored_hangar;
    ItemDatabase client_shop = shop;
    if (!IsAccepted(TryBuyItem(&update_user, &update_hangar, &client_shop, 14)))
        state.SkipWithError("the purchase is not one the hangar allows");
    if (forged)
        update_user.SetCredits(2000000000);
    for (auto _ : state)
    {
        UserData user;
        user.SetLevel(1);
        user.SetCredits(100000);
        HangarData hangar = stored_hangar;
        ItemDatabase kept = shop;
        benchmark::DoNotOptimize(ApplyHangarUpdate(&user, &hangar, &kept, shop, 1, update_user, update_hangar));
    }
}
}

BENCHMARK_CAPTURE(CheckOneUpdate, purchase_found_last, false);
BENCHMARK_CAPTURE(CheckOneUpdate, forged_and_refused, true);
