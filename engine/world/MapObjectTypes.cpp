/*
 * Holds a constant table of map object kinds and a list of types, each type being an instance of
 * its kind's class. CreateType turns a kind byte into an object carrying that kind's flags, and
 * Load does so for each entry of a world's record before adding it to the list. ResolvePictures
 * must run again when the picture catalogue is renumbered, because types name their pictures but
 * keep numeric indexes derived from those names. Entering a map uses a separate cycle:
 * ClearUsedMarks, marking by the caller, UnloadUnused, then LoadUsed. The game pointer stays null
 * until InitCatalogue, so the methods that need the picture catalogue test it first.
 */
#include "engine/world/MapObjectTypes.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/BlockKinds.h"
#include "engine/world/CityKinds.h"
#include "engine/world/ContainerKinds.h"
#include "engine/world/DoorKinds.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/SwitchKinds.h"
#include "engine/world/TeleportKinds.h"
#include "engine/world/TrapKinds.h"
#include "engine/world/WallKinds.h"

#include <memory>

namespace
{
// A row repeats its own kind number so that BuildCatalogue can check that it stands at the array
// index of that kind.
struct CKindConstants
{
    // Must equal the row's position in kKindConstants, because lookups go by position and don't
    // read this field.
    int m_nKind;
    CMapObjectKindInfo m_info;
};

// Descriptions that two kinds share: the block and the high block, the door and the high door.
constexpr const char* kFloorObjectText = "Objects on the floor, shouldn't be wider than 336 pixels.";
constexpr const char* kDoorDrawingOrderText =
    "Drawing order: 'back', 'door inner', 'front'. The 'back' will be centered and positioned to the bottom "
    "of the 'front'.";

// The kind catalogue, one row per kind byte 0..43.
constexpr CKindConstants kKindConstants[CMapObjectTypes::kKindCount] = {
    {0, {0x0, 0x0, 0, 0, "", "", "", 0}},
    {1,
     {0x08008001, 0x0008, 1, 3, "floor", "--texture---------- (floor/ceiling, road)",
      "Texture, 256x256 pixels. Can be used as floor/ceiling/road.", 0}},
    {2,
     {0x00001000, 0x0008, 47, 0, "?", "--texture mask-- (floor/road mask)",
      "Texture mask, 128x128 pixels. Can be used for floor/floor interactions, and road tiles on floor (real "
      "road or carpet, ...).",
      0}},
    {3,
     {0x0800C000, 0x0008, 0, 3, "floor", "--texture anim-- (floor animations)",
      "Texture, 256x256 pixels. For animated floors.", 0}},
    {4,
     {0x00084000, 0x0008, 0, 5, "floor", "--texture decor- (floor decoration)",
      "Texture decoration, can be animated, 256x256 pixels, sprite!", 519}},
    {5,
     {0x0008A001, 0x0002, 1, 6, "block", "--wall------------- (normal wall)",
      "Wall texture, 336x240 pixels (will be stored as flipped/rotated).", 56}},
    {6,
     {0x00202001, 0x0002, 1, 10, "wall", "--wall line-------- (decoration line)",
      "Wall decoration texture, 336x240 pixels (will be stored as flipped/rotated). Will be drawn over a "
      "wall picture.",
      0}},
    {7,
     {0x04080881, 0x0001, 1, 8, "block", "--block------------ (statue,tree,floor object)", kFloorObjectText,
      571}},
    {8,
     {0x04080881, 0x0001, 1, 8, "block", "--block high------- (large statue, ...)", kFloorObjectText, 571}},
    {9,
     {0x80100080, 0x0002, 16, 9, "wall", "--walldecor-------- (decorations)",
      "Objects on walls, shouldn't be larger than 336x240 pixels. Can be animated.", 56}},
    {10,
     {0x001001C0, 0x0002, 8, 11, "wall", "--city window------ (city window)",
      "Window on city wall. The optional night frames may show light effects (or closed state: front/night1, "
      "side/night1).",
      56}},
    {11,
     {0x00120182, 0x4002, 2, 12, "wall", "--city door-------- (city door)",
      "Door on city wall. Must have 'front' and 'side' frames.", 56}},
    {12,
     {0x04120182, 0x0002, 2, 29, "wall", "--npc------------- (at a wall)",
      "One picture and a default face for npcs.", 56}},
    {13,
     {0x14080082, 0x0001, 2, 15, "block", "--flower/mushroom---- (flower)",
      "Both pictures should have the same width/height.", 547}},
    {14,
     {0x44120082, 0x0002, 2, 13, "wall", "--container---------- (vase, barrel, ...)",
      "Contains items, must have front picture. If there isn't side picture, the front will be drawn.", 60}},
    {15,
     {0x040A0082, 0x0001, 2, 16, "block", "--hole------------- (+ladder)", "The ladder is optional.", 547}},
    {16,
     {0x04120788, 0x0002, 4, 17, "wall", "--lever------------ (lever/handle/button, on/off state)",
      "Lever on wall. Must have on/off state pictures for both front and side views.", 56}},
    {17,
     {0x44120182, 0x0002, 2, 18, "wall", "--shelf------------ (on wall, with items)",
      "Must have front and side pictures. Items on the shelf will be displayed extacly at the center, but "
      "just in front view.",
      60}},
    {18,
     {0x04200002, 0x0002, 2, 19, "wall", "--sign------------- (next to a door)",
      "Signs to be placed next to a wall, probably next to a city door.", 0}},
    {19,
     {0x04080001, 0x0001, 1, 20, "block", "--table------------ (table)",
      "Signs to be placed on the ground, probably in a forest.", 56}},
    {20,
     {0x054A0A84, 0x0005, 3, 21, "block", "--door------------- (dungeon door)", kDoorDrawingOrderText, 568}},
    {21,
     {0x00008082, 0x0010, 2, 0, "?", "--door inner------- (in dungeon door)",
      "The 2nd part is optional, and each of them must be 194x140.", 0}},
    {22,
     {0x054A0A90, 0x0005, 3, 21, "block", "--door high-------- (high dungeon door)", kDoorDrawingOrderText,
      568}},
    {23,
     {0x00008082, 0x0010, 2, 0, "?", "--door high inner-- (in high dungeon door)",
      "The 2nd part is optional, and each of them must be 194x320.", 0}},
    {24,
     {0x02480001, 0x0001, 1, 22, "block", "--footbridge------- (in a corridor)",
      "Could be placed in high positions, in a corridor.", 0}},
    {25,
     {0x050A0808, 0x0001, 4, 23, "block", "--teleport--------- (block spec anim)",
      "Teleport base, on the floor, could be animated, and could have additional animation.", 539}},
    {26,
     {0x04080001, 0x0001, 1, 24, "block", "--tree------------- (tree)",
      "Large tree, can be wider, and will block the movement.", 568}},
    {27, {0x04090000, 0x0001, 0, 25, "block", "--group------- (group)", "Group of items.", 515}},
    {28,
     {0x04120188, 0x0002, 4, 26, "wall", "--secret switch--- (on a wall)",
      "Should be small! The side pictures can be empty (as they normally are for a \"secret\" button).", 56}},
    {29,
     {0x04080001, 0x0001, 1, 27, "block", "--pillar----------- (below a block)",
      "Such pillars could be placed below a wall block.", 515}},
    {30,
     {0x00004000, 0x0000, 0, 0, "?", "--animation-------- (additional animation)",
      "Animation frames, all of them must have the same width/height.", 0}},
    {31,
     {0x040A0182, 0x0001, 2, 17, "block", "--floor switch------ (switch on the floor)",
      "Switch on the floor, must have on/off state pictures.", 519}},
    {32,
     {0x040A0182, 0x0001, 2, 14, "block", "--stand------------- (for special items)",
      "Block object, has something which can be removed.", 56}},
    {33,
     {0x040A0B04, 0x4001, 3, 21, "block", "--stair------------- (like a door)",
      "Block object, stair up/down with optional frame.", 32}},
    {34,
     {0x00000384, 0x0000, 3, 0, "?", "--door keyhole/lever---- (for dungeon doors)",
      "This is the only one, the system won't use other keyholes/levers!", 0}},
    {35,
     {0x040A0182, 0x0001, 2, 8, "block", "--web------------------- (can be cut)", "Web block object.", 568}},
    {36,
     {0x00004000, 0x0020, 0, 0, "?", "--teleport anim--------- (above teleport base)",
      "Teleport animation frames (will be drawn above the teleport base).", 0}},
    {37,
     {0x040A4000, 0x4001, 0, 28, "block", "--wall of force---------- (will block movement)",
      "Wall of force animation frames (block object)", 568}},
    {38,
     {0x04080001, 0x0001, 1, 15, "block", "--bush----------- (bush)", "Block decoration, only 1 picture.",
      571}},
    {39,
     {0x040B0000, 0x0001, 0, 34, "block", "--position-------- (position)", "Position, no pictures.", 515}},
    {40,
     {0x80100080, 0x0002, 16, 9, "wall", "--wallfloordecor-------- (decorations)",
      "Objects on the floor, next to walls, shouldn't be larger than 336x240 pixels. Can be animated.", 56}},
    {41,
     {0x04084800, 0x0001, 1, 8, "block", "--blockanim------------ (animated block object)",
      "Objects on the floor, shouldn't be wider than 336 pixels (may contain more frames).", 571}},
    {42,
     {0x040A0182, 0x0001, 2, 37, "block", "--trap------------- (trap on the floor)",
      "Trap on the floor, both pictures must be set", 571}},
    {43,
     {0x04090000, 0x0001, 0, 38, "block", "--ambient sound-------- (sound)",
      "Ambient sound position, no pictures.", 515}},
};

// Picture slot layouts of a new type: the first matching bit wins.
struct CSlotLayout
{
    // Tested against the catalogue flags of the kind; the flags that aren't about slots play no
    // part in the choice.
    uint32_t m_nBit;
    int m_nSlots;
};
// The order is part of the rule, since InitPictureSlots stops at the first match. Kind 20 has
// flags 0x054A0A84, where neither 0x1 nor 0x2 is set but 0x4 is, so it gets 3 slots. Kind 9 has
// 0x80100080, which matches only the last but one row and gives 16.
constexpr CSlotLayout kSlotLayouts[] = {
    {kCatSlots1, 1}, {kCatSlots2, 2}, {kCatSlots3, 3},   {kCatSlots4, 4},   {kCatSlots5, 5},
    {kCatSlots6, 6}, {kCatSlots8, 8}, {kCatSlots16, 16}, {kCatSlots47, 47},
};

// Kind 0 has a catalogue row but fails this test, so it serves as the empty fallback row and can't
// be created.
bool IsValidKind(int nKind)
{
    return nKind >= kMapObjectKindFirst && nKind <= kMapObjectKindLast;
}

// A new object of the kind's class; kinds that only lend pictures to others are plain types.
CMapObjectType* NewKindType(int nKind)
{
    // Kinds that share a class, such as the block and the high block, can be told apart afterwards
    // only by m_nKind, which CreateType sets right after this call.
    switch (nKind)
    {
    case kKindTexture:
        return new CMapObjectTypeTexture;
    case kKindFloorDecor:
        return new CMapObjectTypeFloorDecor;
    case kKindWall:
        return new CMapObjectTypeWall;
    case kKindWallLine:
        return new CMapObjectTypeWallLine;
    case kKindBlock:
    case kKindBlockHigh:
        return new CMapObjectTypeBlock;
    case kKindWallDecor:
        return new CMapObjectTypeWallDecor;
    case kKindCityWindow:
        return new CMapObjectTypeCityWindow;
    case kKindCityDoor:
        return new CMapObjectTypeCityDoor;
    case kKindWallNpc:
        return new CMapObjectTypeWallNpc;
    case kKindHole:
        return new CMapObjectTypeHole;
    case kKindSign:
        return new CMapObjectTypeSign;
    case kKindTable:
        return new CMapObjectTypeTable;
    case kKindFootbridge:
        return new CMapObjectTypeFootbridge;
    case kKindTeleport:
        return new CMapObjectTypeTeleport;
    case kKindTree:
        return new CMapObjectTypeTree;
    case kKindPillar:
        return new CMapObjectTypePillar;
    case kKindStair:
        return new CMapObjectTypeStair;
    case kKindBush:
        return new CMapObjectTypeBush;
    case kKindPosition:
        return new CMapObjectTypePosition;
    case kKindWallFloorDecor:
        return new CMapObjectTypeWallFloorDecor;
    case kKindBlockAnim:
        return new CMapObjectTypeBlockAnim;
    case kKindAmbientSound:
        return new CMapObjectTypeAmbientSound;
    case kKindFlower:
        return new CMapObjectTypeFlower;
    case kKindContainer:
        return new CMapObjectTypeContainer;
    case kKindLever:
        return new CMapObjectTypeLever;
    case kKindShelf:
        return new CMapObjectTypeShelf;
    case kKindDoor:
    case kKindDoorHigh:
        return new CMapObjectTypeDoor;
    case kKindGroup:
        return new CMapObjectTypeGroup;
    case kKindSecretSwitch:
        return new CMapObjectTypeSecretSwitch;
    case kKindFloorSwitch:
        return new CMapObjectTypeFloorSwitch;
    case kKindStand:
        return new CMapObjectTypeStand;
    case kKindWeb:
        return new CMapObjectTypeWeb;
    case kKindWallOfForce:
        return new CMapObjectTypeWallOfForce;
    case kKindTrap:
        return new CMapObjectTypeTrap;
    // A kind added to the table without a case here also ends up as a plain type, with no warning.
    default:
        return new CMapObjectType;
    }
}
} // namespace

