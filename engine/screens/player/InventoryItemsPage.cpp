// The items page of the inventory screen: the grid of the backpack or of the container, the filters, the
// information panel or the equipment doll, and taking and dropping.
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <algorithm>

namespace
{

constexpr uint8_t kCategoryMoney = 10;
constexpr const char* kNoPileText = "There is no room for items here.";

// Keys and commands of the items page.
constexpr int kKeyFrame557 = 557;
constexpr int kKeyFrame305 = 305;
constexpr int kKeyFrame564 = 564;
constexpr uint16_t kCommandGrid = 274;
constexpr uint16_t kCommandTake = 306;
constexpr uint16_t kCommandDrop = 307;
constexpr uint16_t kCommandDoll = 308;
constexpr uint16_t kCommandAction = 309;
// Filter i answers to command 310 + i. Nine filters take 310 to 318, directly below page down at
// 319, so another filter would need the commands renumbered.
constexpr uint16_t kCommandFirstFilter = 310;
constexpr uint16_t kCommandPageDown = 319;
constexpr uint16_t kCommandPageUp = 320;
constexpr uint16_t kCommandDollOn = 321;
constexpr int kKeyInfo = 322;
constexpr uint16_t kCommandDescriptionOn = 323;
constexpr uint16_t kCommandTextBack = 331;
constexpr uint16_t kCommandTextForward = 332;

constexpr uint16_t kFrameSet3090 = 3090;
constexpr uint16_t kFrameSet3190 = 3190;
constexpr uint16_t kGridCellPictures = 3210;
// The first picture of each filter button's {normal, pressed, disabled} set.
constexpr uint16_t kFilterPictures[kInventoryFilterCount] = {3250, 3252, 3254, 3256, 3258,
                                                             3260, 3264, 3262, 3266};

constexpr uint32_t kHeadingColour = 0xFFFFFF;
constexpr uint32_t kBodyColour = 0xC8C8C8;
constexpr uint32_t kEnchantedColour = 0xFF6464;
constexpr uint32_t kEssentialColour = 0x64C8C8;
constexpr int kPanelMargin = 2;

// The filter that an item category belongs to.
int FilterOfCategory(int nCategory)
{
    // Indexed by category: a book (5) gives filter 4, a potion (8) gives 6 and money (10) gives 8.
    // Categories outside 0 to 16 also give 8, so the result can index an array of nine filters
    // without a further check.
    static constexpr int kFilters[] = {0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8};
    return nCategory >= 0 && nCategory < static_cast<int>(std::size(kFilters)) ? kFilters[nCategory] : 8;
}

// Tests one unbroken range of category numbers, from weapons up to accessories (4). A new category
// numbered inside that range would count as equipment too.
bool IsEquipment(int nCategory)
{
    return nCategory >= kItemCategoryWeapon && nCategory <= 4;
}

} // namespace

// The one place that decides which pile the grid stands for. The result is null without a game in
// the backpack view, or without a container in the container view, so callers test it. The pile is
// borrowed, not handed over.
CItemPile* CInventoryScreen::ShownPile()
{
    if (m_bPileView)
        return m_pContainer;
    return m_pGame ? &m_pGame->GetPlayer()->m_backpack : nullptr;
}

