#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/FontFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{

// A game whose interface picture slots a test fills with catalogue pictures. The slots are emptied before
// the game goes: the game owns its slot pictures, and these belong to the catalogue.
class UiSlotsFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        for (CPicture*& pSlot : m_game.m_apUiPictures)
            pSlot = nullptr;
    }

    // A catalogue picture "<name><n>" of one colour.
    CPicture* Picture(const char* pName, int n, uint16_t w, uint16_t h, uint16_t nColour)
    {
        const std::string id = std::string(pName) + std::to_string(n);
        return AddCataloguePicture(m_game, id.c_str(), w, h, nColour);
    }

    CGame m_game;
};

// A parent that records the commands it gets and answers each with 100 + the command.
class RecordingParent : public CGameForm
{
public:
    int OnCommand(uint16_t nCommand) override
    {
        m_commands.push_back(nCommand);
        return 100 + nCommand;
    }
    std::vector<int> m_commands;
};

// A game with a form of type TForm to attach the widgets under test to.
template <class TForm = CGameForm> class UiFormFixture : public UiSlotsFixture
{
protected:
    // Starts the game (over solid font strips with bSolidFont), attaches the form and clears the surface.
    void StartGame(uint16_t nClear, bool bSolidFont = false)
    {
        if (bSolidFont)
        {
            ASSERT_TRUE(WriteInterfaceDatabase(SolidFontStrips(1)));
        }
        m_game.Init(0);
        m_form.Attach(&m_game);
        m_game.m_pSurface->Clear(nClear);
    }
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }
    // Attaches the widget to the form at the rectangle, with id 77.
    template <class T> void Place(T& widget, int x, int y, int w, int h)
    {
        widget.Attach(&m_form);
        widget.SetRect(x, y, w, h);
        widget.m_nId = 77;
    }

    TForm m_form;
};

} // namespace testing_support