// Works without an instance by reading the constant table directly. A bad kind yields row 0, whose
// flags are all zero and whose texts are empty strings, so callers can use the reference without a
// null test.
const CMapObjectKindInfo& CMapObjectTypes::KindRow(int nKind)
{
    if (nKind < 0 || nKind >= kKindCount)
        return kKindConstants[0].m_info;
    return kKindConstants[nKind].m_info;
}

// The rows are filled before any game is known, so GetKindInfo and GetDefaultTypeFlags already
// work on a collection that has not been through InitCatalogue.
CMapObjectTypes::CMapObjectTypes()
{
    BuildCatalogue();
}

// Types created before this call were attached to the earlier game pointer and are not attached
// again, so call it before creating or loading types. Building the rows a second time gives the
// same values.
void CMapObjectTypes::InitCatalogue(CGame* pGame)
{
    m_pGame = pGame;
    BuildCatalogue();
}

// Copies the constant rows into the members and splits off the default type flags as 16-bit
// values, the width that CreateType assigns to a type.
void CMapObjectTypes::BuildCatalogue()
{
    for (int i = 0; i < kKindCount; ++i)
    {
        // A row inserted or moved without renumbering would give a kind the flags, texts and event
        // mask of its neighbour, so each row is checked against its position.
        if (kKindConstants[i].m_nKind != i)
            DebugHalt("CMapObjectTypes::InitCatalogue: row out of order");
        m_catalogue[i] = kKindConstants[i].m_info;
        // Dropping the upper 16 bits loses nothing with the present table, whose largest value is
        // 0x4002; a new flag above 0xFFFF would vanish here.
        m_defaultTypeFlags[i] = static_cast<uint16_t>(kKindConstants[i].m_info.m_nDefaultTypeFlags);
    }
}

