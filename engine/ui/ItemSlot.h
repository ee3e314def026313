#pragma once
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPalette;
class CPicture;

// Interface picture slots of the single-item widgets.
constexpr int kEmptySlotPictureSlot = 278;
constexpr int kSlotMarkPictureSlot = 279;
constexpr int kDollBodyPictureSlot = 409;
constexpr int kDollBeltMarkSlot = 410; // 411 and 412 mark the two ring slots

// Equipment slots of the doll: 1..13; 0 and the ammunition slot 12 have no place on it.
constexpr int kDollSlotCount = 14;

// One item picture with a count and a mark: the item being worked on in the alchemy, lock picking and
// repair forms.
class CGameItemSlot : public CGameWidget
{
public:
    CGameItemSlot() = default;
    ~CGameItemSlot() override = default;

    // A null picture shows the empty slot.
    void SetItem(CPicture* pPicture, CPalette* pPalette, uint32_t nBackgroundColor, int nCount, int bMarked);
    void SetMarked(int bMarked);
    void Draw() override;

    CPicture* m_pPicture = nullptr; // not owned
    CPalette* m_pPalette = nullptr; // not owned; null for the picture's own
    int32_t m_nCellWidth = 0;       // 40 on the small device kinds, else 50
    int32_t m_nCellHeight = 0;
    int32_t m_nPictureWidth = 0;
    int32_t m_nPictureHeight = 0;
    int32_t m_nCount = 0;
    uint32_t m_nBackgroundColor = 0;
    int32_t m_bMarked = 0;
};

// The body picture with the items of the player's equipment slots at places that depend on the device
// kind; a press on an item's square selects its slot.
class CGameEquipmentDoll : public CGameWidget
{
public:
    CGameEquipmentDoll() { m_nInputMask = kWidgetInputPen; }
    ~CGameEquipmentDoll() override = default;

    // The slot places of the game's device kind; no slot selected.
    void Layout();
    // The side of an item's square on the doll for the game's device kind.
    int ItemSize() const;
    void Draw() override;
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;

    int32_t m_slotX[kDollSlotCount] = {}; // relative to the widget
    int32_t m_slotY[kDollSlotCount] = {};
    int32_t m_nSelectedSlot = 0; // read by the inventory screen after a command
};
