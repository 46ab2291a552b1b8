#pragma once
// Registers the markup factories of the game's custom controls (idempotent).

namespace OmbrelUI {
void RegisterCustomControls();
}
