#pragma once
#include "engine/world/MapObjectKinds.h"

// Kind 1: a floor, ceiling or road texture, which can also stand as a block.
class CMapObjectTypeTexture : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void BuildSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, CViewSprite* pSprite,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;
};

// Kind 5: a wall block, with its faces and lines as separate types in the cell.
class CMapObjectTypeWall : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    // A high cell without an upper floor takes the current map's floor type and keeps it.
    void BuildSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, CViewSprite* pSprite,
                          uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;
};

// Kind 6: a decoration line drawn over a wall face.
class CMapObjectTypeWallLine : public CMapObjectType
{
public:
    void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                          uint16_t* pLight) override;
    void BuildWallSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide, CViewWallSprites* pWall,
                              uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell) override;
};

// Kind 9: an object hung on a wall face, possibly animated, lit and usable: its target is a text to show,
// or where it moves the party.
class CMapObjectTypeWallDecor : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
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
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;

private:
    void SetPictures(int nSide, uint16_t nFirst, uint16_t nSecond, const CPalette* pPalette,
                     CViewWallSprites* pWall) const;
    void Animate(CMapObject* pObject, const CPalette* pPalette, int nSide, CViewWallSprites* pWall,
                 uint16_t* pLight) const;
};

// Kind 40: an object standing on the floor against a wall face, possibly animated and lit; it moves the
// party by its target when used.
class CMapObjectTypeWallFloorDecor : public CMapObjectType
{
public:
    void InitAutoObject(CMapObject* pObject) override;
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
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;

private:
    void Animate(CMapObject* pObject, const CPalette* pPalette, int nSide, CViewWallSprites* pWall,
                 uint16_t* pLight) const;
};
