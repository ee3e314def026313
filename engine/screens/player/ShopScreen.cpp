/*
 * Trades single items between an NPC's stock pile and the player's backpack against gold. Open
 * stores the NPC, gets the pile restocked, builds the widgets and fills the grid from the side
 * that m_bShowingStock selects. Input arrives in OnCommand, where a pending prompt in
 * m_nPromptState takes the command before the ordinary buttons do. OnBuy and OnSell check and, if
 * needed, ask; Buy and Sell then move the item, and all four get their cell from HeldCell because
 * the piles can change from outside. Item descriptions and messages share one info panel, and
 * OnTimer brings the description back when a timed message ends.
 */
#include "engine/screens/player/ShopScreen.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"

#include <algorithm>

namespace
{

constexpr uint32_t kListMessageTime = 2000;
constexpr uint32_t kMessageTime = 3000;
constexpr int kTradeVolume = 10;
constexpr char kCoinGlyph = 9;
constexpr uint16_t kCancelKey = 3007;
constexpr uint32_t kYesNoMask = kMessageYes | kMessageNo;
constexpr int kSubtypeShield = 1;
// Above this a pack weight or capacity no longer fits the decimal form.

// A text of the system with no room for a name; the stock pile is missing when the map has no free
// item-pile id.
constexpr const char* kNoStockText = "There is no room for goods here.";

// Interface picture records of the screen (device kinds 3 and 4, then the small kinds where they differ).
constexpr int kTopFrameRecord = 3100;
constexpr int kInnerFrameRecord = 3190;
constexpr int kSmallFrameRecord = 3923;
constexpr int kSelectionFrameRecord = 3210;
constexpr int kInfoBackRecord = 4134;
constexpr int kInfoForwardRecord = 4136;

// Cell size, page shape and cell border of the item grid for one device kind.
struct GridGeometry
{
    int nKind;
    int nCellWidth;
    int nCellHeight;
    int nColumns;
    int nRows;
    int nBorderRecord;
};

// One row for each device kind that has its own grid; Build falls back to the editor's row for the
// others. Kind 9, for example, has cells of 60 by 69 in 6 columns and 6 rows, so 36 to a page.
constexpr GridGeometry kGridGeometries[] = {
    {2, 40, 56, 4, 5, kSmallFrameRecord},  {3, 46, 57, 6, 4, kSmallFrameRecord},
    {4, 50, 66, 5, 4, kInnerFrameRecord},  {18, 50, 66, 5, 4, kInnerFrameRecord},
    {5, 40, 52, 5, 2, kSmallFrameRecord},  {8, 40, 52, 5, 2, kSmallFrameRecord},
    {6, 40, 52, 4, 4, kSmallFrameRecord},  {7, 40, 52, 5, 3, kSmallFrameRecord},
    {9, 60, 69, 6, 6, kInnerFrameRecord},  {10, 60, 69, 6, 4, kInnerFrameRecord},
    {11, 60, 69, 6, 3, kInnerFrameRecord}, {14, 64, 69, 8, 6, kInnerFrameRecord},
    {15, 64, 73, 8, 7, kInnerFrameRecord}, {16, 40, 55, 8, 3, kSmallFrameRecord},
    {17, 46, 57, 5, 4, kSmallFrameRecord},
};

bool IsIn(int n, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), n) != values.end();
}

// The run of picture slots that starts with the record; null when the game does not load the record.
CPicture* const* RecordSlots(const CGame* pGame, int nRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord) : nullptr;
}

CFramePieces FrameOf(const CGame* pGame, int nRecord)
{
    return CFramePieces{RecordSlots(pGame, nRecord)};
}

const GridGeometry* FindGeometry(int nKind)
{
    for (const GridGeometry& geometry : kGridGeometries)
    {
        if (geometry.nKind == nKind)
            return &geometry;
    }
    return nullptr;
}

// Without a game the editor's kind counts, so a layout can still be chosen.
int DeviceKind(const CGame* pGame)
{
    return pGame ? pGame->m_nDeviceKind : kDeviceKindEditor;
}

void SetButtonPictures(CGameButton& button, const CGame* pGame, int nRecord, int nSmallRecord,
                       uint32_t nCommand, uint16_t nHotKey)
{
    button.SetPictureSet(pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr, nCommand,
                         nHotKey, 0);
}

} // namespace

