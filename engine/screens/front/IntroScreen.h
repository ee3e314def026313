#pragma once
#include "engine/game/GameScreens.h"

#include <cstdint>

class CPicture;

// Layout form of the intro and its item keys: the drawing origin and the second picture's place.
constexpr int kLayoutFormIntro = 2;
constexpr int kIntroKeyOrigin = 8;
constexpr int kIntroKeySecond = 9;
constexpr int kIntroStrokeCount = 14;
constexpr int kIntroMaxPoints = 100;
constexpr int kIntroSparkCount = 4;
constexpr uint32_t kIntroStepTime = 100; // milliseconds per stroke step
constexpr uint32_t kIntroHoldTime = 2000;

struct CIntroPoint
{
    int16_t x;
    int16_t y;
};

// Screen 6: draws the logo stroke by stroke on black, holds it with a second picture, then goes on to the
// main menu. A tap or a key goes there at once.
class CIntroScreen : public CGameScreen
{
public:
    enum State
    {
        kDrawing = 0,
        kStrokesDone = 1,
        kHolding = 2,
    };

    CIntroScreen() = default;
    ~CIntroScreen() override;

    void Reposition() override { ReadLayout(); }
    // The base's Attach, then the built-in drawing's strokes.
    void Attach(CGame* pGame) override;
    void Draw() override {}
    int OnCommand(uint16_t) override { return 0; }
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;
    int OnTimer(uint32_t nTick) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;

    // Copies each list up to its point whose x is 0 (at most kIntroMaxPoints points) and the start delays;
    // on the small-screen device kinds every coordinate v becomes v * 2 / 3 - 1. Progress stays.
    void BuildStrokes(const CIntroPoint* const* ppLists, const int16_t* pDelays);

    int16_t m_strokeCounts[kIntroStrokeCount] = {};
    CIntroPoint m_strokePoints[kIntroStrokeCount][kIntroMaxPoints] = {};
    int16_t m_strokeProgress[kIntroStrokeCount] = {}; // points drawn so far
    int16_t m_strokeDelays[kIntroStrokeCount] = {};   // steps to wait before the stroke starts
    CPicture* m_pLogo = nullptr;                      // owned from Open to Close, like the others
    CPicture* m_pStrokeSource = nullptr;
    CPicture* m_pSecond = nullptr;
    CPicture* m_apSparks[kIntroSparkCount] = {};
    uint32_t m_nLastStepTime = 0; // also the start of the hold
    int32_t m_nOriginX = 0;
    int32_t m_nOriginY = 0;
    int32_t m_nOriginWidth = 0;
    int32_t m_nSecondX = 0;
    int32_t m_nSecondY = 0;
    int32_t m_nState = kDrawing;

protected:
    // Milliseconds of the tick count.
    virtual uint32_t Now() const;

private:
    void ReadLayout();
    void ReleasePictures();
    void DrawBlock(int nStroke, int nPoint);
    void DrawSpark(int nStroke, int nPoint);
    void DrawFinished();
    // One step of every stroke; true when a stroke advanced.
    bool Step();
    int GoToMainMenu();
};
