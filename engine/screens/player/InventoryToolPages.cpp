#include "engine/screens/player/InventoryScreen.h"

#include "engine/game/EditorHost.h"

namespace
{

// The command with which the alchemy and repair forms close.
constexpr uint16_t kToolFormClosed = 26;

// Back to the items page with the grid and the pack's figures read again, since the form may have changed
// the backpack.
int CloseToolForm(CInventoryScreen& screen, uint16_t nCommand)
{
    if (nCommand != kToolFormClosed)
        return 0;
    screen.m_nPage = kInventoryPageItems;
    screen.EndModal();
    screen.RefillGrid(1);
    screen.UpdateGoldLabel();
    RefreshTestPlayerField(ETestPlayerField::List);
    screen.Invalidate();
    return 0;
}

} // namespace

void CInventoryScreen::OpenAlchemy(CItem* pTool)
{
    m_nPage = kInventoryPageAlchemy;
    m_alchemyForm.Attach(m_pGame);
    m_alchemyForm.Setup(pTool);
    ShowModal(&m_alchemyForm);
}

void CInventoryScreen::OpenRepair(CItem* pHammer)
{
    m_nPage = kInventoryPageRepair;
    m_repairForm.Attach(m_pGame);
    m_repairForm.Setup(pHammer);
    ShowModal(&m_repairForm);
}

int CInventoryScreen::OnAlchemyClosed(uint16_t nCommand)
{
    return CloseToolForm(*this, nCommand);
}

int CInventoryScreen::OnRepairClosed(uint16_t nCommand)
{
    return CloseToolForm(*this, nCommand);
}
