#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 11: a door in a city wall that leads into a conversation with the NPC type its object's target
// names.
class CMapObjectTypeCityDoor : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    void BuildWallSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide, CViewWallSprites* pWall,
                              uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 10: a window in a city wall whose night frames glow (the off bit darkens it).
class CMapObjectTypeCityWindow : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    void BuildWallSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide, CViewWallSprites* pWall,
                              uint16_t* pLight) override;
    void UpdateWallAnimation(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                             uint16_t* pLight) override;
    void UpdateWallAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide, CViewWallSprites* pWall,
                                 uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;

private:
    // One night frame chosen at random; the light of a lit window is raised by nLift first.
    void UpdateNight(CMapObject* pObject, const CPalette* pFacePalette, int nSide, CViewWallSprites* pWall,
                     uint16_t* pLight, uint16_t nLift);
};

// Kind 12: a peaceful person standing at a wall, who can be talked to.
class CMapObjectTypeWallNpc : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};

// Kind 18: a sign on a wall face, or drawn over a wall as its line.
class CMapObjectTypeSign : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
};

// Kind 19: a sign on the ground that shows its object's target as a text when used.
class CMapObjectTypeTable : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;
};
