/*
 * Draws things that hold or yield items, and the stands and groups placed with them, and carries
 * out what happens when they are used or scripted. Containers and shelves fill a wall side and
 * open the object's contents on the main game screen. A flower gives its ingredient once and
 * records that in the object's off bit, which both its own drawing and that of a group read. A
 * group has no pictures of its own here: it repeats the block of its cell at several positions,
 * and its item script commands work on the pile under the party.
 */
#include "engine/world/ContainerKinds.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{
constexpr int kSlotFront = 0;
constexpr int kSlotSecond = 1; // shelf side, stand "removed", flower without its ingredient

bool IsOff(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectOff);
}

// Layer 0 of a floor object: the picture at the centre of the cell with the block palette.
void SetCentreSprite(CViewSprite* pSprite, uint16_t nPicture, const CMapCell* pCell, uint16_t nTag)
{
    // A null cell is allowed and passes a null palette on to PaletteIndex. Only layer 0 is
    // written; other layers keep what they held.
    pSprite->m_nKind = kSpriteBlock;
    pSprite->m_pictures[0] = nPicture;
    pSprite->m_palettes[0] = kinds::PaletteIndex(pCell ? pCell->GetBlockPalette() : nullptr);
    pSprite->m_x[0] = kSpriteCentre;
    pSprite->m_y[0] = kSpriteCentre;
    pSprite->m_nTag = nTag;
}

void SetFace(CViewWallSprites* pWall, int nSide, uint16_t nPlacement, uint16_t nPicture, uint16_t nPicture2,
             const CMapCell* pCell, uint16_t nCode)
{
    // The wall index picks the record and is also added to the code, so index 1 of a shelf gets
    // kWallCodeShelf + 1. The cell may be null here too.
    const int i = kinds::WallIndex(nSide);
    pWall->m_placement[i] = nPlacement;
    pWall->m_pictures[i] = nPicture;
    pWall->m_pictures2[i] = nPicture2;
    pWall->m_palettes[i] = kinds::PaletteIndex(pCell ? pCell->GetWallPalette(nSide & 3) : nullptr);
    pWall->m_codes[i] = static_cast<uint16_t>(nCode + i);
}

// Reports a change before looking for the screen, so the caller sees one even if nothing can be
// shown. pChanged may be null.
void OpenPile(const CMapObjectType& type, CMapArea* pArea, CMapObject* pObject, int* pChanged)
{
    if (pChanged)
        *pChanged = 1;
    CMainGameScreen* pScreen = kinds::Screen(type);
    if (pScreen && pObject)
        pScreen->ShowContainer(pArea, pObject);
}

// A flower picked or not: its second picture shows it without its ingredient.
uint16_t FlowerPicture(const CMapObjectType& flower, const CMapObject* pObject)
{
    // The second picture is used only if the type has one; a picked flower with a single picture
    // looks the same as before.
    const bool bPicked = flower.CountPictures() > 1 && IsOff(pObject);
    return flower.GetPictureIndex(bPicked ? kSlotSecond : kSlotFront);
}
} // namespace

void CMapObjectTypeContainer::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide,
                                               CViewWallSprites* pWall, uint16_t*)
{
    if (!pWall)
        return;
    const uint16_t nPicture = GetPictureIndex(kSlotFront);
    SetFace(pWall, nSide, PackWallPosition(nSide, nPicture, 0, m_values[4], m_values[5]), nPicture, 0, pCell,
            kWallCodeContainer);
}

const char* CMapObjectTypeContainer::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeContainer::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                     int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    OpenPile(*this, pArea, pObject, pChanged);
    return 0;
}

void CMapObjectTypeShelf::BuildWallSprites(CMapObject*, CMapCell* pCell, int nSide, CViewWallSprites* pWall,
                                           uint16_t*)
{
    if (!pWall)
        return;
    const uint16_t nPicture = GetPictureIndex(kSlotFront);
    // The front flag is added to the packed word after packing. Shelves also supply a second
    // picture, where a container passes 0.
    const uint16_t nPlacement =
        PackWallPlacement(nSide, nPicture, m_values[4], m_values[3]) | kWallPlacementFront;
    SetFace(pWall, nSide, nPlacement, nPicture, GetPictureIndex(kSlotSecond), pCell, kWallCodeShelf);
}

const char* CMapObjectTypeShelf::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeShelf::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                 int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    OpenPile(*this, pArea, pObject, pChanged);
    return 0;
}