// The order matters: PrepareStock reads the NPC fields, and Build leaves the gold label empty and
// the grid unfilled, so UpdateGoldLabel and FillList have to follow it.
void CShopScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    // A prompt or timed message left from an earlier opening must not catch the first command or
    // overwrite the panel of this one.
    m_nPromptState = kShopPromptNone;
    m_bMessageTimerOn = 0;
    m_confirmForm.Attach(m_pGame);
    if (CMainGameScreen* pPlay = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pPlay->StopGameSounds(0);
    m_pNpcObject = static_cast<CMapObject*>(pValue3);
    m_pNpcType = static_cast<CNpcType*>(pValue2);
    if (!m_pNpcType)
        DebugHalt("CShopScreen::Open: no NPC type");
    // The callers hand over 0 for the map: the shop is on the game's current map.
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    PrepareStock(pWorld ? pWorld->GetCurrentMap() : nullptr);
    m_bShowingStock = 1;
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    Build();
    UpdateGoldLabel();
    FillList();
    Invalidate();
    Draw();
    ResetInputTick();
}

// Starts from null, so each early exit leaves the shop without stock; OnBuy and OnSell then answer
// with kNoStockText instead of trading.
void CShopScreen::PrepareStock(CMapArea* pMap)
{
    m_pStock = nullptr;
    if (!pMap || !m_pNpcObject || !m_pNpcType)
        return;
    // Restocking gives a shop without a pile of the map a new one, filled at once; with no free pile id
    // the NPC keeps none.
    m_pNpcType->RestockShop(pMap, m_pNpcObject);
    // An item pile id of 0 means that the NPC's object has no pile.
    if (m_pNpcObject->m_nItemPile != 0)
        m_pStock = pMap->FindItemPile(m_pNpcObject->m_nItemPile);
}

