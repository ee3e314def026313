#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

// Screen ids. A screen handler returns 0 to stay, a screen id to switch to it, or kScreenBack to go back to
// the screen suspended below it. Id 13 is not assigned.
constexpr uint32_t kScreenStay = 0;
constexpr uint32_t kScreenMainGame = 1;
constexpr uint32_t kScreenConversation = 2;
constexpr uint32_t kScreenNpcServices = 3;
constexpr uint32_t kScreenInventory = 4;
constexpr uint32_t kScreenShop = 5;
constexpr uint32_t kScreenIntro = 6;
constexpr uint32_t kScreenDeath = 7;
constexpr uint32_t kScreenLoadSave = 8;
constexpr uint32_t kScreenMainMenu = 9;
constexpr uint32_t kScreenNewPlayer = 10;
constexpr uint32_t kScreenScene = 11;
constexpr uint32_t kScreenCardGame = 12;
constexpr uint32_t kScreenSettings = 14;
constexpr uint32_t kScreenWorlds = 15;
constexpr uint32_t kScreenBack = 99;
// Places of the screen table: one per id 1..15, index 0 unused.
constexpr int kScreenSlotCount = 16;

// A full-display form that the game switches to by id. The game keeps one of each, drives the current one
// with ticks and input, and switches to the screen id that a handler returns.
class CGameScreen : public CGameForm
{
public:
    CGameScreen() = default;
    ~CGameScreen() override = default;

    // A screen keeps its origin.
    void Reposition() override {}
    // Closes the forms of the screen's last use, resets the form and stores the hand-over values of the
    // screen that switched here. Concrete screens call it first and then build their widgets; the control
    // list must be empty.
    virtual void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4);
    // Clears the keep-suspended flag, closes the screen's forms (CloseForm) and empties the control list.
    virtual void Close();
    // Back from the screen stack: repaints the whole screen and restarts its input tick.
    virtual void Resume();
    virtual void Reserved() {}

    int32_t m_nScreenValue = 0; // the concrete screen's own; cleared by Open
    int32_t m_nScreenPhase = 0; // the concrete screen's animation or phase state
    // Hand-over values: a screen fills its own before it returns the next screen's id; the next screen's
    // Open receives them. Their meaning is agreed between each pair of screens.
    int32_t m_nHandOver1 = 0;
    void* m_pHandOver2 = nullptr;
    void* m_pHandOver3 = nullptr;
    int32_t m_nHandOver4 = 0;
    // Set before returning a screen id to stay alive on the screen stack instead of being closed.
    int32_t m_bKeepSuspended = 0;
};
