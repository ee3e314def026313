#include "engine/screens/player/InventoryScreen.h"

void CInventoryScreen::UseItem() {}

void CInventoryScreen::EquipItem() {}

void CInventoryScreen::UpdateActionButton()
{
    if (m_action.IsVisible())
        m_action.Hide();
}

void CInventoryScreen::OpenBookReader(CItemType*) {}

int CInventoryScreen::OnBookClosed(uint16_t)
{
    return 0;
}

int CInventoryScreen::OnHandAnswer(uint16_t)
{
    return 0;
}