// Places the controls and gives them their pictures. A control is set up only if Place accepts it,
// and the order matters where one step uses controls from an earlier one.
void CInventoryScreen::BuildItemsPage()
{
    // The book reader, alchemy and repair forms are attached to the game here once they exist.
    const bool bSmall = IsSmallKind();
    const CFramePieces frame3090{UiPictures(m_pGame, kFrameSet3090)};
    if (Place(m_frame557, kKeyFrame557))
        m_frame557.SetFrame(frame3090, 0, 0, kFrameSideLeft);
    if (Place(m_frame305, kKeyFrame305))
        m_frame305.SetFrame(frame3090, 0, 0, kFrameSideBottom);
    if (Place(m_frame564, kKeyFrame564))
        m_frame564.SetFrame(frame3090, 0, 0, kFrameSideLeft);
    if (Place(m_grid, kCommandGrid))
        m_grid.Setup(1, 0, CFramePieces{UiPictures(m_pGame, kGridCellPictures)},
                     CFramePieces{UiPictures(m_pGame, kFrameSet3190)}, bSmall ? 40 : 50, bSmall ? 40 : 50,
                     bSmall ? 6 : 4, bSmall ? 4 : 5, kFrameSidesAll, 10, 0);
    if (Place(m_doll, kCommandDoll))
        m_doll.Layout();
    if (Place(m_info, kKeyInfo))
        m_info.Setup(1, kHeadingColour, 1, kBodyColour, 0, 1, kPanelMargin, kPanelMargin, kEnchantedColour,
                     kEssentialColour);
    if (Place(m_descriptionOn, kCommandDescriptionOn))
        SetPictures(m_descriptionOn, 3491, 0, 0);
    if (Place(m_dollOn, kCommandDollOn))
        SetPictures(m_dollOn, 3493, 0, 0);
    if (Place(m_textBack, kCommandTextBack))
        SetPictures(m_textBack, 4134, 0, 1);
    if (Place(m_textForward, kCommandTextForward))
        SetPictures(m_textForward, 4136, 0, 1);
    // Has to follow the placing of the doll, the panel and the mode and text buttons, because it
    // moves, shows and hides them.
    ApplyDescriptionMode();
    if (Place(m_pageUp, kCommandPageUp))
        SetPictures(m_pageUp, 3220, 0, 1);
    if (Place(m_pageDown, kCommandPageDown))
        SetPictures(m_pageDown, 3222, 0, 1);
    if (Place(m_take, kCommandTake))
        SetPictures(m_take, 3236, 0, 0);
    if (Place(m_drop, kCommandDrop))
        SetPictures(m_drop, 3238, 0, 0);
    if (Place(m_action, kCommandAction))
    {
        SetPictures(m_action, 3270, 0, 0);
        // Starts hidden; UpdateActionButton shows it, with the right pictures, once an item that
        // has an action is selected.
        m_action.Hide();
    }
    for (int i = 0; i < kInventoryFilterCount; ++i)
    {
        if (Place(m_filterButtons[i], kCommandFirstFilter + i))
        {
            SetPictures(m_filterButtons[i], kFilterPictures[i], 0, 0);
            m_filterButtons[i].m_bDisabledPicture = 1;
        }
    }
    // Runs after the loop so that filters without items start out disabled with their pictures
    // already set.
    UpdateFilterButtons();
    if (m_pGame)
    {
        // The hand question is prepared once here, which is why EquipItem needs only to reset and
        // show it.
        m_handQuestion.Attach(m_pGame);
        PrepareMessage(m_pGame, "On left or right hand?", kMessageLeft | kMessageRight, &m_questionText,
                       &m_handQuestion, this);
    }
}

// Sends the commands of the page's controls to their handlers. Filter buttons have no case of
// their own and are recognised by range in the default branch.
int CInventoryScreen::OnItemsCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kCommandGrid:
        OnGridTap();
        break;
    case kCommandTake:
        TakeItem();
        break;
    case kCommandDrop:
        DropItem();
        break;
    case kCommandDoll:
        OnDollTap();
        break;
    case kCommandAction:
        UseItem();
        break;
    case kCommandPageDown:
    case kCommandPageUp:
        if (nCommand == kCommandPageDown)
            m_grid.PageDown();
        else
            m_grid.PageUp();
        UpdateScrollButtons();
        m_grid.Invalidate();
        UpdateItemInfo();
        break;
    case kCommandDollOn:
        m_bDescriptionMode = 0;
        ApplyDescriptionMode();
        break;
    case kCommandDescriptionOn:
        m_bDescriptionMode = 1;
        ApplyDescriptionMode();
        break;
    case kCommandTextBack:
    case kCommandTextForward:
    {
        // A step past either end is ignored: back on page 0 gives -1, which fails the test and
        // leaves the page as it was.
        const int nPage = m_info.m_nCurrentPage + (nCommand == kCommandTextForward ? 1 : -1);
        if (nPage >= 0 && nPage < m_info.m_pages.GetCount())
            m_info.m_nCurrentPage = nPage;
        Invalidate();
        UpdateTextPageButtons();
        break;
    }
    default:
        // The distance from the first filter command is the filter number: 313 selects filter 3.
        if (nCommand >= kCommandFirstFilter && nCommand < kCommandFirstFilter + kInventoryFilterCount)
            SetFilter(nCommand - kCommandFirstFilter);
        break;
    }
    return 0;
}

