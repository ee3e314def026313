#include "engine/screens/player/InventoryScreen.h"

void CInventoryScreen::OpenAlchemy(CItem*) {}

void CInventoryScreen::OpenRepair(CItem*) {}

int CInventoryScreen::OnAlchemyClosed(uint16_t)
{
    return 0;
}

int CInventoryScreen::OnRepairClosed(uint16_t)
{
    return 0;
}
