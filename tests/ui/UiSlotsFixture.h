#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/support/CataloguePictures.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

// A game whose interface picture slots a test fills with catalogue pictures. The slots are emptied before
// the game goes: the game owns its slot pictures, and these belong to the catalogue.
class UiSlotsFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        DebugHaltReset();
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

} // namespace testing_support