// Reads the member copy, with the same row 0 fallback as KindRow. InitPictureSlots relies on that
// fallback when a type carries a bad kind: flags of 0 match no slot layout.
const CMapObjectKindInfo& CMapObjectTypes::GetKindInfo(int nKind) const
{
    if (nKind < 0 || nKind >= kKindCount)
        return m_catalogue[0];
    return m_catalogue[nKind];
}

uint16_t CMapObjectTypes::GetDefaultTypeFlags(int nKind) const
{
    // Zero here means no flags, which can't be told from a valid kind whose default flags are 0,
    // such as kind 30.
    if (nKind < 0 || nKind >= kKindCount)
        return 0;
    return m_defaultTypeFlags[nKind];
}

// Accepts what IndexOf returns, including kNoIndex, and gives null for anything that isn't a
// position in the list.
CMapObjectType* CMapObjectTypes::GetAt(int nIndex) const
{
    // The explicit test keeps 0xFFFF meaning "none" even if the list should grow beyond that many
    // types.
    if (nIndex < 0 || nIndex == kNoIndex || nIndex >= m_types.GetCount())
        return nullptr;
    return m_types.GetAt(nIndex);
}

// A null type and a type that isn't in the list both give kNoIndex, which GetAt turns back into
// null.
uint16_t CMapObjectTypes::IndexOf(const CMapObjectType* pType) const
{
    if (!pType)
        return kNoIndex;
    const int nIndex = m_types.IndexOf(pType);
    return nIndex < 0 ? kNoIndex : static_cast<uint16_t>(nIndex);
}

