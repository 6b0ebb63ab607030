#pragma once

// The hangar's buttons. Each arms the hangar timer itself (or the flight loop, for Take Off).
void PreviousShipCallback();
void NextShipCallback();
void TakeOffCallback();
void ViewMissionsCallback();
void BackToHangarCallback();
void BuyItemsCallback();
void BuyNextCallback();
void BuyPreviousCallback();
void BuyBuyCallback();
void AcceptMissionCallback();
void SellShip();
void RepairHealth();
void RepairShield();
void SellPrimaryWeapon();
void SellSecondaryWeapon();
void AddToAttack();
void AddToDefence();
void AddToSpeed();

// Shows the player's credits in the hangar's text.
void ShowCredits();
