#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 14: a vase or barrel on a wall face whose automatic object has an item pile.
class CMapObjectTypeContainer : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 17: a shelf on a wall face whose automatic object has an item pile.
class CMapObjectTypeShelf : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 32: a floor object with something on it that scripts can take away (the off bit).
class CMapObjectTypeStand : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 13: a flower or mushroom that gives one ingredient when picked.
class CMapObjectTypeFlower : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 27: placed in a map it gives scripts the items where the party stands; the main game screen's own
// instance draws grouped cells, one block picture repeated at up to four of seven positions.
class CMapObjectTypeGroup : public CMapObjectType
{
public:
    static constexpr int kPositionCount = 7;
    static constexpr int kMaxDrawn = 4;

    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode, CScriptValue* pArg1,
                       CScriptValue* pArg2, CScriptValue* pArg3, CScriptValue** ppResult,
                       int* pChanged) override;

private:
    // Layer j shows the picture at group position i with the block palette.
    void SetGroupLayer(CViewSprite* pSprite, int nLayer, int nPosition, uint16_t nPicture,
                       const CMapCell* pCell) const;
};