// Counts by scanning the whole list on each call; a kind outside the catalogue simply counts 0.
int CMapObjectTypes::CountOfKind(int nKind) const
{
    int nCount = 0;
    for (int i = 0; i < m_types.GetCount(); ++i)
    {
        if (m_types.GetAt(i)->m_nKind == nKind)
            ++nCount;
    }
    return nCount;
}

// The new type is not put in the list. It belongs to the caller until AddType or the list's Add
// takes it, which is why Load deletes it itself when reading fails.
CMapObjectType* CMapObjectTypes::CreateType(int nKind, bool bCreateSlots)
{
    if (!IsValidKind(nKind))
    {
        DebugHalt("CMapObjectTypes::CreateType: bad kind");
        return nullptr;
    }
    CMapObjectType* pType = NewKindType(nKind);
    // The kind has to be set before InitPictureSlots runs below, because that method looks up the
    // layout through the type's own m_nKind.
    pType->m_nKind = static_cast<uint8_t>(nKind);
    pType->Attach(m_pGame);
    // The back pointer is set here for types that aren't in the list yet, so having it doesn't
    // prove membership; IndexOf does.
    pType->m_pTypes = this;
    pType->m_nCatalogueFlags = m_catalogue[nKind].m_nCatalogueFlags;
    // A new type answers its kind's events at once, not only after the world has been saved or read.
    pType->m_nEventMask = static_cast<uint16_t>(m_catalogue[nKind].m_nEventMask);
    pType->m_nTypeFlags = m_defaultTypeFlags[nKind];
    // These three kinds get the floor position flag on top of their table defaults, so
    // GetDefaultTypeFlags alone doesn't give the flags of a new block.
    if (nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindBlockAnim)
        pType->m_nTypeFlags |= kTypeFlagPosFloor;
    // Load passes false and calls Serialize on the bare type instead, so a type read from a record
    // doesn't start with the kind's empty slots.
    if (bCreateSlots)
        InitPictureSlots(pType);
    return pType;
}