// Builds the cells again from the shown pile. With bKeep set, the old selection and scroll
// position return by index; otherwise the first cell is selected. It ends by rewriting the
// information panel, so a message must be shown after this call, not before.
void CInventoryScreen::RefillGrid(int bKeep)
{
    // Saved as numbers before Fill replaces the cells; a pointer to an old cell would be of no use
    // afterwards.
    const int nSelected = m_grid.m_nSelected;
    const int nFirstShown = m_grid.m_nFirstShown;
    if (CItemPile* pPile = ShownPile())
        m_grid.Fill(pPile, static_cast<int>(m_nFilter), m_bPileView ? 1 : 0, nullptr);
    else
    {
        // No pile to show (a null hand-over): an empty grid rather than cells of another pile.
        m_grid.m_cells.RemoveAll();
        m_grid.m_nFirstShown = 0;
        m_grid.SetSelection(-1);
    }
    const int nCount = m_grid.m_cells.GetCount();
    if (nCount > 0)
    {
        m_grid.SetSelection(bKeep ? nSelected : 0);
        // The pile may have shrunk, so the old scroll position is used only if it still lies
        // within the new cells. It is set after the selection, so that it has the last word on
        // what is shown.
        if (bKeep && nFirstShown >= 0 && nFirstShown < nCount)
            m_grid.m_nFirstShown = nFirstShown;
    }
    m_grid.Invalidate();
    UpdateScrollButtons();
    UpdateFilterButtons();
    UpdateItemInfo();
    // After a refill the same index may hold another item, so the next tap must not count as the
    // second half of a double tap.
    m_nLastTapCell = -1;
}

void CInventoryScreen::UpdateScrollButtons()
{
    m_pageUp.Enable(m_grid.m_nFirstShown > 0);
    // With 20 cells to a page and 45 cells, page down works from cell 20 (40 is less than 45) and
    // is disabled from cell 40 (60 is not).
    m_pageDown.Enable(m_grid.m_nFirstShown + m_grid.CellsPerPage() < m_grid.m_cells.GetCount());
    m_pageUp.Invalidate();
    m_pageDown.Invalidate();
}

// Looks through the whole shown pile, not the filtered grid, and marks the filters that would find
// something. Items without a type are skipped.
void CInventoryScreen::UpdateFilterButtons()
{
    bool present[kInventoryFilterCount] = {};
    if (CItemPile* pPile = ShownPile())
    {
        for (int i = 0; i < pPile->GetItemCount(); ++i)
        {
            const CItem* pItem = pPile->GetItem(i);
            if (pItem && pItem->m_pType)
                present[FilterOfCategory(pItem->m_pType->m_nCategory)] = true;
        }
    }
    // Filter 0 is handled outside the loop because it is not disabled here, even when the pile is
    // empty.
    m_filterButtons[0].SetChecked(m_nFilter == 0);
    for (int i = 1; i < kInventoryFilterCount; ++i)
    {
        CGameButton& button = m_filterButtons[i];
        // A disabled button keeps the checked look it had.
        button.Enable(present[i]);
        if (present[i])
            button.SetChecked(m_nFilter == static_cast<uint32_t>(i));
        button.Invalidate();
    }
}

void CInventoryScreen::SetFilter(int nFilter)
{
    // The clamp works on the signed number before the conversion, so -1 becomes 0 and not a huge
    // unsigned value.
    m_nFilter = static_cast<uint32_t>(std::clamp(nFilter, 0, kInventoryFilterCount - 1));
    UpdateFilterButtons();
    // The old selection index would point at an unrelated item under the new filter, so the refill
    // starts from the first cell.
    RefillGrid(0);
}

