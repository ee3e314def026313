#pragma once
#include "engine/world/MapObjectKinds.h"

// Kinds 7 (block) and 8 (block high): statues, columns and furniture, with an optional animation in the
// cell's block overlay. A block may light its surroundings, block movement and move the party when used.
class CMapObjectTypeBlock : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 41: a block whose pictures are animation frames, with an optional additional animation over them.
// The off bit hides it.
class CMapObjectTypeBlockAnim : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 38: a bush, drawn a little off the centre of its cell.
class CMapObjectTypeBush : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 26: a large tree.
class CMapObjectTypeTree : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 29: a pillar below a wall block.
class CMapObjectTypePillar : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 4: an animated decoration sprite on the floor.
class CMapObjectTypeFloorDecor : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 43: an invisible spot that gives off its sound 1. The main game screen chooses among these spots
// itself; the kind draws and does nothing.
class CMapObjectTypeAmbientSound : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};
