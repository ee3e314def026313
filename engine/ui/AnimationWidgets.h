#pragma once
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CInteriorPicture;
class CInteriorPicturePart;
class CPicture;

// Plays an interior picture (its base with the overlay parts in turn, each for its own delay) or cycles
// pictures at a fixed period. It paints itself on the tick at which its frame changes.
class CGameAnimation : public CGameWidget
{
public:
    CGameAnimation() { m_nInputMask = kWidgetInputTimer; }

    // The widget's rectangle must be set: a size other than the base picture's scales the drawing.
    void SetAnimation(CInteriorPicture* pInterior);
    void SetFrames(const CPicture* const* ppPictures, int nCount, int nPeriod);

    uint16_t OnTimer(uint32_t nTick) override;
    void Draw() override;

    int32_t m_bInterior = 0; // 1 plays an interior picture, 0 cycles pictures
    CInteriorPicture* m_pInterior = nullptr;
    const CPicture* m_pBase = nullptr;
    int32_t m_nFrame = 0; // part 1 .. count - 1, or picture 0 .. count - 1
    int32_t m_bScaled = 0;
    int32_t m_nBaseWidth = 0;
    int32_t m_nBaseHeight = 0;
    uint32_t m_nLastTick = 0; // GetTicks when the frame was shown
    const CPicture* const* m_ppPictures = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nPeriod = 0; // milliseconds

private:
    void TakeBaseSize(const CPicture* pPicture);
    // The base and the overlay part (none for null).
    void DrawInterior(const CInteriorPicturePart* pPart);
    void DrawFrame(const CPicture* pPicture);
};

// A base picture with one of two keyed overlays, or another picture when there is no base. A press inside
// gives the widget's id.
class CGameStateIcon : public CGameWidget
{
public:
    CGameStateIcon() { m_nInputMask = kWidgetInputPen; }

    void SetBase(const CPicture* pPicture);
    void SetOffPicture(const CPicture* pPicture) { m_pOther = pPicture; }
    void SetPictureA(const CPicture* pPicture) { m_pOverlayA = pPicture; }
    void SetPictureB(const CPicture* pPicture) { m_pOverlayB = pPicture; }
    void SelectA();
    void SelectB();
    void SelectNone();

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    const CPicture* m_pBase = nullptr;
    const CPicture* m_pOther = nullptr; // shown without a base
    int32_t m_bSelectedA = 0;
    const CPicture* m_pOverlayA = nullptr;
    int32_t m_bSelectedB = 0;
    const CPicture* m_pOverlayB = nullptr;
};

// A horizontal compass strip scrolled by the party's facing, with end caps blended over it and a keyed
// overlay strip.
class CGameCompass : public CGameWidget
{
public:
    // A scale below 1 degree per pixel counts as 1.
    void Setup(const CPicture* pStrip, const CPicture* pOverlay, const CPicture* pLeftCap,
               const CPicture* pRightCap, int nScale, int nOffset);
    // The first strip column shown for a facing in whole degrees (0 north, 90 west).
    int SourceX(int nFacing) const;
    void Draw() override;

    const CPicture* m_pStrip = nullptr;
    const CPicture* m_pOverlay = nullptr;
    const CPicture* m_pLeftCap = nullptr;
    const CPicture* m_pRightCap = nullptr;
    int32_t m_nStripWidth = 0;
    int32_t m_nStripHeight = 0;
    int32_t m_nLeftCapWidth = 0;
    int32_t m_nScale = 1; // degrees per pixel
    int32_t m_nOffset = 0;

private:
    // The strip's columns for the source x, wrapping around its ends, opaque or keyed.
    void DrawStrip(const CPicture* pStrip, int s, int nRow, int nRows, bool bKeyed);
};