// Also runs again from Reposition, so it first takes every control out; the widgets are members
// and would otherwise be placed a second time. Texts and cells are not restored here, which is
// left to the caller.
void CShopScreen::Build()
{
    RemoveAllControls();
    SetFormId(kLayoutFormShop);
    const CGame* pGame = m_pGame;
    const int nKind = DeviceKind(pGame);

    const CFramePieces dialogFrame = DialogOuterFramePieces(pGame);
    // The two arrays run in parallel: frame i gets the key and the sides at index i. The fifth
    // frame, around the grid, has its own pictures and is set up below.
    const uint16_t frameKeys[] = {kShopKeyOuterFrame, kShopKeyFrameA, kShopKeyFrameB, kShopKeyFrameC};
    const uint32_t frameSides[] = {kFrameSidesAll, kFrameSideLeft, kFrameSideBottom, kFrameSideLeft};
    for (int i = 0; i < 4; ++i)
    {
        Place(m_frames[i], frameKeys[i]);
        m_frames[i].m_bKeyed = 0;
        m_frames[i].SetFrame(dialogFrame, 0, 0, frameSides[i]);
    }
    Place(m_frames[4], kShopKeyGridFrame);
    m_frames[4].m_bKeyed = 1;
    const uint32_t nTopSides = nKind == 16                ? kFrameSideLeft
                               : IsIn(nKind, {3, 10, 17}) ? kFrameSideTop | kFrameSideBottom
                                                          : kFrameSideBottom;
    const CFramePieces topFrame{pGame ? pGame->FindInterfaceSlots(kTopFrameRecord, kInnerFrameRecord)
                                      : nullptr};
    m_frames[4].SetFrame(topFrame, 0, 0, nTopSides);

    Place(m_face, kShopKeyFace);
    // An NPC type without a face id shows the script host's current speaker face instead.
    const char* pFaceId = m_pNpcType ? m_pNpcType->m_pFaceId : nullptr;
    if (pFaceId && *pFaceId)
        m_face.SetPortrait(pFaceId, 0);
    else
        m_face.SetPicture(pGame ? pGame->m_ScriptHost.GetSpeakerFace() : nullptr, 0);

    Place(m_name, kShopKeyName);
    m_name.Setup(m_pNpcType ? TextOrEmpty(m_pNpcType->m_pName) : "", kLabelCentred | kLabelCentredVertically,
                 1, 0xBEC8D2, 0);

    Place(m_grid, kShopKeyGrid);
    const GridGeometry* pGeometry = FindGeometry(nKind);
    // The editor's kind must keep its row in the table, because the result of this second search
    // is used without another check.
    if (!pGeometry)
    {
        DebugHalt("CShopScreen::Build: no grid geometry for the device kind");
        pGeometry = FindGeometry(kDeviceKindEditor);
    }
    m_grid.Setup(1, 0, FrameOf(pGame, kSelectionFrameRecord), FrameOf(pGame, pGeometry->nBorderRecord),
                 pGeometry->nCellWidth, pGeometry->nCellHeight, pGeometry->nColumns, pGeometry->nRows,
                 kFrameSidesAll, m_pNpcType && pGame ? m_pNpcType->GetPriceFactor(pGame) : 10, 1);

    Place(m_info, kShopKeyInfo);
    m_info.Setup(2, 0xFFFFFF, 1, 0xC8C8C8, 0, 1, 1, 1, 0xFF6464, 0x64C8C8);

    m_infoBack.SetPictureSet(RecordSlots(pGame, kInfoBackRecord), kShopKeyInfoBack, 0, 0);
    m_infoBack.m_bKeyed = 1;
    Place(m_infoBack, kShopKeyInfoBack);
    m_infoForward.SetPictureSet(RecordSlots(pGame, kInfoForwardRecord), kShopKeyInfoForward, 0, 0);
    m_infoForward.m_bKeyed = 1;
    Place(m_infoForward, kShopKeyInfoForward);
    SetButtonPictures(m_previousPage, pGame, 3220, 4229, kShopKeyPreviousPage, 0);
    m_previousPage.m_bKeyed = 1;
    Place(m_previousPage, kShopKeyPreviousPage);
    SetButtonPictures(m_nextPage, pGame, 3222, 4231, kShopKeyNextPage, 0);
    m_nextPage.m_bKeyed = 1;
    Place(m_nextPage, kShopKeyNextPage);
    SetButtonPictures(m_exit, pGame, 3287, 3726, kShopKeyExit, kCancelKey);
    Place(m_exit, kShopKeyExit);
    SetButtonPictures(m_buy, pGame, 3226, 3687, kShopKeyBuy, 0);
    m_buy.m_bCommandOnPress = 0;
    Place(m_buy, kShopKeyBuy);
    SetButtonPictures(m_sell, pGame, 3228, 3689, kShopKeySell, 0);
    m_sell.m_bCommandOnPress = 0;
    Place(m_sell, kShopKeySell);

    // Yes and No: the bar pictures, the three normal pieces followed by the three pressed ones; the large
    // kinds have their own.
    const bool bLarge = IsIn(nKind, {9, 10, 11, 14, 15, 17, 18});
    const CBarPieces normal{pGame ? pGame->FindInterfaceSlots(bLarge ? 4145 : 3230, 4063) : nullptr};
    // The pressed pieces begin kBarPieceCount slots after the normal ones; the check keeps the
    // offset from being added to a null run.
    const CBarPieces pressed{normal.m_ppSlots ? normal.m_ppSlots + kBarPieceCount : nullptr};
    m_bYesNoPlaced = true;
    CGameTextButton* const answers[] = {&m_yes, &m_no};
    const uint16_t answerKeys[] = {kShopKeyYes, kShopKeyNo};
    const char* const captions[] = {"Yes", "No"};
    for (int i = 0; i < 2; ++i)
    {
        CGameTextButton& button = *answers[i];
        // Place stands left of the && so that No is placed even when Yes has no key. The flag
        // stays true only if both were placed.
        m_bYesNoPlaced = Place(button, answerKeys[i]) && m_bYesNoPlaced;
        button.SetupWithPictures(captions[i], answerKeys[i], pressed, normal);
        // Centres the answer in the info panel, which therefore has to be placed earlier. With the
        // panel at x 100 and 200 wide, a button 60 wide lands at 100 + 140 / 2 = 170.
        button.SetPosition(m_info.m_nX + (m_info.m_nWidth - button.m_nWidth) / 2, button.m_nY);
        // Out of the form again at once: the button is now fully set up, and ShowYesNo adds it
        // when the price prompt needs it.
        RemoveControl(&button);
    }

    Place(m_goldFrame, kShopKeyGoldFrame);
    m_goldFrame.m_bKeyed = 1;
    const bool bSmallInner = IsIn(nKind, {5, 7, 8});
    m_goldFrame.SetFrame(FrameOf(pGame, bSmallInner ? kSmallFrameRecord : kInnerFrameRecord), 0, 0,
                         IsIn(nKind, {5, 7, 8, 10, 11}) ? kFrameSidesAll : kFrameSideLeft | kFrameSideRight);
    Place(m_goldLabel, kShopKeyGold);
    const uint32_t nGoldAlign =
        IsIn(nKind, {5, 8}) ? kLabelCentred | kLabelCentredVertically : kLabelLeft | kLabelCentredVertically;
    m_goldLabel.Setup("", nGoldAlign, 1, 0xC8C8C8, 0);
    m_bReady = 1;
    Invalidate();
}

