#pragma once
#include "engine/world/MapObjectKinds.h"

// Kinds 20 (door) and 22 (door high): a dungeon door in a block cell with an optional torch, a lock, a
// trap and an opener. Its automatic object carries the state: flags closed, opening, closing and flash,
// lock and trap levels in the state word, the key's item type id in the target.
class CMapObjectTypeDoor : public CMapObjectType
{
public:
    int BlocksMovement(CMapObject* pObject) override;
    void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight) override;
    void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                         uint16_t* pLight) override;
    const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell) override;
    // One 50 ms step of opening, closing or flashing.
    void AnimateDoor(CMapObject* pObject, int x, int y, CMapCell* pCell, CViewSprite* pSprite,
                     uint16_t* pLight) override;
    int ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode, CScriptValue* pArg1,
                       CScriptValue* pArg2, CScriptValue* pArg3, CScriptValue** ppResult,
                       int* pChanged) override;
    int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                int* pChanged) override;

    // Starts opening (or turns a closing door round) and plays sound 1 at the volume for (x, y).
    void Open(CMapObject* pObject, int x, int y);
    // Starts closing (or turns an opening door round) and plays sound 2 at the volume for (x, y).
    void Close(CMapObject* pObject, int x, int y);
    // The player uses the door: keys, lever, lock and trap messages and the door dialog.
    void OnUse(CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y);
    // The running spell may disarm the trap or open the lock.
    void OnSpell(CMapArea* pArea, CMapObject* pObject);

private:
    void StartClosing(CMapObject* pObject, int nVolume);
    bool HasTorch(CMapObjectType** ppTorch) const;
    void BuildFront(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight);
    void BuildDoorway(CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight);
    void SetFrontTorch(CMapObjectType* pTorch, CViewSprite* pSprite) const;
    void SetDoorwayTorch(CMapObjectType* pTorch, CViewSprite* pSprite) const;
    void DrawOpener(CMapCell* pCell, CViewSprite* pSprite, bool bPulled) const;
    uint16_t SideTag() const;
};