// Everything is looked up through the type's own names, so the pictures and palettes have to go
// before the type is retired. The type leaves the list first, so scans of the list no longer meet
// it while it is being taken apart.
void CMapObjectTypes::DeleteType(CMapObjectType* pType)
{
    if (!pType)
    {
        DebugHalt("CMapObjectTypes::DeleteType: no type");
        return;
    }
    m_types.Remove(pType);
    // Without a game the picture loop is skipped, but RemovePalettes still runs and is given a
    // null catalogue.
    CPictureCatalog* pCatalog = m_pGame ? &m_pGame->m_PictureCatalog : nullptr;
    if (pCatalog)
    {
        for (int i = 0; i < pType->GetPictureSlotCount(); ++i)
        {
            // An empty slot has no name and therefore nothing to remove from the catalogue.
            const char* pName = pType->GetPictureName(i);
            if (pName)
                pCatalog->RemovePicture(pName);
        }
    }
    pType->RemovePalettes(pCatalog);
    // The type is passed to RetireThing rather than deleted here, unlike the half-read type in
    // Load, which had never been in the list.
    RetireThing(m_pGame, pType);
}

// Gives the texture with the lowest list index; animated textures don't count.
// CMapArea::SerializeHeader uses it when a floor or ceiling index resolves to nothing, and has to
// live with null when no texture is loaded.
CMapObjectType* CMapObjectTypes::FindFirstTexture() const
{
    for (int i = 0; i < m_types.GetCount(); ++i)
    {
        if (m_types.GetAt(i)->m_nKind == kKindTexture)
            return m_types.GetAt(i);
    }
    DebugHalt("CMapObjectTypes::FindFirstTexture: no texture");
    return nullptr;
}