// Loads the grid with the stock, or with the backpack filtered by the NPC type, and selects the
// first cell. It ends in ShowItemInfo, which overwrites the info panel, so a caller with a message
// must show it afterwards.
void CShopScreen::FillList()
{
    if (m_bShowingStock && m_pStock)
        m_grid.Fill(m_pStock, 0, 1, nullptr);
    else if (!m_bShowingStock && m_pNpcType && m_pGame)
        m_grid.Fill(&m_pGame->GetPlayer()->m_backpack, 0, 0, m_pNpcType);
    else
    {
        // No pile to show: an empty grid.
        m_grid.m_cells.RemoveAll();
        m_grid.m_nFirstShown = 0;
        m_grid.m_bBuying = m_bShowingStock;
    }
    // -1 means no selection and is used for an empty grid.
    m_grid.SetSelection(m_grid.m_cells.GetCount() > 0 ? 0 : -1);
    m_grid.Invalidate();
    UpdatePageButtons();
    ShowItemInfo();
}

// Call this before using the selected cell: its item pointer may be out of date. On null the
// caller has to stop, because either nothing is selected or the list has just been filled again
// and the old cell pointers no longer count.
CGameGridCell* CShopScreen::HeldCell()
{
    // A stock pile that the editor removed meanwhile is the shop's no longer: it has no stock from then on.
    if (m_pStock && m_pGame && m_pGame->IsRetired(m_pStock))
    {
        // Cleared before FillList, which comes back here through ShowItemInfo; with the retired
        // pile still set, the two could call each other without end.
        m_pStock = nullptr;
        FillList();
        return nullptr;
    }
    CGameGridCell* pCell = m_grid.m_pSelected;
    if (!pCell || !m_pGame)
        return nullptr;
    const CItemPile* pPile = m_bShowingStock ? m_pStock : &m_pGame->GetPlayer()->m_backpack;
    // HasItem has to come first: it only looks for the pointer in the pile, and the item's type
    // may be read only once the item is known to be there. The type comparison then rejects a
    // different item found at the same address.
    if (pPile && pPile->HasItem(pCell->m_pStack) && pCell->m_pStack->m_pType == pCell->m_pType)
        return pCell;
    FillList();
    return nullptr;
}

// While the player's items are up, the button only switches to the stock; a second press buys the
// selected item.
void CShopScreen::OnBuy()
{
    if (!m_bShowingStock)
    {
        m_bShowingStock = 1;
        FillList();
        // Shown after FillList, which has just written the first item's description into the same
        // panel.
        ShowTimedMessage("Shop items", kListMessageTime);
        return;
    }
    if (!m_pStock)
    {
        ShowTimedMessage(kNoStockText, kMessageTime);
        return;
    }
    const CGameGridCell* pCell = HeldCell();
    if (!pCell)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    if (!pPlayer->HasGold(pCell->m_nValue))
    {
        ShowTimedMessage("You don't have enough gold.", kMessageTime);
        return;
    }
    if (m_pGame->m_Prefs.m_nBuySellConfirmation)
    {
        // Set before the box opens, since the answer comes back through OnCommand and is told
        // apart by this state. Nothing is bought yet; Buy fetches the cell afresh when the answer
        // is Yes.
        m_nPromptState = kShopPromptBuy;
        CGameString text("Do you want to buy ");
        pPlayer->FormatItemName(pCell->m_pType, 1, text);
        text.Append("?");
        ShowMessage(m_pGame, text.GetString(), kYesNoMask, &m_confirmText, &m_confirmForm, this);
        return;
    }
    Buy();
}

