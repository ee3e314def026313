#include "engine/screens/player/InventoryScreen.h"

void CInventoryScreen::BuildStatusPage() {}

int CInventoryScreen::OnStatusCommand(uint16_t)
{
    return 0;
}

int CInventoryScreen::OnFaceSelectionResult(uint16_t)
{
    return 0;
}

int CInventoryScreen::OnNameResult(uint16_t)
{
    return 0;
}

void CInventoryScreen::OpenNameKeyboard() {}

void CInventoryScreen::OpenFaceSelection() {}

void CInventoryScreen::ResetRaiseTrackers() {}
