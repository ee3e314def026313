#include "engine/screens/player/InventoryScreen.h"

void CInventoryScreen::BuildQuestsPage() {}

void CInventoryScreen::BuildSpellsPage() {}

int CInventoryScreen::OnQuestsCommand(uint16_t)
{
    return 0;
}

int CInventoryScreen::OnSpellsCommand(uint16_t)
{
    return 0;
}

void CInventoryScreen::KeepSpellsSelection() {}