int CMapObjectTypeStand::BlocksMovement(CMapObject* pObject)
{
    return !pObject || (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
}

void CMapObjectTypeStand::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pSprite)
        return;
    // A null object counts as not on, so it gets the first picture, just like an object with the
    // off bit.
    const bool bOn = pObject && !IsOff(pObject);
    SetCentreSprite(pSprite, GetPictureIndex(bOn ? kSlotSecond : kSlotFront), pCell, kTagStand);
}

const char* CMapObjectTypeStand::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

int CMapObjectTypeFlower::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypeFlower::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (pSprite)
        SetCentreSprite(pSprite, FlowerPicture(*this, pObject), pCell, kTagFlower);
}

const char* CMapObjectTypeFlower::GetAmbientSound(CMapObject*, CMapCell*)
{
    return nullptr;
}

// Picks the flower once. Each early return for a use comes before the first change, so a failed
// attempt leaves the flower, the player and pChanged as they were.
int CMapObjectTypeFlower::OnEvent(int nEvent, CMapArea* pArea, CMapObject* pObject, CMapCell* pCell, int x,
                                  int y, int* pChanged)
{
    if (nEvent != kEventUse)
        return CMapObjectType::OnEvent(nEvent, pArea, pObject, pCell, x, y, pChanged);
    CPlayer* pPlayer = kinds::Player(*this);
    if (!pObject || IsOff(pObject) || !pPlayer)
        return 0;
    // The ingredient depends on the block palette of the cell, not on the flower type, so one type
    // can yield different items. A palette without an ingredient leaves the flower unpicked.
    const CItemType* pIngredient = FindIngredientItem(pCell ? pCell->GetBlockPalette() : nullptr);
    if (!pIngredient)
        return 0;
    // This bit is what stops a second harvest, and FlowerPicture reads it to choose the picture.
    pObject->m_nFlags |= kObjectOff;
    pPlayer->AddItems(pIngredient->GetId().GetName(), 1, 0);
    kinds::PlaySound(*this, "bsnd_tearflower", kSoundVolumeFull);
    CGameString text("You have found ");
    pPlayer->FormatItemName(pIngredient, 1, text);
    text.Append(".");
    kinds::QueueMessage(*this, text.GetString(), "");
    if (pChanged)
        *pChanged = 1;
    return 0;
}

int CMapObjectTypeGroup::BlocksMovement(CMapObject*)
{
    return 0;
}

void CMapObjectTypeGroup::BuildSprites(CMapObject* pObject, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pSprite || !pCell)
        return;
    // The kind is set before the block is checked, so a cell without a block still gives a group
    // sprite, with no layers written.
    pSprite->m_nKind = kSpriteGroup;
    const CMapObjectType* pBlock = pCell->GetBlock();
    if (!pBlock)
        return;
    // The object passed to the group also decides the flower picture, so its off bit makes all
    // flowers of the group look picked at once.
    const uint16_t nStill = pBlock->m_nKind == kKindFlower ? FlowerPicture(*pBlock, pObject)
                                                           : pBlock->GetPictureIndex(kSlotFront);
    const bool bAnimated = pBlock->m_nKind == kKindBlockAnim;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    // A light source counts as unlit unless a screen exists and reports night; a missing screen
    // therefore means unlit.
    const bool bUnlit = (pBlock->m_nTypeFlags & kTypeFlagLightSource) && !(pScreen && pScreen->IsNight());
    const uint32_t nCounter = kinds::CounterA(*this);
    int j = 0;
    // Each set bit of m_nBlockOption is a position in use. The positions are packed into layers
    // without gaps: with bits 0 and 2 set, position 0 goes to layer 0 and position 2 to layer 1.
    // The loop stops at kMaxDrawn layers, so later bits are then ignored.
    for (int i = 0; i < kPositionCount && j < kMaxDrawn; ++i)
    {
        if (!(pCell->m_nBlockOption & (1 << i)))
            continue;
        uint16_t nPicture = nStill;
        // Adding the layer number shifts each copy by one step of the counter, so neighbours do
        // not move in unison. An unlit copy gets picture 0 but still takes up its layer.
        if (bAnimated)
            nPicture = bUnlit ? 0 : kinds::FrameAt(*pBlock, nCounter + j);
        SetGroupLayer(pSprite, j, i, nPicture, pCell);
        ++j;
    }
}