// Brings the information panel, the action button and the text page buttons into line with the
// selected cell. It replaces whatever the panel held, including a message.
void CInventoryScreen::UpdateItemInfo()
{
    const CGameGridCell* pCell = m_grid.m_pSelected;
    // A cell whose item left its pile from outside the screen (the test player dialog) is out of date: the
    // grid is filled again and shows the info of its own selection.
    if (pCell && ShownPile() && !ShownPile()->HasItem(pCell->m_pStack))
    {
        // RefillGrid calls this method again for the new selection, and the old cell may be gone
        // by then, so the outer call has to return without touching pCell.
        RefillGrid(1);
        return;
    }
    const CItem* pItem = pCell ? pCell->m_pStack : nullptr;
    const CItemType* pType = pItem ? pItem->m_pType : nullptr;
    if (!pType)
    {
        m_info.SetText("", "", 0, 0);
        m_info.Invalidate();
        UpdateTextPageButtons();
        return;
    }
    CGameString heading;
    pType->FormatName(pItem, &heading, true);
    CGameString body;
    pType->FormatDescription(pItem, pItem->m_nCondition, &body, false);
    FormatNumberGlyphs(body);
    // Essential takes precedence: an item with this flag is not coloured as enchanted even if it
    // has effects. Otherwise a piece of equipment counts as enchanted if the item itself or its
    // type has effects.
    const bool bEssential = (pType->m_nFlags & 0x04) != 0;
    const bool bEnchanted =
        !bEssential && IsEquipment(pType->m_nCategory) && (pItem->m_pEffects || pType->m_pEffects);
    // While the doll is in use the panel gets only the heading; the body is passed on in
    // description mode.
    m_info.SetText(heading.GetString(), m_bDescriptionMode ? body.GetString() : "", bEnchanted, bEssential);
    m_info.Invalidate();
    UpdateActionButton();
    UpdateTextPageButtons();
}

// Switches between two arrangements. With the doll, the panel keeps its own place in the layout;
// with descriptions, or whenever a container is shown, it also covers the doll's place and the
// doll is hidden. Layout positions are relative to the screen, hence the added m_nX and m_nY.
void CInventoryScreen::ApplyDescriptionMode()
{
    const CLayoutItem* pDoll = m_pGame ? m_pGame->FindLayoutItem(m_nLayoutFormId, kCommandDoll) : nullptr;
    const CLayoutItem* pInfo = m_pGame ? m_pGame->FindLayoutItem(m_nLayoutFormId, kKeyInfo) : nullptr;
    if (m_bDescriptionMode || m_bPileView)
    {
        // The panel runs from the top of the doll to its own usual bottom edge. With the doll at
        // 40 and the panel at 200 with a height of 60, the new height is 200 + 60 - 40 = 220. If
        // either layout entry is absent, the rectangle stays as it is.
        if (pDoll && pInfo)
            m_info.SetRect(m_nX + pDoll->m_nX, m_nY + pDoll->m_nY, pDoll->m_nWidth,
                           std::max(0, pInfo->m_nY + pInfo->m_nHeight - pDoll->m_nY));
        m_info.m_nHeadingFace = 2;
        m_info.m_nMarginX = kPanelMargin;
        m_info.m_nMarginY = kPanelMargin;
        m_doll.Hide();
        m_descriptionOn.Hide();
        m_dollOn.Show(1);
    }
    else
    {
        if (pInfo)
            m_info.SetRect(m_nX + pInfo->m_nX, m_nY + pInfo->m_nY, pInfo->m_nWidth, pInfo->m_nHeight);
        m_info.m_nHeadingFace = 1;
        m_doll.Show(1);
        m_descriptionOn.Show(1);
        m_dollOn.Hide();
    }
    // Comes last because the text depends on the mode and has to be set for the panel's new
    // rectangle.
    UpdateItemInfo();
}

void CInventoryScreen::UpdateTextPageButtons()
{
    const int nPages = m_info.m_pages.GetCount();
    const int nPage = m_info.m_nCurrentPage;
    const bool bDollShown = !m_bDescriptionMode && !m_bPileView;
    // The buttons are hidden beside the doll and for text that fits on one page. On page 0 of 3,
    // back is disabled and forward enabled; on page 2 it is the other way round.
    if (bDollShown || (nPages <= 1 && nPage == 0))
    {
        m_textBack.Hide();
        m_textForward.Hide();
        return;
    }
    m_textBack.Show(1);
    m_textForward.Show(1);
    m_textBack.Enable(nPage > 0);
    m_textForward.Enable(nPage + 1 < nPages);
}

// Messages share the information panel with the item text and replace it, so a later
// UpdateItemInfo wipes them out. A duration of 0 records no end time; a null text is shown as
// empty.
void CInventoryScreen::ShowMessage(const char* pText, uint32_t nDuration)
{
    m_info.SetText("", TextOrEmpty(pText), 0, 0);
    m_info.Invalidate();
    if (nDuration)
    {
        m_nMessageEnd = Now() + nDuration;
        m_bMessageShown = 1;
    }
    else
        m_bMessageShown = 0;
}

