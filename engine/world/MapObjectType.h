#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/ValueArray.h"
#include "engine/imaging/VqImage.h"
#include "engine/world/PictureList.h"

#include <cstdint>

class CGame;
class CGameString;
class CItemType;
class CMapArea;
class CMapCell;
class CMapCellHigh;
class CMapObject;
class CMapObjectTypes;
class CPalette;
class CReferenceVisitor;
class CScriptValue;
class CSerializer;
class CViewSprite;
class CViewWallSprites;

// Kind bytes of map object types (1..43).
enum : uint8_t
{
    kKindTexture = 1,
    kKindTextureMask = 2,
    kKindTextureAnim = 3,
    kKindFloorDecor = 4,
    kKindWall = 5,
    kKindWallLine = 6,
    kKindBlock = 7,
    kKindBlockHigh = 8,
    kKindWallDecor = 9,
    kKindCityWindow = 10,
    kKindCityDoor = 11,
    kKindWallNpc = 12,
    kKindFlower = 13,
    kKindContainer = 14,
    kKindHole = 15,
    kKindLever = 16,
    kKindShelf = 17,
    kKindSign = 18,
    kKindTable = 19,
    kKindDoor = 20,
    kKindDoorInner = 21,
    kKindDoorHigh = 22,
    kKindDoorHighInner = 23,
    kKindFootbridge = 24,
    kKindTeleport = 25,
    kKindTree = 26,
    kKindGroup = 27,
    kKindSecretSwitch = 28,
    kKindPillar = 29,
    kKindAnimation = 30,
    kKindFloorSwitch = 31,
    kKindStand = 32,
    kKindStair = 33,
    kKindDoorOpener = 34,
    kKindWeb = 35,
    kKindTeleportAnim = 36,
    kKindWallOfForce = 37,
    kKindBush = 38,
    kKindPosition = 39,
    kKindWallFloorDecor = 40,
    kKindBlockAnim = 41,
    kKindTrap = 42,
    kKindAmbientSound = 43,
};
constexpr int kMapObjectKindFirst = 1;
constexpr int kMapObjectKindLast = 43;

// Type flags. The low six bits are the kind's class bits; the editor sets the others.
constexpr uint16_t kTypeFlagBlock = 0x0001;
constexpr uint16_t kTypeFlagWall = 0x0002;
constexpr uint16_t kTypeFlagDoor = 0x0004;
constexpr uint16_t kTypeFlagFloor = 0x0008;
constexpr uint16_t kTypeFlagInnerDoor = 0x0010;
constexpr uint16_t kTypeFlagTeleportAnim = 0x0020;
constexpr uint16_t kTypeFlagBlocksMovement = 0x0040;
constexpr uint16_t kTypeFlagCanBeGrouped = 0x0080;
constexpr uint16_t kTypeFlagPosFloor = 0x0200;
constexpr uint16_t kTypeFlagPosMiddle = 0x0400;
constexpr uint16_t kTypeFlagPosCeiling = 0x0800;
constexpr uint16_t kTypeFlagSideView = 0x1000;
constexpr uint16_t kTypeFlagLightSource = 0x2000;
constexpr uint16_t kTypeFlagMovesPlayer = 0x4000;
constexpr uint16_t kTypeFlagZoom = 0x8000; // kinds 7 and 8; "Allow the player to step on water" for kind 4

// Format versions at which fields of the type record appear (each is read when the version is above).
constexpr int kVersionTypeSecondId = 7;
constexpr int kVersionTypeSound1 = 9;
constexpr int kVersionTypeFlags = 10;
constexpr int kVersionTypeMoveMode = 58;
constexpr int kVersionTypeSound2 = 105;
constexpr int kVersionTypeSound3 = 107;

// One picture slot of a type: a picture id, or null for an empty slot.
class CPictureName
{
public:
    CPictureName() = default;
    ~CPictureName();
    CPictureName(const CPictureName&) = delete;
    CPictureName& operator=(const CPictureName&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);

    char* m_pName = nullptr; // malloc text
};

// A map object type: one sort of map furniture (a floor texture, a wall, a door, a lever, a tree ...). Its
// kind byte chooses the class; the kind classes override the virtual operations, whose base behaviour is
// given here.
class CMapObjectType : public CPictureList
{
public:
    static constexpr int kValueCount = 6;
    static constexpr int kSoundCount = 3;

    CMapObjectType();
    ~CMapObjectType() override;

    // Stores the game and the game's type collection.
    void Attach(CGame* pGame);

    // Pictures.
    int GetPictureSlotCount() const { return m_pictureSlots.GetCount(); }
    int CountPictures() const;
    // The first slot whose id is set, or null.
    CPictureName* GetFirstPicture() const;
    CPictureName* GetPictureSlot(int nIndex) const;
    const char* GetPictureName(int nIndex) const;
    // A null id does nothing; otherwise slot i, when it exists, gets a copy of the id.
    void SetPictureName(int nIndex, const char* pId);
    void ClearPictureName(int nIndex);
    // Appends the slot, which the type then owns; null does nothing.
    void AddPictureSlot(CPictureName* pSlot);
    void DeleteAllPictureSlots();
    // The catalogue index of the picture of slot i, 0 for an empty, missing or unresolved slot.
    uint16_t GetPictureIndex(int nIndex) const;
    int GetPictureKilobytes(CGame* pGame) const;
    // For kind 12 the id of slot 1 (the default face of an NPC at a wall), otherwise null.
    const char* GetNpcFace() const;
    bool NeedsAutoObject() const;
    // The pictures stay in the catalogue: both do nothing.
    void LoadPictures() {}
    void UnloadPictures() {}
    void LoadSounds();

