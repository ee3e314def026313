#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 16: a lever, handle or button on a wall face. The off bit of its automatic object is its state.
class CMapObjectTypeLever : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 28: a switch hidden in a wall face.
class CMapObjectTypeSecretSwitch : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 31: a plate on the floor, on while the party or enough weight stands on it.
class CMapObjectTypeFloorSwitch : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};
