/*
 * Carries out the player's commands on the main screen: using what is faced, casting, drinking,
 * resting, looking into item piles, and opening the inventory or world map. OnCommand receives a
 * command number, closes or opens a popup, and passes on to the matching method. m_popupForm is
 * the form on show and is cleared on closing, while m_spellForm and m_potionForm stay set, so that
 * the selection can be read after the popup has gone. A cast or a drunk potion ends by starting
 * the creatures' turns; a refusal queues a message and returns before anything is paid.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/PopupForms.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/PotionForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/screens/player/WorldMapForm.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/SpellTable.h"

#include <utility>

namespace
{
// Target flags of a use: block, wall face and first creature; with the second creature first.
constexpr int kUseTargets = 7;
constexpr int kUseTargetsRight = 15;
constexpr int kSoundVolume = 10;
constexpr int kRestHours = 8;
// Magic item subtypes: the spell of a scroll or wand is its type's, that of a written blank scroll or a
// charged empty wand its own.
constexpr uint8_t kMagicScroll = 1;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;

constexpr const char* kParalysedCastText = "You can cast spells only on yourself when you're paralyzed.";

// Compares addresses, not item types, so two stacks of the same kind are told apart. DrinkPotion
// needs exactly this stack to be in the backpack before it removes and deletes it.
bool HoldsStack(const CItemPile& pile, const CItem* pStack)
{
    for (int i = 0; i < pile.GetItemCount(); ++i)
    {
        if (pile.GetItem(i) == pStack)
            return true;
    }
    return false;
}

// The spell that a scroll or wand casts: the first effect's argument of the list its subtype names.
const CSpell* MagicItemSpell(CGame& game, const CItem& item)
{
    const CItemType* pType = item.m_pType;
    if (!pType || pType->m_nCategory != kItemCategoryMagic)
        return nullptr;
    const CEffectList* pList = nullptr;
    switch (pType->m_nSubtype)
    {
    case kMagicScroll:
    case kMagicWand:
        pList = pType->m_pEffects;
        break;
    case kMagicBlankScroll:
    case kMagicEmptyWand:
        pList = item.m_pEffects;
        break;
    default:
        return nullptr;
    }
    // Only the first effect counts. A missing list, a missing effect or one without an argument
    // gives null, and CastFromMagicItem then returns without spending a turn.
    const CEffect* pFirst = pList ? pList->GetAt(0) : nullptr;
    return pFirst && pFirst->GetArgument() ? game.m_spells.FindById(pFirst->GetArgument()) : nullptr;
}

// The items that a pile shows, as copies: its own items and, until the pile has been filled, what its
// random-fill entries give.
void FillShownPile(CGame& game, CItemPile& shown, const CItemPile& source)
{
    // The scratch pile is reused from one showing to the next, so what the last one left must go
    // first.
    shown.DeleteAllItems();
    CItemPile copy;
    // TransferItems takes its first pile as changeable, so it gets a copy and the source pile
    // keeps its own items and entries.
    copy.CopyFrom(source);
    // Without this, a pile that has been filled would give its random items anew at each look, on
    // top of those it already holds.
    if (source.m_nFlags & kPileFilled)
        copy.DeleteAllEntries();
    game.m_ItemTypeTable.TransferItems(&copy, &shown, false);
}

// After the editor's item list: a filled pile holds what the player left in the list.
void KeepShownItems(CItemPile& pile, CItemPile& shown)
{
    // For a pile not yet filled the list is only a view: what the player changed there is dropped
    // and the pile keeps its entries.
    if (!(pile.m_nFlags & kPileFilled))
        return;
    // The shown items started as copies of these, so the old ones go first; otherwise the pile
    // would end up holding both sets.
    pile.DeleteAllItems();
    pile.MoveItemsFrom(&shown);
}

void AutoSave(CGame& game)
{
    if (game.m_Prefs.m_nAutoSave && game.m_pSaveManager)
        game.m_pSaveManager->SaveGame(0);
}
} // namespace

// Finds the cell faced in direction nDir and sends it a use event, with bRight choosing the wider
// set of targets. Without a facing cell the result is 0, the same as for an event that leads
// nowhere else; otherwise the event's own result is passed on.
int CMainGameScreen::Use(int nDir, int bRight)
{
    m_dpad.SetIdle();
    int x = 0;
    int y = 0;
    int nSide = -1;
    CMapArea* pMap = nullptr;
    CMapCell* pCell = GetFacingCell(nDir, x, y, nSide, pMap);
    if (!pCell)
        return 0;
    const int nResult =
        DispatchEvent(kEventUse, bRight ? kUseTargetsRight : kUseTargets, pMap, pCell, x, y, nSide);
    // A result of 0 keeps this screen, so a popup that is open now, perhaps opened by the event,
    // has to be drawn here.
    if (nResult == 0 && m_popupForm)
        m_popupForm->Draw();
    return nResult;
}

// Each ban is tested before the sound and the popup state, so a refusal leaves the screen as it
// was apart from the queued message.
void CMainGameScreen::OpenSpellForm()
{
    if (!m_pGame || IsBusy())
        return;
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && (pMap->m_nFlags & kMapDenyMagic))
    {
        QueueMessage("Magic is forbidden on this map.", 1, nullptr);
        return;
    }
    if (m_pGame->GetPlayer()->HasMagicImmunity())
    {
        QueueMessage("You have active magic immunity effect.", 1, nullptr);
        return;
    }
    CSpellForm* pForm = GetSpellForm();
    m_pGame->m_sounds.PlaySound("bsnd_bookopen", kSoundVolume);
    EnterPopupState(kPopupSpell);
    m_popupForm = pForm;
    pForm->Setup();
}

// Keeps the form in m_spellForm as well as returning it, because CastSelectedSpell reads the
// selection through that member once m_popupForm has been cleared.
CSpellForm* CMainGameScreen::GetSpellForm()
{
    m_spellForm = OwnedPopupForm<CSpellForm>(m_pOwnedSpellForm, m_pGame, this);
    return m_spellForm;
}

// The form holds either a chosen spell or a chosen item. A spell is paid for with mana; an item
// takes the other path, where no mana is asked for.
void CMainGameScreen::CastSelectedSpell()
{
    if (!m_spellForm)
        return;
    if (m_spellForm->IsSpellSelected())
        CastFromSpellBook(m_spellForm->GetSelectedSpell());
    else
        CastFromMagicItem(m_spellForm->GetSelectedItem());
}

// All refusals come before the first change, so a spell that is refused costs no mana, trains no
// skill and gives the creatures no turn.
void CMainGameScreen::CastFromSpellBook(const CSpell* pSpell)
{
    if (!pSpell || !m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Paralysis blocks every target mode but self, so a paralysed player can still cast on
    // themselves.
    if (pPlayer->IsParalyzed() && pSpell->m_nTargetMode != kSpellTargetSelf)
    {
        QueueMessage(kParalysedCastText, 1, nullptr);
        return;
    }
    // The price depends on the player's value in the spell's school, so it is worked out afresh
    // for each cast. Mana equal to the cost is enough: with 10 mana a spell of 10 goes through and
    // leaves 0.
    const int nSkill = pSpell->GetSchoolSkill(m_pGame);
    const int nCost = pSpell->GetManaCostAt(pPlayer->GetSkillValue(nSkill));
    if (pPlayer->m_nMana < nCost)
    {
        QueueMessage("You don't have enough mana.", 1, nullptr);
        return;
    }
    pPlayer->ChangeMana(-nCost, 0, 0);
    pPlayer->CountSkillUse(nSkill);
    // Set before the cast, so that it is in place while the spell runs: 1 for the spell book, 0 in
    // CastFromMagicItem.
    m_pGame->m_nCastSource = 1;
    CastKnownSpell(pSpell);
    StartCreatureTurns(0, 0, 0);
    AdvanceMinute();
}

// Follows CastFromSpellBook without its mana check and skill count. The spell is looked up here
// only for the refusals; CastItemSpell is given the item itself.
void CMainGameScreen::CastFromMagicItem(CItem* pItem)
{
    if (!pItem || !m_pGame)
        return;
    const CSpell* pSpell = MagicItemSpell(*m_pGame, *pItem);
    if (!pSpell)
        return;
    if (m_pGame->GetPlayer()->IsParalyzed() && pSpell->m_nTargetMode != kSpellTargetSelf)
    {
        QueueMessage(kParalysedCastText, 1, nullptr);
        return;
    }
    m_pGame->m_nCastSource = 0;
    CastItemSpell(pItem);
    StartCreatureTurns(0, 0, 0);
    AdvanceMinute();
}

// Setup runs before the popup state is entered, since it is the filled list that shows whether
// there is anything to drink. With an empty list only the message appears and no popup has to be
// undone.
void CMainGameScreen::OpenPotionForm()
{
    if (!m_pGame || IsBusy())
        return;
    CPotionForm* pForm = GetPotionForm();
    pForm->Setup();
    if (pForm->m_list.m_items.GetCount() == 0)
    {
        QueueMessage("You don't have any potions.", 1, nullptr);
        return;
    }
    EnterPopupState(kPopupPotion);
    m_popupForm = pForm;
}

void CMainGameScreen::DrinkSelectedPotion()
{
    if (CItem* pPotion = m_potionForm ? m_potionForm->GetSelectedPotion() : nullptr)
        DrinkPotion(pPotion);
}

// Applies the potion's spell to the player, uses the item and then destroys the stack. A second
// potion with a permanent attribute effect is refused while m_nPermanentPotions is not 0; that
// path returns early, so the potion is kept and no creature turns start.
void CMainGameScreen::DrinkPotion(CItem* pPotion)
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Only a stack of the backpack is drunk: it is deleted afterwards.
    if (pPotion && pPotion->m_pType && HoldsStack(pPlayer->m_backpack, pPotion))
    {
        const CItemType* pType = pPotion->m_pType;
        if (pType->HasPermanentAttributeEffect(pPotion))
        {
            if (pPlayer->m_nPermanentPotions != 0)
            {
                QueueMessage(
                    "You cannot drink more potions with permanent effects until your level advances.", 1,
                    nullptr);
                return;
            }
            pPlayer->m_nPermanentPotions = 1;
        }
        m_pGame->m_sounds.PlaySound("bsnd_drink", kSoundVolume);
        const char* pSpellId = pType->GetPotionSpell();
        if (const CSpell* pSpell = pSpellId && *pSpellId ? m_pGame->m_spells.FindById(pSpellId) : nullptr)
            StartSelfEffect(pSpell);
        // The order matters: UseItem still needs the stack, RemoveItemStack then takes it out of
        // the backpack, and only after that may it be deleted, or the backpack would keep a
        // dangling pointer.
        pPlayer->UseItem(pPotion);
        pPlayer->RemoveItemStack(pPotion);
        delete pPotion;
    }
    StartCreatureTurns(0, 0, 0);
}

// Only the first obstacle in the chain is reported, in the order map ban, nearby threat, poison,
// disease, missing food and water. Resting itself does not start here: when nothing stands in the
// way, a prompt is queued.
void CMainGameScreen::Rest()
{
    if (!m_pGame || IsBusy())
        return;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && (pMap->m_nFlags & kMapDenySleep))
        QueueMessage("You cannot rest here.", 1, nullptr);
    else if (IsThreatNear())
        QueueMessage("There are monsters around - you cannot rest here.", 1, nullptr);
    else if (pPlayer->IsPoisoned())
        QueueMessage("You're poisoned - resting would be lethal.", 1, nullptr);
    else if (pPlayer->IsSeriouslyDiseased())
        QueueMessage("You're seriously diseased - resting would be lethal.", 1, nullptr);
    else if (pPlayer->HasFoodAndWater())
        QueueRestPrompt("Do you want to rest here?");
    else if (pPlayer->IsUndead())
        QueueMessage("You need food and water to rest.\rAs an undead, you can eat rotten food and drink even "
                     "contaminated water.",
                     1, nullptr);
    else
        QueueMessage("You need food and water to rest.\rRotten food and contaminated water don't apply.", 1,
                     nullptr);
}

void CMainGameScreen::QueueRestPrompt(const char* pText)
{
    CGameEvent* pEvent = new CGameEvent;
    pEvent->m_type = kGameEventRestPrompt;
    pEvent->m_text.Assign(pText ? pText : "");
    // The queue owns the event once Add has succeeded. A result of 0 means it was not taken, so it
    // is freed here.
    if (m_events.Add(pEvent) == 0)
        delete pEvent;
}

// The message is run at once rather than waiting its turn, and the popup state is set last, so it
// is the rest prompt whatever state the message left behind.
void CMainGameScreen::AskRest(const char* pText)
{
    QueueMessage(pText, 12, nullptr);
    RunNextEvent(1);
    EnterPopupState(kPopupRestPrompt);
}

// Passes kRestHours, uses up food and water, then restores health and mana: fully, or by half of
// what is lacking if it rained on a surface map. The form is shown first and told of the outcome
// through SetMode once the weather is known.
void CMainGameScreen::OpenRestForm()
{
    if (!m_pGame)
        return;
    // Saved before the hours pass, so an automatic save holds the state from before the rest.
    AutoSave(*m_pGame);
    CRestForm* pForm = GetRestForm();
    EnterPopupState(kPopupRest);
    m_popupForm = pForm;
    pForm->Setup(nullptr);
    const CMapArea* pMap = GetCurrentMap();
    const bool bSurface = pMap && pMap->IsSurface();
    // Rain is looked at before and after the hours pass; either one spoils the rest. Off the
    // surface it does not count.
    const bool bRainedBefore = bSurface && GetWeatherRain() != 0;
    PassHours(kRestHours);
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->ConsumeFoodAndWater();
    UpdateSky(1);
    const bool bRained = bSurface && (bRainedBefore || GetWeatherRain() != 0);
    pForm->SetMode(bRained ? 1 : 0);
    // Half of the gap is given back, rounded down: 10 of 25 points lack 15, so 7 are added and the
    // player wakes with 17.
    if (bRained)
    {
        // Points above the maximum (after a night at an inn) are not lacking: they stay.
        if (pPlayer->m_nHp < pPlayer->GetMaxHp())
            pPlayer->SetHp(pPlayer->m_nHp + (pPlayer->GetMaxHp() - pPlayer->m_nHp) / 2, 0);
        if (pPlayer->m_nMana < pPlayer->GetMaxMana())
            pPlayer->SetMana(pPlayer->m_nMana + (pPlayer->GetMaxMana() - pPlayer->m_nMana) / 2, 0);
    }
    else
    {
        pPlayer->RestoreFullHp(0);
        pPlayer->RestoreFullMana(0);
    }
}

CRestForm* CMainGameScreen::GetRestForm()
{
    m_restForm = OwnedPopupForm<CRestForm>(m_pOwnedRestForm, m_pGame, this);
    return m_restForm;
}

// Returns 1 when the player's cell names a pile, even if nothing could be shown for it, and 0 when
// there is none.
int CMainGameScreen::ShowPileAtPlayer()
{
    CMapCell* pCell = GetCell(m_playerX, m_playerY);
    if (!pCell || !pCell->m_nItemPile)
        return 0;
    ShowPile(GetMapAt(m_playerX, m_playerY), FindItemPileAt(m_playerX, m_playerY, pCell->m_nItemPile), pCell);
    // What was taken or dropped there is drawn.
    if (m_pGame)
    {
        m_pGame->m_ScriptHost.MarkChanged(GetCurrentMap(), m_playerX, m_playerY, -1, 1);
        if (m_pGame->m_pCurrentScreen == this)
            RedrawScriptChanges();
    }
    return 1;
}

// Shows the pile through the scratch pile, never directly. KeepShownItems runs right after
// ShowItemList returns, so the list's contents are read back at that point. Without an editor host
// nothing is shown and the pile stays as it is.
void CMainGameScreen::ShowPile(CMapArea* pMap, CItemPile* pPile, CMapCell*)
{
    if (!pPile || !m_pGame)
        return;
    if (!m_scratchPile)
        m_scratchPile = std::make_unique<CItemPile>();
    FillShownPile(*m_pGame, *m_scratchPile, *pPile);
    if (!g_pEditorHost)
        return;
    g_pEditorHost->ShowItemList(pMap, m_scratchPile.get(), nullptr);
    KeepShownItems(*pPile, *m_scratchPile);
}

// The same path as ShowPile, but the pile is found through the object's pile number in its own
// map, and the object is passed to the list.
void CMainGameScreen::ShowContainer(CMapArea* pArea, CMapObject* pObject)
{
    if (!pArea || !pObject || !pObject->m_nItemPile || !m_pGame)
        return;
    CItemPile* pPile = pArea->FindItemPile(pObject->m_nItemPile);
    if (!pPile)
        return;
    if (!m_scratchPile)
        m_scratchPile = std::make_unique<CItemPile>();
    FillShownPile(*m_pGame, *m_scratchPile, *pPile);
    if (!g_pEditorHost)
        return;
    g_pEditorHost->ShowItemList(pArea, m_scratchPile.get(), pObject);
    KeepShownItems(*pPile, *m_scratchPile);
}

// Gathers what the inventory screen needs and returns its screen number. The floor pile may stay
// null, when a block fills the player's cell or the cell is missing.
int CMainGameScreen::OpenInventory()
{
    CItemPile* pFloor = nullptr;
    if (CMapCell* pCell = GetCell(m_playerX, m_playerY))
    {
        // A block that fills its cell leaves no room for a floor pile.
        if (pCell->m_nItemPile)
            pFloor = FindItemPileAt(m_playerX, m_playerY, pCell->m_nItemPile);
        else if (!pCell->m_pBlock || !(pCell->m_pBlock->m_nCatalogueFlags & kCatFillsPosition))
        {
            // Remembered together with its map only when it is made here, so that
            // DeleteEmptyFloorPile can later remove it if nothing was dropped; a pile that was
            // already there is never noted.
            pFloor = m_pMadeFloorPile = CreateItemPileAt(m_playerX, m_playerY);
            m_pMadeFloorMap = GetMapAt(m_playerX, m_playerY);
        }
    }
    if (m_pGame)
        m_pGame->m_ScriptHost.MarkChanged(GetCurrentMap(), m_playerX, m_playerY, -1, 1);
    TakeThumbnail();
    if (m_pGame)
        m_pGame->m_sounds.PlaySound("bsnd_bagopen", kSoundVolume);
    // The handover fields must be set before the screen number is returned, as they carry the
    // floor pile across.
    m_nHandOver1 = 1;
    m_pHandOver2 = pFloor;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0; // the inventory takes the game's current map
    m_bKeepSuspended = 1;
    return kScreenInventory;
}

// Removes the pile that OpenInventory made if it is still empty of both items and entries. Both
// members are cleared at once, so a second call does nothing. If the pile has view slot 12 and
// m_pileNumber is 13, the number goes back to 12; if later piles have moved it on, it stays.
void CMainGameScreen::DeleteEmptyFloorPile()
{
    CItemPile* pPile = std::exchange(m_pMadeFloorPile, nullptr);
    CMapArea* pMap = std::exchange(m_pMadeFloorMap, nullptr);
    // The pile must still be a shown map's: a transition or a load may have taken it away.
    if (!pPile || !IsWindowMap(pMap) || pMap->m_ItemPiles.IndexOf(pPile) < 0 || pPile->GetItemCount() > 0 ||
        pPile->GetEntryCount() > 0)
        return;
    int wx = 0;
    int wy = 0;
    CMapCell* pCell = MapToWindow(pMap, pPile->m_nX, pPile->m_nY, wx, wy) ? GetCell(wx, wy) : nullptr;
    // The cell's reference is cleared only if it still names this pile. A pile with a position
    // that its cell no longer names is left alone.
    if (pCell && pCell->m_nItemPile == pPile->m_nId)
    {
        pCell->m_nItemPile = 0;
        StoreCell(wx, wy);
    }
    else if (pPile->m_nX != kPileNoPosition)
        return;
    // The view number goes back too, so that openings do not use the numbers up.
    if (pPile->m_nViewSlot != 0 && pPile->m_nViewSlot + 1 == m_pileNumber)
        --m_pileNumber;
    // Comes last, because the pile's position, view slot and id are read from it up to here.
    pMap->DeleteItemPile(pPile->m_nId);
}

// Returns 0 whether or not the map opens, since it is a popup and the main screen stays.
int CMainGameScreen::OpenWorldMap()
{
    // Not during a step or turn, with events queued or over another popup.
    if (!m_pGame || m_moving || m_turning || m_events.GetCount() > 0 || m_popupState != kPopupNone)
        return 0;
    CWorldMapForm* pForm = GetWorldMapForm();
    EnterPopupState(kPopupWorldMap);
    m_popupForm = pForm;
    m_pGame->m_sounds.PlaySound("bsnd_letteropenclose", kSoundVolume);
    pForm->Setup();
    Invalidate();
    return 0;
}

CLockPickForm* CMainGameScreen::GetLockPickForm()
{
    return OwnedPopupForm<CLockPickForm>(m_pOwnedLockPickForm, m_pGame, this);
}

CPotionForm* CMainGameScreen::GetPotionForm()
{
    m_potionForm = OwnedPopupForm<CPotionForm>(m_pOwnedPotionForm, m_pGame, this);
    return m_potionForm;
}

CWorldMapForm* CMainGameScreen::GetWorldMapForm()
{
    m_worldMapForm = OwnedPopupForm<CWorldMapForm>(m_pOwnedWorldMapForm, m_pGame, this);
    return m_worldMapForm;
}

// Does nothing for a player who is not paralysed, so the message appears only when the state
// really ends.
void CMainGameScreen::EndParalysis()
{
    if (!m_pGame)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    if (!pPlayer->IsParalyzed())
        return;
    QueueMessage("You're no longer paralyzed.", 1, nullptr);
    pPlayer->RemoveTemporaryEffects(kEffectParalyze);
    // The counter too, or the player would stay paralysed after the message.
    pPlayer->m_nParalysed = 0;
}

// A result other than 0 is passed up from the inventory or a key; the popup commands and unknown
// numbers give 0.
int CMainGameScreen::OnCommand(uint16_t nCommand)
{
    // Only the popup state and the pointer on show are reset. The forms themselves live on, which
    // is what lets a selection be read after closing.
    auto closePopup = [this]()
    {
        m_popupState = kPopupNone;
        m_popupForm = nullptr;
    };
    switch (nCommand)
    {
    case 5: // rest form done
        if (m_restForm)
            m_restForm->ReleasePictures();
        closePopup();
        Invalidate();
        UpdateAmbientSounds();
        return 0;
    case 228: // ship travel, continue
        CloseTravelForm();
        [[fallthrough]];
    case 279: // enchanting done
        closePopup();
        Invalidate();
        UpdateAmbientSounds();
        return 0;
    case 36:
    case 544:
    case 545:
        return OpenInventory();
    case 48:  // world map closed
    case 232: // mark and recall done
        closePopup();
        Invalidate();
        return 0;
    case 103: // lock picking: a failed attempt sprang the trap
    case 104: // lock picking closed
    case 225: // potion form cancelled
        closePopup();
        Invalidate();
        if (nCommand == 103)
            FireTrap();
        return 0;
    case 218: // spell book: cast
    case 219: // spell book closed
        closePopup();
        Invalidate();
        // Cast after closing, so that a popup state set by the spell is not wiped by closePopup.
        // Command 219 goes the same way without casting.
        if (nCommand == 218)
            CastSelectedSpell();
        return 0;
    case 224:
        closePopup();
        Invalidate();
        DrinkSelectedPotion();
        return 0;
    case 535:
        return OpenWorldMap();
    case 536:
        return OnKey(kKeyTurnLeft);
    case 537:
        return OnKey(kKeyForward);
    case 538:
        return OnKey(kKeyTurnRight);
    case 539:
        return OnKey(kKeyStrafeLeft);
    case 540:
        return OnKey(kKeyBack);
    case 541:
        return OnKey(kKeyStrafeRight);
    case 542:
        Attack();
        return 0;
    case 543:
        OpenSpellForm();
        return 0;
    case 546:
        OpenPotionForm();
        return 0;
    case 547:
        Rest();
        return 0;
    default:
        return 0;
    }
}