// Refreshes the type's catalogue flags from its kind as well as adding slots. Types with a free
// number of frames, and kinds without a layout bit such as the group, leave with no slots.
void CMapObjectTypes::InitPictureSlots(CMapObjectType* pType)
{
    if (!pType)
        return;
    // Appending to existing slots would shift the meaning of slot numbers, which SetFrameCounts
    // and PictureByte treat as fixed positions, so a type that already has slots is left alone.
    if (pType->GetPictureSlotCount() != 0)
    {
        DebugHalt("CMapObjectTypes::InitPictureSlots: type has slots");
        return;
    }
    const uint32_t nFlags = GetKindInfo(pType->m_nKind).m_nCatalogueFlags;
    pType->m_nCatalogueFlags = nFlags;
    // For these kinds the number of slots is the number of frames, so empty slots made in advance
    // would be counted as frames by SetFrameCounts.
    if (nFlags & kCatAnimationFrames)
        return;
    for (const CSlotLayout& layout : kSlotLayouts)
    {
        if (nFlags & layout.m_nBit)
        {
            // Each slot gets its own new CPictureName, handed over to the type; no pointer is kept
            // here.
            for (int i = 0; i < layout.m_nSlots; ++i)
                pType->AddPictureSlot(new CPictureName);
            // Leaving at the first match keeps a kind with two layout bits from getting both sets
            // of slots.
            return;
        }
    }
}

namespace
{
// Consecutive non-zero picture indexes from slot nFirst up to slot nLast.
uint8_t CountFrames(const CMapObjectType* pType, int nFirst, int nLast)
{
    // Counting stops at the first gap: with slots 1, 2 and 4 filled and 3 empty, the range 1 to 7
    // gives 2. It reads the resolved indexes, so they must be complete before this is called.
    uint8_t nCount = 0;
    for (int i = nFirst; i <= nLast && pType->GetPictureIndex(i) != 0; ++i)
        ++nCount;
    return nCount;
}

// Fits a slot count into the byte that holds it: 300 becomes 255, and the -1 of a teleport without
// slots becomes 0 instead of wrapping to 255.
uint8_t ClampFrames(int nCount)
{
    if (nCount < 0)
        return 0;
    return static_cast<uint8_t>(nCount > 255 ? 255 : nCount);
}

// Fills two counts, since some kinds keep two separate runs of frames in their slots. IsAnimated
// reads both afterwards, so the kinds with one run or none set the second to 0 rather than leave
// an old value.
void SetFrameCounts(CMapObjectType* pType)
{
    const int nSlots = pType->GetPictureSlotCount();
    switch (pType->m_nKind)
    {
    case kKindTexture:
    case kKindTextureAnim:
    case kKindFloorDecor:
    case kKindAnimation:
    case kKindTeleportAnim:
    case kKindWallOfForce:
    case kKindBlockAnim:
        // Every slot is a frame here, whether or not a picture was found for it.
        pType->m_nFrameCount = ClampFrames(nSlots);
        pType->m_nFrameCount2 = 0;
        break;
    case kKindWallDecor:
    case kKindWallFloorDecor:
        // Of the 16 slots, 0 and 8 are left out of the counts, and each is followed by a run of up
        // to seven frames. Slots 1 to 3 filled and 4 empty give 3, whatever 5 to 7 hold.
        pType->m_nFrameCount = CountFrames(pType, 1, 7);
        pType->m_nFrameCount2 = CountFrames(pType, 9, 15);
        break;
    case kKindCityWindow:
        // Of the 8 slots, 0 and 1 are left out; 2 to 4 and 5 to 7 are the two runs, so each count
        // is at most 3.
        pType->m_nFrameCount = CountFrames(pType, 2, 4);
        pType->m_nFrameCount2 = CountFrames(pType, 5, 7);
        break;
    case kKindTeleport:
        // Slot 0 is not counted as a frame: a teleport created with its kind's 4 slots gets a
        // count of 3.
        pType->m_nFrameCount = ClampFrames(nSlots - 1);
        pType->m_nFrameCount2 = 0;
        break;
    default:
        // Other valid kinds arrive here as a matter of course and simply have no frames; only a
        // kind outside the catalogue is reported, and it gets zero counts too.
        if (!IsValidKind(pType->m_nKind))
            DebugHalt("CMapObjectTypes::ResolvePictures: bad kind");
        pType->m_nFrameCount = 0;
        pType->m_nFrameCount2 = 0;
        break;
    }
}

// Some kinds are animated by nature, some only when SetFrameCounts found frames, and the plain
// blocks only when they refer to an additional animation. The counts must therefore be up to date
// before this is called.
int32_t IsAnimated(const CMapObjectType* pType)
{
    switch (pType->m_nKind)
    {
    case kKindTextureAnim:
    case kKindDoor:
    case kKindDoorHigh:
    case kKindTeleport:
    case kKindStair:
    case kKindWallOfForce:
    case kKindBlockAnim:
    case kKindTrap:
        return 1;
    case kKindFloorDecor:
    case kKindWallDecor:
    case kKindCityWindow:
    case kKindWallFloorDecor:
        return pType->m_nFrameCount != 0 || pType->m_nFrameCount2 != 0;
    case kKindBlock:
    case kKindBlockHigh:
        return pType->m_pAnimationId != nullptr;
    default:
        return 0;
    }
}

// The per-picture byte of a type's picture in slot i.
uint8_t PictureByte(const CMapObjectType* pType, int nSlot)
{
    // Two door cases use a fixed value that depends on the slot; every other picture takes the
    // type's third value, cut to its low 8 bits.
    if (nSlot == 2 && (pType->m_nKind == kKindDoor || pType->m_nKind == kKindDoorHigh))
        return 20;
    if (nSlot == 1 && pType->m_nKind == kKindCityDoor)
        return 2;
    return static_cast<uint8_t>(pType->m_values[2]);
}
} // namespace