// Goes over the positions in the same order as BuildSprites, so each frame lands on the layer that
// was built for that position. Blocks of other kinds keep their still pictures.
void CMapObjectTypeGroup::UpdateAnimation(CMapObject*, CMapCell* pCell, CViewSprite* pSprite, uint16_t*)
{
    if (!pSprite || !pCell || !pCell->GetBlock() || pCell->GetBlock()->m_nKind != kKindBlockAnim)
        return;
    const CMapObjectType* pBlock = pCell->GetBlock();
    const uint32_t nCounter = kinds::CounterA(*this);
    int j = 0;
    for (int i = 0; i < kPositionCount && j < kMaxDrawn; ++i)
    {
        if (!(pCell->m_nBlockOption & (1 << i)))
            continue;
        SetGroupLayer(pSprite, j, i, kinds::FrameAt(*pBlock, nCounter + j), pCell);
        ++j;
    }
}

// nLayer indexes the sprite and nPosition the game's position tables; the two differ as soon as a
// lower bit is clear. Without a game the coordinates are left unset. pCell must not be null.
void CMapObjectTypeGroup::SetGroupLayer(CViewSprite* pSprite, int nLayer, int nPosition, uint16_t nPicture,
                                        const CMapCell* pCell) const
{
    pSprite->m_pictures[nLayer] = nPicture;
    pSprite->m_palettes[nLayer] = kinds::PaletteIndex(pCell->GetBlockPalette());
    if (m_pGame)
    {
        pSprite->m_x[nLayer] = m_pGame->m_groupPositionX[nPosition];
        pSprite->m_y[nLayer] = m_pGame->m_groupPositionY[nPosition];
    }
}

const char* CMapObjectTypeGroup::GetAmbientSound(CMapObject* pObject, CMapCell* pCell)
{
    // Only a group of animated blocks can sound, and the off bit silences it.
    if (!pCell || !pCell->GetBlock() || pCell->GetBlock()->m_nKind != kKindBlockAnim || IsOff(pObject))
        return nullptr;
    if ((m_nTypeFlags & kTypeFlagLightSource) && kinds::IsDayOnSurface(*this))
        return nullptr;
    return m_pSounds[0];
}

int CMapObjectTypeGroup::ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode,
                                        CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                                        CScriptValue** ppResult, int* pChanged)
{
    // The item commands are taken as one unbroken opcode range, so their constants must stay next
    // to each other with kCmdFindItem first and kCmdHasItem last.
    if (nOpcode < kCmdFindItem || nOpcode > kCmdHasItem)
        return CMapObjectType::ScriptProperty(pArea, pObject, x, y, nOpcode, pArg1, pArg2, pArg3, ppResult,
                                              pChanged);
    if (pChanged)
        *pChanged = 0;
    CItemPile* pPile = nullptr;
    CMainGameScreen* pScreen = kinds::Screen(*this);
    if (pObject && pArea && pScreen)
    {
        // The pile is the one in the party's cell, not at x and y. An index of 0 means that the
        // cell has no pile, and no new pile is made here.
        const CMapCell* pPartyCell = pArea->GetCell(pScreen->GetMapX(), pScreen->GetMapY());
        if (pPartyCell && pPartyCell->m_nItemPile)
            pPile = pArea->FindItemPile(static_cast<uint8_t>(pPartyCell->m_nItemPile));
    }
    // An item type is looked up only when there is a pile, so a non-null pItemType also proves
    // that pPile can be used in the cases below.
    CItemType* pItemType =
        pPile && m_pGame && pArg1 ? m_pGame->m_ItemTypeTable.FindItemType(pArg1->GetString()) : nullptr;
    const int nAmount = pArg2 ? pArg2->GetInt() : 0;
    switch (nOpcode)
    {
    // Both commands add new items to the pile; a missing amount counts as 0.
    case kCmdFindItem:
    case kCmdReceiveItem:
        if (pItemType)
            pPile->AddNewItems(m_pGame, pItemType, nAmount);
        break;
    case kCmdRemoveItem:
        if (pItemType)
            pPile->RemoveItems(pItemType, nAmount);
        break;
    default:
        // The remaining opcodes of the range ask for a count. Without a pile or a known item the
        // answer is 0, not an absent result. The value is allocated here and handed over through
        // ppResult.
        if (ppResult)
            *ppResult = new CScriptValue(pItemType ? pPile->CountItemsOfType(pItemType) : 0);
        break;
    }
    return 0;
}
