#pragma once
#include "engine/game/Game.h"
#include "engine/ui/FrameHelpers.h"
#include "tests/support/CataloguePictures.h"

#include <string>

// Frame and button-bar pictures (the standard bar and the text buttons' bar) in the game's interface slots,
// so that message boxes lay out and draw; the slots are emptied again at the end, since the pictures belong
// to the catalogue.
class MessageBoxSlots
{
public:
    explicit MessageBoxSlots(CGame& game) : m_game(game)
    {
        for (int i = 0; i < kFramePieceCount; ++i)
            m_game.m_apUiPictures[kUiSlotDialogFrame + i] = Picture("frame", i, 10, 10);
        for (int nFirst : {kUiSlotButtonBar, kUiSlotTextButtonBar})
            for (int i = 0; i < 2 * kBarPieceCount; ++i)
                m_game.m_apUiPictures[nFirst + i] = Picture("bar", nFirst + i, 4, 10);
    }
    ~MessageBoxSlots()
    {
        for (CPicture*& pSlot : m_game.m_apUiPictures)
            pSlot = nullptr;
    }
    MessageBoxSlots(const MessageBoxSlots&) = delete;
    MessageBoxSlots& operator=(const MessageBoxSlots&) = delete;

private:
    CPicture* Picture(const char* pName, int n, uint16_t w, uint16_t h)
    {
        const std::string id = std::string(pName) + std::to_string(n);
        return testing_support::AddCataloguePicture(m_game, id.c_str(), w, h, 0x0F0F);
    }

    CGame& m_game;
};