// The item has already left its pile when this is called. A cell with a count of 3 drops to 2 and
// now stands for pNext; with a count of 1, or with no matching item left, the whole cell goes. The
// index is kept, so the selection can pass to the cell that moves up.
void CShopScreen::TakeOneFromCell(CItem* pNext)
{
    CGameGridCell* pCell = m_grid.m_pSelected;
    const int nIndex = m_grid.m_nSelected;
    if (!pCell)
        return;
    if (pCell->m_nCount <= 1 || !pNext)
    {
        m_grid.m_cells.Remove(pCell);
        delete pCell;
        // The pointer refers to the deleted cell and must be gone before SetSelection runs.
        m_grid.m_pSelected = nullptr;
        m_grid.SetSelection(nIndex);
        m_grid.Invalidate();
        return;
    }
    --pCell->m_nCount;
    pCell->m_pStack = pNext;
    m_grid.SetSelection(nIndex);
    // No other cell has moved here, so a single one is redrawn; removing a cell shifts those
    // behind it and needs the whole grid.
    m_grid.RedrawCell(nIndex);
}

// Expects OnBuy to have checked the gold; here the price is taken without asking again.
void CShopScreen::Buy()
{
    CGameGridCell* pCell = HeldCell();
    if (!pCell || !m_pStock)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Price, item and type are copied out first, because TakeOneFromCell may delete the cell while
    // they are still needed for the message.
    const int32_t nPrice = pCell->m_nValue;
    CItem* pItem = pCell->m_pStack;
    const CItemType* pType = pCell->m_pType;
    pPlayer->CountSkillUse(kSkillMercantile);
    pPlayer->RemoveGold(nPrice, 0);
    m_pStock->DetachItem(pItem);
    // Searched after the item has been detached, so the result is another one of the same sort
    // still in the stock, or null when the cell has to go.
    CItem* pNext = m_pStock->FindMatchingItem(pType, pItem);
    CGameString text("You have purchased ");
    pPlayer->FormatItemName(pType, 1, text);
    pPlayer->AddItemStack(pItem);
    TakeOneFromCell(pNext);
    m_pGame->m_sounds.PlaySound("bsnd_pickup", kTradeVolume);
    text.AppendFormat(" for %u gold.", static_cast<unsigned>(nPrice));
    FormatNumberGlyphs(text);
    ShowTimedMessage(text.GetString(), kMessageTime);
    AfterTrade();
}

// bForced is 1 after a Yes to the price prompt: it skips that prompt and the confirmation box, but
// the other checks run again. While the stock is up, the button only switches to the player's
// items.
void CShopScreen::OnSell(int bForced)
{
    if (m_bShowingStock)
    {
        m_bShowingStock = 0;
        FillList();
        ShowTimedMessage("Player items", kListMessageTime);
        return;
    }
    if (!m_pStock || !m_pNpcType)
    {
        ShowTimedMessage(kNoStockText, kMessageTime);
        return;
    }
    const CGameGridCell* pCell = HeldCell();
    if (!pCell)
        return;
    CGameString text;
    if (pCell->m_nFlags & kCellEssential)
    {
        ShowTimedMessage("You can't sell this item.", kMessageTime);
        return;
    }
    // The NPC type holds one bit for each category it trades in; the item's category must be among
    // them.
    if (!(m_pNpcType->m_nCategories & m_pGame->m_ItemTypeTable.GetCategoryBit(pCell->m_nCategory)))
    {
        text.Format("%s doesn't purchase such things.", TextOrEmpty(m_pNpcType->m_pName));
        ShowTimedMessage(text.GetString(), kMessageTime);
        return;
    }
    // The most this NPC pays for one item, with 0 for one who buys nothing. Sell uses it as a cap
    // and does not count it down.
    const uint32_t nMaximum = m_pNpcType->m_nShopGold;
    if (nMaximum == 0)
    {
        text.Format("%s doesn't purchase anything.", TextOrEmpty(m_pNpcType->m_pName));
        ShowTimedMessage(text.GetString(), kMessageTime);
        return;
    }
    // Compared in 64 bits because one side is unsigned and the other signed. With a maximum of
    // 100, a value of 250 brings up the price prompt, while a value of exactly 100 does not.
    if (static_cast<int64_t>(nMaximum) < pCell->m_nValue && !bForced)
    {
        ShowPricePrompt();
        return;
    }
    if (bForced || !m_pGame->m_Prefs.m_nBuySellConfirmation)
    {
        Sell();
        return;
    }
    m_nPromptState = kShopPromptSell;
    text.Assign("Do you want to sell ");
    m_pGame->GetPlayer()->FormatItemName(pCell->m_pType, 1, text);
    text.Append("?");
    ShowMessage(m_pGame, text.GetString(), kYesNoMask, &m_confirmText, &m_confirmForm, this);
}