void CInventoryScreen::OnGridTap()
{
    const uint32_t nNow = Now();
    // An equip request from the grid is served first and skips the double tap logic. It is ignored
    // in the container view, where nothing can be equipped.
    if (!m_bPileView && m_grid.m_bEquipRequest)
    {
        EquipItem();
        return;
    }
    const int nSelected = m_grid.m_nSelected;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 the gap is
    // 32. A gap of 0 is not taken as a double tap.
    const uint32_t nGap = nNow - m_nLastTapTime;
    if (nSelected >= 0 && nSelected == m_nLastTapCell && nGap > 0 && nGap <= kInventoryDoubleTapTime)
    {
        if (m_bPileView)
            TakeItem();
        else
            UseItem();
        // Forgetting the cell makes a third quick tap start a new pair instead of repeating the
        // action.
        m_nLastTapCell = -1;
        return;
    }
    m_nLastTapCell = nSelected;
    m_nLastTapTime = nNow;
    // Must run before the button's visibility is read, because it shows or hides the button for
    // the item just selected.
    UpdateItemInfo();
    if (!m_bPileView && m_grid.m_bUseRequest && m_action.IsVisible())
        UseItem();
}

// A cell stands for m_nCount like items and points at one of them. After one has left, the cell
// moves on to pNext with a count one lower; three potions become two. If that was the last, or no
// like item was found, the cell is removed and deleted. Changing one cell spares a refill.
void CInventoryScreen::AfterStackLeft(int nIndex, CItem* pNext)
{
    CGameGridCell* pCell = m_grid.m_cells.GetAt(nIndex);
    if (pCell->m_nCount <= 1 || !pNext)
        delete m_grid.m_cells.RemoveAt(nIndex);
    else
    {
        --pCell->m_nCount;
        pCell->m_pStack = pNext;
    }
    // The selected cell may have just been deleted, so the old pointer and index are cleared
    // before the index is selected again. After a removal that index belongs to the cell that
    // followed.
    m_grid.m_pSelected = nullptr;
    m_grid.m_nSelected = -1;
    m_grid.SetSelection(nIndex);
    m_grid.Invalidate();
}

// Finishes a take or a drop. These moves bypass RefillGrid, so the filter and scroll buttons are
// updated here, and since UpdateItemInfo is not called, the message stays in the panel.
void CInventoryScreen::AfterMove(const char* pMessage)
{
    ShowMessage(pMessage, kInventoryMessageTime);
    UpdateGoldLabel();
    RefreshTestPlayerField(ETestPlayerField::List);
    RefreshTestPlayerField(ETestPlayerField::Gold);
    m_nLastTapCell = -1;
    UpdateFilterButtons();
    UpdateScrollButtons();
}

// Drops a container that the game has retired and goes back to the backpack. True tells the caller
// to stop, as the view has changed under it.
bool CInventoryScreen::LetGoOfRemovedContainer()
{
    if (!m_pContainer || !m_pGame || !m_pGame->IsRetired(m_pContainer))
        return false;
    // Cleared before Refresh, so that nothing drawn there reads the retired pile.
    m_pContainer = nullptr;
    m_bPileView = 0;
    Refresh();
    return true;
}

// The common first half of TakeItem (1) and DropItem (0). Null means that nothing is to be moved
// by this press, and nIndex is then not to be relied on. The retired test comes before the
// container is used.
CItem* CInventoryScreen::StackToMove(uint32_t bFromPile, int& nIndex)
{
    if (!m_pContainer || !m_pGame || LetGoOfRemovedContainer())
        return nullptr;
    // A press while the other pile is shown only switches the view: take, pressed in the backpack,
    // opens the container, and a second press takes the selected item.
    if (m_bPileView != bFromPile)
    {
        m_bPileView = bFromPile;
        RefillGrid(0);
        return nullptr;
    }
    nIndex = m_grid.m_nSelected;
    if (nIndex < 0 || nIndex >= m_grid.m_cells.GetCount())
        return nullptr;
    CItem* pStack = m_grid.m_cells.GetAt(nIndex)->m_pStack;
    // A cell that names an item no longer in its pile is out of date: show the pile as it is.
    if (!ShownPile()->HasItem(pStack))
    {
        RefillGrid(1);
        return nullptr;
    }
    return pStack;
}

