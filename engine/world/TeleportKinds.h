#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 25: a teleport base on the floor with a rising animation (the cell's block overlay) above it.
// Stepping on it sends the party to the object's target; the off bit makes it inactive.
class CMapObjectTypeTeleport : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;

    // The slot of the base picture shown at animation step nCounter: 0 when off or without frames,
    // otherwise the frames run up and down (1, 2, 3, 2, ... for three frames).
    int BaseFrameSlot(const CMapObject* pObject, uint32_t nCounter) const;
};

// Kind 15: a hole in the floor, with or without a ladder (the off bit: no ladder), or in the ceiling.
class CMapObjectTypeHole : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 33: a stair up or down (bit 0 of the state word), drawn like a door, with an optional torch.
class CMapObjectTypeStair : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;

private:
    // The torch layers and their light; nothing without a torch or by day on a surface map.
    void BuildTorch(CViewSprite* pSprite, uint16_t* pLight) const;
};

// Kind 24: a bridge across a corridor, drawn only at the high level.
class CMapObjectTypeFootbridge : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, CViewSprite* pSprite,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;
};

// Kind 39: an invisible spot that targets can name.
class CMapObjectTypePosition : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};
