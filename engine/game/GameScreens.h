#pragma once
#include <cstdint>

class CGame;
class CGameFont;
class CPdbFile;
class CSurface;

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

// A full-display screen of the game. The game keeps one of each by id, drives the current one with ticks
// and input, and switches to the screen id that a handler returns.
class CGameScreen
{
public:
    CGameScreen() = default;
    virtual ~CGameScreen() = default;
    CGameScreen(const CGameScreen&) = delete;
    CGameScreen& operator=(const CGameScreen&) = delete;

    // Stores the game and takes its surface, font and interface database.
    virtual void Attach(CGame* pGame);
    virtual void Draw() {}
    // Each returns the next screen id (kScreenStay to stay).
    virtual int OnKey(uint16_t) { return kScreenStay; }
    virtual int OnPen(int, int, int, int) { return kScreenStay; }
    virtual int OnTimer(uint32_t) { return kScreenStay; }
    // Stores the hand-over values of the screen that switched here and the opening tick.
    virtual void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4);
    // Clears the keep-suspended flag.
    virtual void Close();
    // Back from the screen stack: draws the screen again and restarts its input tick.
    virtual void Resume();

    CGame* m_pGame = nullptr;
    CSurface* m_pSurface = nullptr;
    CGameFont* m_pFont = nullptr;
    CPdbFile* m_pDataDb = nullptr;
    // Hand-over values: a screen fills its own before it returns the next screen's id; the next screen's
    // Open receives them. Their meaning is agreed between each pair of screens.
    int32_t m_nHandOver1 = 0;
    void* m_pHandOver2 = nullptr;
    void* m_pHandOver3 = nullptr;
    int32_t m_nHandOver4 = 0;
    // Set before returning a screen id to stay alive on the screen stack instead of being closed.
    int32_t m_bKeepSuspended = 0;
    uint32_t m_nOpenTick = 0;  // the game's tick counter at Open
    uint32_t m_nInputTick = 0; // the game's tick counter when input was last taken up again
};
