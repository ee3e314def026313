#pragma once
#include <cstdint>

class CMainGameScreen;

// The on-screen direction pad of the play screen: a press held for 200 ms opens six round buttons around
// the pen; while the pen rests on one, its key goes to the play screen on every tick.
class CVirtualDPad
{
public:
    static constexpr int kButtonCount = 6;
    static constexpr int kButtonRadius = 25;
    static constexpr uint32_t kOpenDelay = 200; // milliseconds of a press before the pad opens

    enum EState : int32_t
    {
        kIdle = 0,
        kPressed = 1, // pressed and waiting for the delay
        kOpen = 2
    };

    struct Button
    {
        int32_t m_nPictureX;
        int32_t m_nPictureY;
        int32_t m_nCentreX;
        int32_t m_nCentreY;
        int32_t m_nRadius;
    };

    explicit CVirtualDPad(CMainGameScreen* pOwner = nullptr) : m_pOwner(pOwner) {}

    // Binds the pad to its screen; it is idle afterwards.
    void Bind(CMainGameScreen* pOwner);
    // Closes the pad: idle, no button held.
    void SetIdle();

    // Lays the buttons out around (x, y), kept on the surface.
    void Place(int x, int y);
    // The button 1..6 whose circle holds (x, y) strictly inside; 0 none.
    int HitTest(int x, int y);
    // -1 when a press starts the pad, else 0 (or OnRelease's result).
    int OnPen(int x, int y, int bDown, int bMove);
    int OnRelease(int x, int y);
    // nNow: milliseconds of the steady clock.
    void OnTimer(uint32_t nNow);
    void Draw();

    // The key a button sends (1..6), 0 for none.
    static uint16_t KeyOf(int nButton);

    CMainGameScreen* m_pOwner = nullptr;
    int32_t m_nState = kIdle;
    int32_t m_bHit = 0; // a pen point hit one of the buttons
    uint32_t m_nPressTick = 0;
    int32_t m_nPressedButton = 0;
    Button m_buttons[kButtonCount] = {};
};