void CShopScreen::Sell()
{
    CGameGridCell* pCell = HeldCell();
    if (!pCell || !m_pStock || !m_pNpcType)
        return;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // Pays the lower of value and cap: an item worth 250 brings 100 from an NPC whose limit is
    // 100.
    const auto nAmount = static_cast<int32_t>(
        std::min<int64_t>(pCell->m_nValue, static_cast<int64_t>(m_pNpcType->m_nShopGold)));
    CItem* pItem = pCell->m_pStack;
    const CItemType* pType = pCell->m_pType;
    // A worn item stacks with its spare twins: a spare goes first, and the worn one stays the cell's.
    CItem* pSpare =
        pPlayer->IsEquipped(pItem)
            ? pPlayer->m_backpack.FindMatchingItem(pType, pItem, pPlayer->m_pEquipment, kEquipmentSlotCount)
            : nullptr;
    if (pSpare)
        pItem = pSpare;
    pPlayer->RemoveItemStack(pItem);
    // After a spare is sold, the cell goes on standing for the worn item. With one worn and one
    // spare, the count drops from 2 to 1 and the worn item itself goes only at the next sale.
    CItem* pNext = pSpare ? pCell->m_pStack : pPlayer->m_backpack.FindMatchingItem(pType, pItem);
    CGameString text("You have sold ");
    pPlayer->FormatItemName(pType, 1, text);
    // The sold item joins the stock, so it turns up there when that list is next filled.
    m_pStock->AddItem(pItem);
    pPlayer->AddGold(nAmount, 0, 0);
    pPlayer->CountSkillUse(kSkillMercantile);
    TakeOneFromCell(pNext);
    m_pGame->m_sounds.PlaySound("bsnd_drop", kTradeVolume);
    text.AppendFormat(" for %u gold.", static_cast<unsigned>(nAmount));
    FormatNumberGlyphs(text);
    ShowTimedMessage(text.GetString(), kMessageTime);
    AfterTrade();
}

// Leaves the grid's contents alone: TakeOneFromCell has already updated the cell, and FillList
// would jump back to the first item and wipe out the trade message.
void CShopScreen::AfterTrade()
{
    UpdateGoldLabel();
    UpdatePageButtons();
    RefreshTestPlayerField(ETestPlayerField::List);
    RefreshTestPlayerField(ETestPlayerField::Gold);
}

// Does nothing when the layout lacks a key for either answer.
void CShopScreen::ShowYesNo(bool bShow)
{
    if (!m_bYesNoPlaced)
        return;
    for (CGameTextButton* pButton : {&m_yes, &m_no})
    {
        if (bShow)
        {
            AddControl(pButton);
            pButton->Enable(1);
        }
        else
            RemoveControl(pButton);
    }
}

// Also called by Reposition to bring a pending prompt back, so it sets the text, the buttons and
// the state together.
void CShopScreen::ShowPricePrompt()
{
    CGameString text;
    text.Format("I can't pay you more than %u. Do we have a deal?",
                static_cast<unsigned>(m_pNpcType ? m_pNpcType->m_nShopGold : 0));
    // A time of 0 also stops a running message timer, which would otherwise replace the question
    // with the item description while the buttons are still up.
    ShowTimedMessage(text.GetString(), 0);
    ShowYesNo(true);
    m_nPromptState = kShopPromptPriceCap;
}

void CShopScreen::ShowTimedMessage(const char* pText, uint32_t nMilliseconds)
{
    m_info.SetText("", pText, 0, 0);
    m_info.Invalidate();
    UpdateInfoPageButtons();
    m_bMessageTimerOn = nMilliseconds > 0 ? 1 : 0;
    // At tick 5000 a message of 3000 expires at 8000, and OnTimer clears it on its first call past
    // that.
    if (m_bMessageTimerOn)
        m_nMessageExpiry = GetTicks() + nMilliseconds;
}