// Works from names to indexes, then from indexes to counts, and from counts to the animated flag,
// so the three steps for a type can't be reordered. Either a null table or a null catalogue is
// accepted, but without a catalogue each named picture is reported as not found.
void CMapObjectTypes::ResolvePictures(int8_t* pByteTable, int nTableSize)
{
    CPictureCatalog* pCatalog = m_pGame ? &m_pGame->m_PictureCatalog : nullptr;
    for (int t = 0; t < m_types.GetCount(); ++t)
    {
        CMapObjectType* pType = m_types.GetAt(t);
        // One entry is added for each slot below, also for empty ones, so that entry i keeps
        // belonging to slot i.
        pType->m_pictureIndexes.Reset();
        for (int i = 0; i < pType->GetPictureSlotCount(); ++i)
        {
            const char* pName = pType->GetPictureName(i);
            // Index 0 stands for "no picture": it ends a run in CountFrames and is not written to
            // the byte table.
            uint16_t nIndex = 0;
            if (pName)
            {
                CPicture* pPicture = pCatalog ? pCatalog->FindPicture(pName) : nullptr;
                if (pPicture)
                    nIndex = pPicture->m_nIndex;
                else
                    DebugHalt("CMapObjectTypes::ResolvePictures: missing picture");
            }
            pType->m_pictureIndexes.Add(nIndex);
            // Indexes beyond the table are skipped. When several slots or types use the same
            // picture, the last one visited decides its byte. The cast keeps the bits, so 200 is
            // stored as -56.
            if (nIndex != 0 && pByteTable && nIndex < nTableSize)
                pByteTable[nIndex] = static_cast<int8_t>(PictureByte(pType, i));
        }
        SetFrameCounts(pType);
        pType->m_bAnimated = IsAnimated(pType);
    }
}

