#pragma once
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support
{

// The command a widget sends when tapped: a button's or a bullet item's command, else its layout key.
inline uint32_t CommandOf(const CGameWidget& widget)
{
    if (const auto* pButton = dynamic_cast<const CGameButton*>(&widget))
        return pButton->m_nCommand;
    if (const auto* pText = dynamic_cast<const CGameTextButton*>(&widget))
        return pText->m_nCommand;
    if (const auto* pBullet = dynamic_cast<const CGameBulletItem*>(&widget))
        return pBullet->m_nCommand;
    return widget.m_nId;
}

// The visible, enabled widget of the form that sends the command, the one on top first; null when none
// does.
inline CGameWidget* FindCommand(const CGameForm* pForm, uint32_t nCommand)
{
    for (int i = pForm ? pForm->m_controls.GetCount() - 1 : -1; i >= 0; --i)
    {
        CGameWidget* pWidget = pForm->m_controls.GetAt(i);
        if (pWidget->IsVisible() && pWidget->IsEnabled() && CommandOf(*pWidget) == nCommand)
            return pWidget;
    }
    return nullptr;
}

// The form that takes the input of a screen: the screen or the last of its modal children.
inline CGameForm* TopFormOf(CGameForm* pForm)
{
    while (pForm && pForm->m_pModal)
        pForm = pForm->m_pModal;
    return pForm;
}

// The surface's pixels as the player sees them now, top row first.
inline std::vector<uint16_t> ShownPixels(const CGame& game)
{
    const uint16_t* pPixels = game.m_pSurface->GetBackBuffer();
    return {pPixels, pPixels + kSurfaceWidth * kSurfaceHeight};
}

// A rectangle of the surface.
struct SurfaceArea
{
    int x = 0;
    int y = 0;
    int w = kSurfaceWidth;
    int h = kSurfaceHeight;
};

// The number of pixels of the area that differ between two pictures of the surface.
inline int CountChangedPixels(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after,
                              const SurfaceArea& area)
{
    int nChanged = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, kSurfaceHeight); ++y)
    {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, kSurfaceWidth); ++x)
        {
            const auto i = static_cast<size_t>(y * kSurfaceWidth + x);
            nChanged += before[i] != after[i];
        }
    }
    return nChanged;
}

// What the screen shows is what the current screen draws afresh, with the forms it shows: nothing of a form
// that closed stays drawn.
inline void ExpectNothingStale(CGame& game, const std::string& where)
{
    const std::vector<uint16_t> shown = ShownPixels(game);
    game.m_pCurrentScreen->Invalidate();
    game.m_pCurrentScreen->Draw();
    EXPECT_EQ(CountChangedPixels(shown, ShownPixels(game), SurfaceArea{}), 0)
        << where << ": pixels that a fresh drawing does not show";
}

} // namespace testing_support
