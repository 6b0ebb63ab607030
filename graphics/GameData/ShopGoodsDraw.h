#pragma once

// Draws the goods of code `type` the shop shows, turned by `angle` degrees about (0, 1, 1), at their spot on the
// 1024 x 768 shop screen: a ship or a big weapon as its model, a flare or lightbeams as a glow. Nothing for no
// goods (0), a code without a picture, or a model not loaded.
void DrawShopGoods(char type, float angle);
