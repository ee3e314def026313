#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 42: a trap on the floor that hurts the player who steps on it and plays a spike animation. The
// state word holds the damage in tens (bits 8-11) and the animation phase (bits 12-15).
class CMapObjectTypeTrap : public CMapObjectType
{
public:
    static constexpr int kDamageShift = 8;
    static constexpr int kPhaseShift = 12;
    static constexpr int kLastPhase = 6;

    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 35: a web that blocks the cell until the player hits it.
class CMapObjectTypeWeb : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 37: an animated barrier that blocks the cell until a script switches it off.
class CMapObjectTypeWallOfForce : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};
