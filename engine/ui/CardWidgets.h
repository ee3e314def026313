#pragma once
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPicture;

// Kind flags of a card that take the second front frame.
constexpr uint32_t kCardSecondFrameFlags = 0x01 | 0x10;
constexpr int kCardKindCount = 3; // kinds with a back picture each

// A card of the card game as the card widgets read it; the card game's cards provide it.
class CCardInfo
{
public:
    virtual ~CCardInfo() = default;
    // Chooses the back picture (0 .. kCardKindCount - 1).
    virtual int32_t GetKind() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual const CPicture* GetPicture() const = 0;
};

// The card game screen's pictures that cards are shown in: two front frames and a back per card kind.
struct CCardPictures
{
    const CPicture* m_pFrontFrames[2] = {};
    const CPicture* m_pBacks[kCardKindCount] = {};
};

// One playing card, face up in its front frame or face down, that can be raised. A press inside gives the
// widget's id.
class CGameCard : public CGameWidget
{
public:
    CGameCard() { m_nInputMask = kWidgetInputPen; }

    // The card game's pictures; SetCard reads them.
    void SetPictures(const CCardPictures* pPictures) { m_pPictures = pPictures; }
    // No card clears the pictures and makes the present position the resting one.
    void SetCard(const CCardInfo* pCard, int bFaceUp);
    void SetRaiseOffset(int nPixels) { m_nRaiseOffset = nPixels; }
    // Moves the card up by the raise offset from its resting place, or back; does not invalidate.
    void SetRaised(int bRaised);

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    const CPicture* m_pFrame = nullptr;
    const CPicture* m_pCardPicture = nullptr;
    const CCardInfo* m_pCard = nullptr;
    int32_t m_bFaceUp = 0;
    int32_t m_nRestX = 0;
    int32_t m_nRestY = 0;
    int32_t m_nRaiseOffset = 0;
    int32_t m_bRaised = 0;
    const CCardPictures* m_pPictures = nullptr;
};

// A pile of cards drawn as stacked copies of its top card's frame, or an empty place.
class CGameCardPile : public CGameWidget
{
public:
    CGameCardPile() { m_nInputMask = kWidgetInputPen; }

    // A pile of one card drawn as the picture.
    void SetCard(const CPicture* pPicture);
    // A pile of one card looking like the card widget.
    void CopyCard(const CGameCard& card);
    void SetEmptyPicture(const CPicture* pPicture) { m_pEmpty = pPicture; }
    void SetCount(int nCount);
    // Removing from an empty pile is a consistency failure and leaves it as it is.
    void RemoveOne();
    int GetCount() const { return m_nCount; }
    // The copies drawn for a pile of more or fewer than one card.
    int CopyCount() const;

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    const CCardInfo* m_pCard = nullptr;
    const CPicture* m_pFrame = nullptr;
    const CPicture* m_pCardPicture = nullptr;
    const CPicture* m_pEmpty = nullptr;
    int32_t m_nCount = 0;
};
