#pragma once
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/ItemTypeTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace testing_support
{

// The pen on the game's screens as a player uses it: the form that takes the input, its controls by layout
// key or by the command they give, and taps on them.
class ScreenTaps
{
public:
    // A tap as the player gives it at a point of the game's surface: down and up of the pen.
    using PenTap = std::function<void(int x, int y)>;

    // Without a tap of its own, a tap goes to the game's pen input directly (the game without the editor).
    explicit ScreenTaps(CGame*& pGame, PenTap tap = {}) : m_pPlayedGame(pGame), m_tap(std::move(tap)) {}

    CGameScreen* Current() const { return m_pPlayedGame->m_pCurrentScreen; }
    bool IsCurrent(uint32_t nScreen) const
    {
        return Current() && Current() == m_pPlayedGame->GetScreen(nScreen);
    }
    // The current screen or the last of its modal children.
    CGameForm* TopForm() const
    {
        CGameForm* pForm = Current();
        while (pForm && pForm->m_pModal)
            pForm = pForm->m_pModal;
        return pForm;
    }

    // The first visible control of the top form that matches; null when none does.
    CGameWidget* Control(const std::function<bool(CGameWidget*)>& match) const
    {
        CGameForm* pForm = TopForm();
        for (int i = 0; pForm && i < pForm->m_controls.GetCount(); ++i)
        {
            CGameWidget* pWidget = pForm->m_controls.GetAt(i);
            if (pWidget && pWidget->IsVisible() && match(pWidget))
                return pWidget;
        }
        return nullptr;
    }
    CGameWidget* ByKey(int nKey) const
    {
        return Control([&](CGameWidget* p) { return p->m_nId == nKey; });
    }
    // The enabled button or bullet that gives the command.
    CGameWidget* ByCommand(uint32_t nCommand) const
    {
        return Control(
            [&](CGameWidget* p)
            {
                if (!p->IsEnabled())
                    return false;
                if (auto* pButton = dynamic_cast<CGameButton*>(p))
                    return pButton->m_nCommand == nCommand;
                if (auto* pBullet = dynamic_cast<CGameBulletItem*>(p))
                    return pBullet->m_nCommand == nCommand;
                return false;
            });
    }

    // The play screen's inventory command, and the inventory it opens made the current screen; false when
    // it opens none.
    bool OpenPlayInventory() const
    {
        constexpr uint16_t kInventoryCommand = 36;
        CMainGameScreen* pPlay = m_pPlayedGame->GetMainGameScreen();
        const int nSwitch = pPlay ? pPlay->OnCommand(kInventoryCommand) : 0;
        if (nSwitch != static_cast<int>(kScreenInventory))
            return false;
        m_pPlayedGame->SwitchScreen(kScreenInventory);
        return IsCurrent(kScreenInventory);
    }

    // A tap of the pen: down and up at the point, through the fixture's own tap when it gave one.
    void TapAt(int x, int y) const
    {
        if (m_tap)
            return m_tap(x, y);
        m_pPlayedGame->OnPen(x, y, 1, 0);
        m_pPlayedGame->OnPen(x, y, 0, 0);
    }
    // A tap in the middle of the widget; false when there is none.
    bool Tap(const CGameWidget* pWidget) const
    {
        if (!pWidget)
            return false;
        TapAt(pWidget->m_nX + pWidget->m_nWidth / 2, pWidget->m_nY + pWidget->m_nHeight / 2);
        return true;
    }

    // The grid of the layout key, with the middle of the cell of the item type on its first page and the
    // cell's place; null when the grid does not show it there.
    const CGameItemGrid* FindCellOf(int nGridKey, const char* pTypeId, int& x, int& y, int& nCell) const
    {
        auto* pGrid = dynamic_cast<CGameItemGrid*>(ByKey(nGridKey));
        if (!pGrid || pGrid->m_nColumns <= 0)
            return nullptr;
        for (int i = 0; i < pGrid->m_cells.GetCount() && i < pGrid->CellsPerPage(); ++i)
        {
            const CGameGridCell* pCell = pGrid->m_cells.GetAt(i);
            if (!pCell->m_pType || pCell->m_pType->GetId().GetName() != std::string(pTypeId))
                continue;
            const int nColumn = i % pGrid->m_nColumns;
            const int nRow = i / pGrid->m_nColumns;
            x = pGrid->m_nCellOriginX + nColumn * (pGrid->m_nCellWidth + pGrid->m_nFrameWidth) +
                pGrid->m_nCellWidth / 2;
            y = pGrid->m_nCellOriginY + nRow * (pGrid->m_nCellHeight + pGrid->m_nFrameHeight) +
                pGrid->m_nCellHeight / 2;
            nCell = i;
            return pGrid;
        }
        return nullptr;
    }
    // Taps the cell of the item type on the first page of the grid of the layout key; false when the grid
    // does not show it there or the tap did not select it.
    bool TapCellOf(int nGridKey, const char* pTypeId) const
    {
        int x = 0;
        int y = 0;
        int nCell = -1;
        const CGameItemGrid* pGrid = FindCellOf(nGridKey, pTypeId, x, y, nCell);
        if (!pGrid)
            return false;
        TapAt(x, y);
        return pGrid->m_nSelected == nCell;
    }

private:
    CGame*& m_pPlayedGame; // the fixture's game, set in its SetUp
    PenTap m_tap;
};

} // namespace testing_support