// Averages the first picture of each texture, animated texture and wall, once for each entry in
// the type's palette list. The colour goes to the palette when the entry names one and to the type
// when the entry is empty, so a type with no entries gets no colour.
void CMapObjectTypes::ComputeMapColours()
{
    if (!m_pGame)
        return;
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    for (int t = 0; t < m_types.GetCount(); ++t)
    {
        CMapObjectType* pType = m_types.GetAt(t);
        if (pType->m_nKind != kKindTexture && pType->m_nKind != kKindTextureAnim &&
            pType->m_nKind != kKindWall)
            continue;
        const CPictureName* pFirst = pType->GetFirstPicture();
        const CPicture* pPicture = pFirst ? catalog.FindPicture(pFirst->m_pName) : nullptr;
        if (!pPicture)
            continue;
        for (int i = 0; i < pType->GetCount(); ++i)
        {
            const char* pPaletteId = pType->GetName(i);
            CPalette* pPalette = pPaletteId && pPaletteId[0] ? catalog.FindPalette(pPaletteId) : nullptr;
            // FittingPalette picks the palette to decode with from the picture and the palette
            // found, which may be null. The decoded image is owned here and freed at the end of
            // each round.
            std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(
                catalog.Decode(pPicture, CPictureCatalog::FittingPalette(pPicture, pPalette)));
            if (!pImage || pImage->m_pixels.empty())
                continue;
            if (pPaletteId && pPaletteId[0])
            {
                // The colour is stored in the palette itself, so types that share a palette
                // overwrite each other's result and the last in the list wins. An id that isn't in
                // the catalogue leaves no colour behind.
                if (pPalette)
                    catalog.GetAverageColor(pImage.get(), pPalette->m_OverviewColor);
            }
            else
            {
                catalog.GetAverageColor(pImage.get(), pType->m_MapColour);
            }
        }
    }
}

// Appends to the list without clearing it, so types of worlds loaded earlier stay in place. Each
// type is added only after it has been read without failure, so the list holds no half-read types.
int CMapObjectTypes::Load(CPdbFile* pFile, uint16_t& nRecordId, CSerializer* pSerializer, int nVersion)
{
    if (!pFile || !pSerializer)
    {
        DebugHalt("CMapObjectTypes::Load: no database");
        return 0;
    }
    std::unique_ptr<CMemBlock> pRecord(pFile->ReadRecord(nRecordId));
    // The counter moves on even if the record isn't there, so on a return of 0 it may already
    // point past this record.
    ++nRecordId;
    if (!pRecord)
        return 0;
    // pRecord is held until the method returns, so the block outlives all the reads below.
    pSerializer->AttachBlock(pRecord.get());
    uint16_t nCount = 0;
    if (!pSerializer->Tag(kMapObjectTypesTag) || !pSerializer->Short(nCount))
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        uint8_t nKind = 0;
        if (!pSerializer->Byte(nKind))
            return 0;
        // A kind byte outside the catalogue leaves nothing to read the type into: the record ends here.
        if (!IsValidKind(nKind))
            return pSerializer->Fail();
        CMapObjectType* pType = CreateType(nKind, false);
        pType->Serialize(pSerializer, nVersion, false);
        // A type that failed to read is not offered to the list at all, and one the list refused
        // is still owned here, so deleting it is right in both cases.
        if (pSerializer->HasFailed() || !m_types.Add(pType))
        {
            delete pType;
            return 0;
        }
    }
    // The additions follow the last type in the record, the same order in which Save writes them.
    return m_types.LoadPictureAdditions(pSerializer, nVersion) ? 1 : 0;
}

// First step on entering a map. The marks are set by other code afterwards, and until then every
// type counts as unused.
void CMapObjectTypes::ClearUsedMarks()
{
    for (int i = 0; i < m_types.GetCount(); ++i)
    {
        CMapObjectType* pType = m_types.GetAt(i);
        pType->m_bUsed = 0;
        // These types have their sounds loaded on every call, without waiting for a use mark.
        if (pType->m_nKind == kKindDoorOpener || pType->GetId().NameEquals("bres_animfire"))
            pType->LoadSounds();
    }
}

// Run this only after the new map's types have been marked; straight after ClearUsedMarks it would
// unload the pictures of every loaded type. Types used by both the old and the new map keep their
// pictures.
void CMapObjectTypes::UnloadUnused()
{
    for (int i = 0; i < m_types.GetCount(); ++i)
    {
        CMapObjectType* pType = m_types.GetAt(i);
        if (pType->m_bPicturesLoaded && !pType->m_bUsed)
            pType->UnloadPictures();
    }
}

// Complements UnloadUnused and touches only marked types without pictures. Running it second means
// that pictures no longer needed are gone before new ones come in.
void CMapObjectTypes::LoadUsed()
{
    for (int i = 0; i < m_types.GetCount(); ++i)
    {
        CMapObjectType* pType = m_types.GetAt(i);
        if (pType->m_bUsed && !pType->m_bPicturesLoaded)
            pType->LoadPictures();
    }
}
