#pragma once
#include "engine/game/GameScreens.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

class CPicture;

// Layout form of the death screen and its keys.
constexpr int kDeathForm = 13;
constexpr int kDeathKeyText = 40;
constexpr int kDeathKeyContinue = 25;

// Screen 7: the player has died. Three pictures, the death text and a button that leads to the main menu.
class CDeathScreen : public CGameScreen
{
public:
    CDeathScreen() = default;
    ~CDeathScreen() override;

    void Reposition() override { Build(); }
    // Nothing while the screen is not built.
    void Draw() override;
    // The continue button leaves for the main menu with all hand-over values cleared.
    int OnCommand(uint16_t nCommand) override;
    // Loads the pictures that are not loaded, then builds and draws.
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    // Deletes the pictures.
    void Close() override;

    void Build();

    CPicture* m_apPictures[3] = {}; // owned; records 3518..3520
    CGameImage m_images[3];         // keys 562, 107, 563
    CGameLabel m_text;
    CGameButton m_continueButton;

private:
    void DeletePictures();
};