    // Helpers of several kinds.
    CItemType* FindIngredientItem(CPalette* pPalette) const;
    static void SplitTarget(const char* pTarget, CGameString& left, CGameString& right);
    static void JoinTarget(const char* pLeft, const char* pRight, CGameString& result);
    // Rotates a point in 1/32 of a cell edge by the side (0..3).
    static void RotateWallPoint(int nSide, int& x, int& y);
    uint16_t PackWallPosition(int nSide, uint16_t nPicture, uint16_t nPicture2, int x, int y) const;
    uint16_t PackWallPlacement(int nSide, uint16_t nPicture, int x, int nHeight) const;
    void AddPileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId, int nAmount) const;
    void RemovePileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId, int nAmount) const;
    int CountPileItems(CMapArea* pArea, CMapObject* pObject, const char* pItemTypeId) const;

    // Picture slots, animation, second type (a flower's: a base item type) and sounds.
    void VisitDependencies(CReferenceVisitor* pPackage);

    // The type record. Writing begins with the kind byte; reading starts after it (the reader of the
    // types record reads it to choose the class).
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);

    // Kind operations. The light word is the view cell's; the object is the cell's automatic object or
    // null; the high operations get the high cell.
    virtual void InitAutoObject(CMapObject* pObject);
    virtual int BlocksMovement(CMapObject* pObject);
    virtual void BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t* pLight);
    virtual void BuildSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, CViewSprite* pSprite,
                                  uint16_t* pLight);
    virtual void BuildWallSprites(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                                  uint16_t* pLight);
    virtual void BuildWallSpritesHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide,
                                      CViewWallSprites* pWall, uint16_t* pLight);
    virtual void UpdateAnimation(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite,
                                 uint16_t* pLight);
    virtual void UpdateAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell, CViewSprite* pSprite,
                                     uint16_t* pLight);
    virtual void UpdateWallAnimation(CMapObject* pObject, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                                     uint16_t* pLight);
    virtual void UpdateWallAnimationHigh(CMapObject* pObject, CMapCellHigh* pCell, int nSide,
                                         CViewWallSprites* pWall, uint16_t* pLight);
    virtual const char* GetAmbientSound(CMapObject* pObject, CMapCell* pCell);
    virtual const char* GetAmbientSoundHigh(CMapObject* pObject, CMapCellHigh* pCell);
    virtual void AnimateDoor(CMapObject* pObject, int x, int y, CMapCell* pCell, CViewSprite* pSprite,
                             uint16_t* pLight);
    // One object command of the script language. *ppResult (null on entry) receives a new value that the
    // caller owns for the query commands; *pChanged is set to 1 when the object's look changed. Returns 0.
    virtual int ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode,
                               CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                               CScriptValue** ppResult, int* pChanged);
    // One event bit (1 stepon ... 512 arrive); returns 0.
    virtual int OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x, int y,
                        int* pChanged);

    CGame* m_pGame = nullptr;
    CMapObjectTypes* m_pTypes = nullptr;
    CShortArray m_pictureIndexes{4};            // catalogue index per slot; rebuilt by ResolvePictures
    CGameArray<CPictureName> m_pictureSlots{4}; // picture id per slot; count and meaning by kind
    char* m_pName = nullptr;                    // display name in the editor's type lists
    uint32_t m_nCatalogueFlags = 0;             // the kind's catalogue flags
    imaging::Rgb32Pixel m_MapColour;            // overview colour of the first picture (kinds 1, 3, 5)
    uint16_t m_nTypeFlags = 0;
    uint16_t m_nUseMark = 0;     // uses counted by the world writer and the statistics
    uint16_t m_nIndexNumber = 0; // 1-based place in the world's type index table
    uint8_t m_nKind = 0;
    uint16_t m_nEventMask = 0;      // script events a placed object can receive
    uint8_t m_nDefaultMoveMode = 0; // 0..7, for types that move the party
    int32_t m_bPicturesLoaded = 0;
    int32_t m_bUsed = 0;                // a map in play uses the type
    char* m_pAnimationId = nullptr;     // a kind 30 type drawn with this one
    int16_t m_values[kValueCount] = {}; // per-kind parameters
    char* m_pSecondTypeId = nullptr;    // inner door, teleport animation, ingredient base type
    char* m_pSounds[kSoundCount] = {};  // sound ids
    uint8_t m_nFrameCount = 0;          // first frame range, set by ResolvePictures
    uint8_t m_nFrameCount2 = 0;         // second frame range
    int32_t m_bAnimated = 0;            // the main game screen animates cells of the type
};