void CInventoryScreen::TakeItem()
{
    int nIndex = -1;
    CItem* pItem = StackToMove(1, nIndex);
    if (!pItem)
        return;
    CItemType* pType = pItem->m_pType;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // From here this method owns the item and has to hand it to the backpack or delete it. The
    // search for a like item comes after the detaching, so it cannot find this one again, and
    // before the deletion, because it compares with pItem.
    m_pContainer->DetachItem(pItem);
    // The next stack that the cell stands for: the same type, condition and effects.
    CItem* pNext = m_pContainer->FindMatchingItem(pType, pItem);

    CGameString message;
    message.Assign("You have taken ");
    if (pType && pType->m_nCategory == kCategoryMoney)
    {
        // Money does not enter the backpack: its value, limited to kPlayerMaxGold, is added to the
        // player's gold and the item is deleted. The limit is applied before the conversion to a
        // signed number.
        const uint32_t nValue = std::min<uint32_t>(pType->m_nValue, kPlayerMaxGold);
        pPlayer->AddGold(static_cast<int32_t>(nValue), 0, 0);
        PlaySound("bsnd_money");
        message.AppendFormat("%u gold.", nValue);
        delete pItem;
    }
    else
    {
        // The text is built before the item is handed over, as in DropItem.
        pPlayer->FormatItemName(pType, 1, message);
        message.Append(".");
        pPlayer->m_backpack.AddItem(pItem);
        PlaySound("bsnd_pickup");
    }
    FormatNumberGlyphs(message);
    // AfterStackLeft has to come first, because AfterMove works out the scroll buttons from the
    // number of cells left.
    AfterStackLeft(nIndex, pNext);
    AfterMove(message.GetString());
}

// The reverse of TakeItem, with the player's equipment passed to the search for the next item.
// Removal, search and text must come before the item is added to the container, since pItem may no
// longer exist afterwards.
void CInventoryScreen::DropItem()
{
    // Play found no room for a pile on the party's cell: the item stays in the backpack.
    if (!m_pContainer && !m_bPileView && m_grid.m_pSelected)
    {
        ShowMessage(kNoPileText, kInventoryMessageTime);
        return;
    }
    int nIndex = -1;
    CItem* pItem = StackToMove(0, nIndex);
    if (!pItem)
        return;
    CItemType* pType = pItem->m_pType;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->RemoveItemStack(pItem);
    // A worn item has a cell of its own: the stack's next item is one that is not worn.
    CItem* pNext =
        pPlayer->m_backpack.FindMatchingItem(pType, pItem, pPlayer->m_pEquipment, kEquipmentSlotCount);
    CGameString message;
    message.Assign("You have dropped ");
    pPlayer->FormatItemName(pType, 1, message);
    message.Append(".");
    // The pile may delete the item when it is full: nothing reads it after this.
    m_pContainer->AddItem(pItem);

    // Still valid after the hand-over, because pNext is another item that stays in the backpack.
    AfterStackLeft(nIndex, pNext);
    FormatNumberGlyphs(message);
    PlaySound("bsnd_drop");
    AfterMove(message.GetString());
}

// Tapping a worn item on the doll finds it in the grid. Slot numbers below 1 or past the last
// slot, and empty slots, are ignored.
void CInventoryScreen::OnDollTap()
{
    if (!m_pGame)
        return;
    const int nSlot = m_doll.m_nSelectedSlot;
    if (nSlot < 1 || nSlot >= kEquipmentSlotCount)
        return;
    CItem* pItem = m_pGame->GetPlayer()->m_pEquipment[nSlot];
    if (!pItem || !pItem->m_pType)
        return;
    const int nCategory = pItem->m_pType->m_nCategory;
    // The filter changes first so that the item has a cell to select: armour of category 3
    // switches to filter 2. The refill this causes selects the first cell, so SelectItem has to
    // come after it.
    if (IsEquipment(nCategory))
        SetFilter(FilterOfCategory(nCategory));
    m_grid.SelectItem(pItem);
    // SetFilter has already described the first cell, so the panel is updated again for the item
    // that was tapped.
    UpdateItemInfo();
}