void CShopScreen::ShowItemInfo()
{
    // A list filled again shows the info of its own selection.
    if (m_grid.m_pSelected && m_pGame && !HeldCell())
        return;
    const CGameGridCell* pCell = m_grid.m_pSelected;
    if (!pCell || !pCell->m_pType || !m_pGame)
    {
        m_info.SetText("", "", 0, 0);
        m_info.Invalidate();
        UpdateInfoPageButtons();
        return;
    }
    CGameString heading;
    pCell->m_pType->FormatName(pCell->m_pStack, &heading, false);
    CGameString body;
    if (m_pGame->GetPlayer()->IsEquipped(pCell->m_pStack))
    {
        // Weapons and shields are called wielded, any other worn item equipped. A shield is armour
        // of either weight with the shield subtype, so category and subtype are both needed.
        const bool bWielded =
            pCell->m_nCategory == kItemCategoryWeapon || ((pCell->m_nCategory == kItemCategoryHeavyArmor ||
                                                           pCell->m_nCategory == kItemCategoryLightArmor) &&
                                                          pCell->m_nSubtype == kSubtypeShield);
        body.Assign(bWielded ? "(wielded)\r" : "(equipped)\r");
    }
    pCell->m_pType->FormatDescription(pCell->m_pStack, 0, &body, false);
    FormatNumberGlyphs(body);
    m_info.SetText(heading.GetString(), body.GetString(), (pCell->m_nFlags & kCellMagic) ? 1 : 0,
                   (pCell->m_nFlags & kCellEssential) ? 1 : 0);
    m_info.Invalidate();
    UpdateInfoPageButtons();
}

void CShopScreen::UpdatePageButtons()
{
    m_previousPage.Enable(m_grid.m_nFirstShown != 0 ? 1 : 0);
    // With 20 cells to a page and 45 items, the button is on at first cell 20 (45 > 40) and off at
    // 40 (45 is not above 60).
    m_nextPage.Enable(m_grid.m_cells.GetCount() > m_grid.m_nFirstShown + m_grid.CellsPerPage() ? 1 : 0);
    m_previousPage.Invalidate();
    m_nextPage.Invalidate();
}

void CShopScreen::UpdateInfoPageButtons()
{
    const int nPages = m_info.m_pages.GetCount();
    const int nPage = m_info.m_nCurrentPage;
    // A text that fits on one page needs no page buttons, so both are hidden.
    const bool bShow = !(nPage == 0 && nPages == 1);
    for (CGameButton* pButton : {&m_infoBack, &m_infoForward})
    {
        if (pButton->IsPlaced() && pButton->IsVisible() != bShow)
            pButton->Show(bShow ? 1 : 0);
    }
    if (!bShow)
        return;
    // Page numbers start at 0: on page 1 of 3 both buttons work, on page 2 only the one back.
    m_infoBack.Enable(nPage > 0 ? 1 : 0);
    m_infoForward.Enable(nPage + 1 < nPages ? 1 : 0);
    m_infoBack.Invalidate();
    m_infoForward.Invalidate();
}

void CShopScreen::StepInfoPage(int nStep)
{
    const int nPage = m_info.m_nCurrentPage + nStep;
    // A step past either end is ignored, so the current page stays valid.
    if (nPage < 0 || nPage >= m_info.m_pages.GetCount())
        return;
    m_info.m_nCurrentPage = nPage;
    m_info.Invalidate();
    Invalidate();
    UpdateInfoPageButtons();
}

void CShopScreen::UpdateGoldLabel()
{
    if (!m_pGame)
        return;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    CGameString gold;
    m_pGame->FormatAmount(pPlayer->GetGold(), gold);
    CGameString packText;
    pPlayer->FormatPackFigures(packText, "/");
    const int nKind = m_pGame->m_nDeviceKind;
    // These point into gold and packText, which must stay unchanged until the text has been
    // formatted.
    const char* g = gold.GetString();
    const char* pack = packText.GetString();
    CGameString text;
    // The wording depends on the room each kind has: three lines for kind 7, four for 5 and 8, a
    // short single line without the coin for 2, 6, 12 and 13, and a wide one for the rest.
    if (nKind == 7)
        text.Format("Gold:%s\rPack:\r%s", g, pack);
    else if (nKind == 5 || nKind == 8)
        text.Format("Gold:\r%s\rPack:\r%s", g, pack);
    else if (IsIn(nKind, {2, 6, 12, 13}))
        text.Format("Gold:%s, Pack:%s", g, pack);
    else
        text.Format("Gold: %s%c     Pack: %s", g, kCoinGlyph, pack);
    FormatNumberGlyphs(text);
    m_goldLabel.SetText(text.GetString());
    // The gold frame has no fill: only the screen's background takes the old line away.
    Invalidate();
}

void CShopScreen::Reposition()
{
    // Remembered first, because FillList puts the selection back on the first cell.
    const int nSelected = m_grid.m_nSelected;
    Build();
    UpdateGoldLabel();
    FillList();
    // Limited to the last cell in case the list has become shorter: index 5 with 3 cells becomes
    // 2, and an empty list gives -1.
    m_grid.SetSelection(std::min(nSelected, m_grid.m_cells.GetCount() - 1));
    UpdatePageButtons();
    ShowItemInfo();
    // Build has taken Yes and No out of the form and FillList has replaced the question, so the
    // prompt is put up again.
    if (m_nPromptState == kShopPromptPriceCap)
        ShowPricePrompt();
}

void CShopScreen::OnChildFormClosed()
{
    // The price prompt is left alone, since its buttons belong to this screen and not to a child
    // form.
    if (m_nPromptState == kShopPromptBuy || m_nPromptState == kShopPromptSell)
        m_nPromptState = kShopPromptNone;
}

void CShopScreen::Redraw()
{
    if (m_pGame && m_pGame->m_pCurrentScreen == this)
        Draw();
}

// Commands pass through up to three stages: the price prompt, the confirmation box, then the
// screen's own buttons. Only the exit returns something other than 0.
int CShopScreen::OnCommand(uint16_t nCommand)
{
    if (m_nPromptState == kShopPromptPriceCap)
    {
        // Until the question is answered, every other command is dropped, the exit included.
        if (nCommand != kShopKeyYes && nCommand != kShopKeyNo)
            return 0;
        ShowYesNo(false);
        m_nPromptState = kShopPromptNone;
        if (nCommand == kShopKeyYes)
            OnSell(1);
        else
            ShowItemInfo();
        Redraw();
        return 0;
    }
    if (m_nPromptState == kShopPromptBuy || m_nPromptState == kShopPromptSell)
    {
        // The state is copied and cleared before the box closes and the trade runs, so neither
        // finds a prompt still pending. Any answer but Yes just closes the box.
        const int nState = m_nPromptState;
        m_nPromptState = kShopPromptNone;
        EndModal();
        Invalidate();
        if (nCommand == kMessageYes)
        {
            if (nState == kShopPromptBuy)
                Buy();
            else
                Sell();
        }
        Redraw();
        return 0;
    }
    switch (nCommand)
    {
    case kShopKeyGrid:
        ShowItemInfo();
        break;
    case kShopKeyNextPage:
    case kShopKeyPreviousPage:
        if (nCommand == kShopKeyNextPage)
            m_grid.PageDown();
        else
            m_grid.PageUp();
        // The shown page has changed, so the arrows and the description have to follow it.
        UpdatePageButtons();
        m_grid.Invalidate();
        ShowItemInfo();
        break;
    case kShopKeyInfoBack:
        StepInfoPage(-1);
        break;
    case kShopKeyInfoForward:
        StepInfoPage(1);
        break;
    case kShopKeyBuy:
        OnBuy();
        break;
    case kShopKeySell:
        OnSell(0);
        break;
    case kShopKeyExit:
        return kScreenBack;
    default:
        return 0;
    }
    Redraw();
    return 0;
}

int CShopScreen::OnTimer(uint32_t nTick)
{
    // The signed difference stays right when the 32-bit tick counter wraps: with an expiry of
    // 4294967290 and a tick of 5 it is 11, so the message ends. A plain comparison would keep it
    // up.
    if (m_bMessageTimerOn && static_cast<int32_t>(GetTicks() - m_nMessageExpiry) > 0)
    {
        m_bMessageTimerOn = 0;
        ShowItemInfo();
    }
    return CGameScreen::OnTimer(nTick);
}
