/*
 * Runs potion mixing: the player picks a tool and up to three ingredients from the backpack,
 * chooses among the recipes found for them and tries to brew one. Setup reads the skill, builds
 * the controls, fills the lists and selects the tool; after that OnCommand drives the form. A
 * change of ingredient goes through ShowIngredient to UpdatePotions, which searches the recipes
 * again and has MarkIngredients mark the slots the selected one uses. CreatePotion takes the
 * ingredients, rolls, reports in a message box and refills the lists. Selections are indices into
 * those lists, -1 for none, so a refill must be followed by setting them again.
 */
#include "engine/screens/player/AlchemyForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/player/ToolFormParts.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

using namespace tool_parts;

namespace
{

// Widget keys in the alchemy layout. The buttons and the potion list have none here because Place
// takes their command number as the key.
constexpr int kKeyFrame = 19;
constexpr int kKeyTitle = 476;
constexpr int kKeyToolFrame = 497;
constexpr int kKeyToolLabel = 492;
constexpr int kKeyToolSlot = 475;
constexpr int kKeyToolPanel = 477;
constexpr int kKeyIngredientFrame = 496;
constexpr int kKeyIngredientLabel = 493;
// Entry i belongs to ingredient slot i, as in the command arrays: slot 1 has item key 484, panel
// key 485, previous 486 and next 487.
constexpr int kKeyIngredientSlot[kAlchemySlotCount] = {480, 484, 488};
constexpr int kKeyIngredientPanel[kAlchemySlotCount] = {481, 485, 489};
constexpr int kKeyPotionFrame = 495;
constexpr int kKeyPotionLabel = 494;

// A bit of the item type's flags; FillLists leaves out a type that has it set.
constexpr uint8_t kTypeUnusable = 16;
constexpr int kVolume = 10;
constexpr uint32_t kLabelBack = 0x161616;
constexpr uint32_t kBodyColour = 0xC8C8C8;
constexpr uint32_t kWhite = 0xFFFFFF;

bool IsSmall(const CGame* pGame)
{
    // Without a game the editor's device kind decides.
    return IsSmallScreenDeviceKind(pGame ? pGame->m_nDeviceKind : kDeviceKindEditor);
}

} // namespace

// CreatePotion rolls through this virtual, so a derived class can replace the roll alone.
int CAlchemyForm::Random(int n)
{
    return GameRandom(m_pGame, n);
}

int CAlchemyForm::SuccessChance(int nMinSkill, int nSkill)
{
    // Five percent are lost for each missing level: minimum 10 and skill 6 give 100 - 5 * 4 = 80.
    // The result is not clamped: more than 20 levels short it turns negative, which a roll of 0 to
    // 99 always exceeds.
    if (nSkill < nMinSkill)
        return 100 - 5 * (nMinSkill - nSkill);
    return nSkill == nMinSkill ? 90 : 100;
}

// Also the full reset that RebuildOutOfDateLists uses, so the ingredient choices start empty each
// time. Build must come before FillLists, which wraps the names to the width of an ingredient
// panel.
void CAlchemyForm::Setup(CItem* pTool)
{
    m_messageForm.Attach(m_pGame);
    m_nModalState = kAlchemyModalNone;
    m_nAlchemySkill = m_pGame ? m_pGame->GetPlayer()->GetSkillValue(kSkillAlchemy) : 0;
    Build();
    FillLists();
    // The tool is looked up by type, so of two entries of the same type the first is selected. A
    // null tool or a type not in the list leaves -1.
    m_nSelectedTool = -1;
    for (int i = 0; i < m_tools.GetCount(); ++i)
    {
        if (pTool && m_tools.GetAt(i)->m_pType == pTool->m_pType)
        {
            m_nSelectedTool = i;
            break;
        }
    }
    for (int32_t& nIndex : m_nSelectedIngredients)
        nIndex = -1;
    ShowTool();
    for (int i = 0; i < kAlchemySlotCount; ++i)
        ShowIngredient(i);
    // Reads the slot selections, so it has to follow their reset above.
    UpdatePotions();
    ResetInputTick();
}

// Sets up the controls and their fixed texts but leaves the entry lists and selections alone,
// which lets Reposition run it in the middle of a use. Callers fill the slots, panels and potion
// list afterwards.
void CAlchemyForm::Build()
{
    // Build runs again on every Reposition, so the controls of the earlier run go first.
    RemoveAllControls();
    SetFormId(kLayoutFormAlchemy);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const CGame* pGame = m_pGame;
    const bool bSmall = IsSmall(pGame);
    const CFramePieces inner = InnerFramePieces(pGame);

    Place(m_frame, kKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(pGame), 0, 0, kFrameSidesAll);
    Place(m_title, kKeyTitle);
    m_title.Setup("Alchemy", kLabelCentred, 2, kWhite, kLabelBack);

    Place(m_toolFrame, kKeyToolFrame);
    m_toolFrame.SetFrame(inner, 0, 0, kFrameSidesAll);
    Place(m_toolLabel, kKeyToolLabel);
    m_toolLabel.Setup("1. Select the mortar/pestle", kLabelCentred, 1, kWhite, kLabelBack);
    Place(m_toolSlot, kKeyToolSlot);
    SetArrow(m_previousTool, pGame, false, kAlchemyPreviousTool);
    Place(m_previousTool, kAlchemyPreviousTool);
    SetArrow(m_nextTool, pGame, true, kAlchemyNextTool);
    Place(m_nextTool, kAlchemyNextTool);
    Place(m_toolPanel, kKeyToolPanel);
    m_toolPanel.Setup(1, kWhite, 1, kBodyColour, 0, 1, 2, 1, kWhite, kWhite);

    Place(m_ingredientFrame, kKeyIngredientFrame);
    m_ingredientFrame.SetFrame(inner, 0, 0, kFrameSidesAll);
    Place(m_ingredientLabel, kKeyIngredientLabel);
    m_ingredientLabel.Setup(bSmall ? "2. Select the ingredients" : "2. Select the alchemy ingredients",
                            kLabelCentred, 1, kWhite, kLabelBack);
    for (int i = 0; i < kAlchemySlotCount; ++i)
    {
        Place(m_ingredientSlots[i], kKeyIngredientSlot[i]);
        SetArrow(m_previousIngredient[i], pGame, false, kAlchemyPreviousIngredient[i]);
        Place(m_previousIngredient[i], kAlchemyPreviousIngredient[i]);
        SetArrow(m_nextIngredient[i], pGame, true, kAlchemyNextIngredient[i]);
        Place(m_nextIngredient[i], kAlchemyNextIngredient[i]);
        Place(m_ingredientPanels[i], kKeyIngredientPanel[i]);
        m_ingredientPanels[i].Setup(1, kWhite, 1, kBodyColour, 0, 1, 0, 0, kWhite, kWhite);
        m_ingredientPanels[i].m_bSingleLineHeading = 1;
    }

    Place(m_potionFrame, kKeyPotionFrame);
    m_potionFrame.SetFrame(inner, 0, 0, kFrameSidesAll);
    Place(m_potionLabel, kKeyPotionLabel);
    m_potionLabel.Setup(bSmall ? "3. Select the potion" : "3. Select the potion to be created", kLabelCentred,
                        1, kWhite, kLabelBack);
    Place(m_potionList, kAlchemyPotionList);
    m_potionList.SetFont(1, kBodyColour, 0, nullptr);
    m_potionList.m_bFrame = 0;

    SetPictures(m_ok, pGame, 3324, 3691, kAlchemyCreate);
    m_ok.m_bCommandOnPress = 0;
    Place(m_ok, kAlchemyCreate);
    SetPictures(m_back, pGame, 3224, 3685, kAlchemyBack);
    m_back.m_bCommandOnPress = 0;
    Place(m_back, kAlchemyBack);
    m_bReady = 1;
    Invalidate();
}

// Tools get one entry per backpack item, while ingredients of one type share an entry that counts
// them. Indices from before the call may point to other entries afterwards.
void CAlchemyForm::FillLists()
{
    m_tools.RemoveAll();
    m_ingredients.RemoveAll();
    if (!m_pGame)
        return;
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    const int nNameWidth = m_ingredientPanels[0].m_nWidth;
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!pType || (pType->m_nFlags & kTypeUnusable))
            continue;
        const bool bTool = pType->m_nCategory == kItemCategoryAlchemy;
        if (!bTool && pType->m_nCategory != kItemCategoryIngredient)
            continue;
        // The category picks the list, so the merging below works on m_ingredients alone.
        CGameArray<CAlchemyEntry>& list = bTool ? m_tools : m_ingredients;
        if (!bTool)
        {
            CAlchemyEntry* pSame = nullptr;
            for (int j = 0; j < list.GetCount() && !pSame; ++j)
            {
                if (list.GetAt(j)->m_pType == pType)
                    pSame = list.GetAt(j);
            }
            if (pSame)
            {
                // Three backpack items of one type end as one entry with count 3; m_pItem stays
                // the first of them.
                ++pSame->m_nCount;
                continue;
            }
        }
        auto* pEntry = new CAlchemyEntry;
        pEntry->m_pType = pType;
        pEntry->m_pItem = pItem;
        DescribeTool(*m_pGame, m_pFont, nNameWidth, *pEntry);
        // The list owns the entry once Add succeeds; a refused one still has to be freed here.
        if (!list.Add(pEntry))
            delete pEntry;
    }
}

void CAlchemyForm::ShowTool()
{
    ShowToolEntry(m_toolSlot, m_toolPanel, EntryAt(m_tools, m_nSelectedTool));
    UpdateToolButtons();
}

void CAlchemyForm::UpdateToolButtons()
{
    UpdateStepButtons(m_previousTool, m_nextTool, m_nSelectedTool, m_tools.GetCount());
}

// Shows the entry selected for the slot, or an empty slot and panel when the index is -1, and then
// adjusts the arrows. The potions are not searched here; the callers do that once their slots are
// set.
void CAlchemyForm::ShowIngredient(int nSlot)
{
    if (nSlot < 0 || nSlot >= kAlchemySlotCount)
        return;
    const int nIndex = m_nSelectedIngredients[nSlot];
    const CAlchemyEntry* pEntry = EntryAt(m_ingredients, nIndex);
    CGameItemSlot& slot = m_ingredientSlots[nSlot];
    CGameTextPanel& panel = m_ingredientPanels[nSlot];
    if (pEntry)
    {
        // The current mark is passed back in, because MarkIngredients alone decides it.
        slot.SetItem(pEntry->m_pPicture, pEntry->m_pPalette, 0, pEntry->m_nCount, slot.m_bMarked);
        CGameString body;
        if (pEntry->m_pType->m_pEffects && m_pGame)
            pEntry->m_pType->m_pEffects->GetIngredientText(m_pGame, &body, false, m_nAlchemySkill);
        // The effects arrive separated by carriage returns and are joined into running text:
        // "A\rUnknown effect" becomes "A, ?".
        body.Replace("\r", ", ");
        body.Replace("Unknown effect", "?");
        panel.SetText(pEntry->m_Name.GetString(), body.GetString(), 0, 0);
    }
    else
    {
        slot.SetItem(nullptr, nullptr, 0, 1, slot.m_bMarked);
        panel.SetText("", "", 0, 0);
    }
    UpdateIngredientButtons(nSlot);
}

void CAlchemyForm::UpdateIngredientButtons(int nSlot)
{
    const int nIndex = m_nSelectedIngredients[nSlot];
    // Index 0 can still step back, to the empty choice -1. With three entries, -1 enables only
    // next, 0 and 1 enable both, and 2 enables only previous; with no entries both stay disabled.
    m_previousIngredient[nSlot].Enable(nIndex >= 0 ? 1 : 0);
    m_nextIngredient[nSlot].Enable(nIndex < m_ingredients.GetCount() - 1 ? 1 : 0);
    m_previousIngredient[nSlot].Invalidate();
    m_nextIngredient[nSlot].Invalidate();
}

// No potion search follows, unlike a step of an ingredient: the recipe lookup takes the skill and
// the ingredient types, not the tool.
void CAlchemyForm::StepTool(int nStep)
{
    if (StepSelection(m_nSelectedTool, nStep, m_tools.GetCount()))
        ShowTool();
}

void CAlchemyForm::PreviousIngredient(int nSlot)
{
    // Stops at -1, which empties the slot.
    if (nSlot < 0 || nSlot >= kAlchemySlotCount || m_nSelectedIngredients[nSlot] < 0)
        return;
    --m_nSelectedIngredients[nSlot];
    ShowIngredient(nSlot);
    UpdatePotions();
}

void CAlchemyForm::NextIngredient(int nSlot)
{
    // The last entry is the end, without wrapping round. From -1 the first step selects entry 0.
    if (nSlot < 0 || nSlot >= kAlchemySlotCount ||
        m_nSelectedIngredients[nSlot] >= m_ingredients.GetCount() - 1)
        return;
    ++m_nSelectedIngredients[nSlot];
    ShowIngredient(nSlot);
    UpdatePotions();
}

CItemType* CAlchemyForm::SlotType(int nSlot) const
{
    // The slot number is not checked, so callers must pass 0 to kAlchemySlotCount - 1.
    const CAlchemyEntry* pEntry = EntryAt(m_ingredients, m_nSelectedIngredients[nSlot]);
    return pEntry ? pEntry->m_pType : nullptr;
}

// Must run after every change of a slot or of the ingredient list. It replaces all matches, so a
// CRecipeMatch pointer taken before the call must not be used after it.
void CAlchemyForm::UpdatePotions()
{
    m_potionList.ResetContent();
    CItemType* pTypes[kAlchemySlotCount] = {SlotType(0), SlotType(1), SlotType(2)};
    // A type that an earlier slot holds counts once.
    if (pTypes[1] == pTypes[0])
        pTypes[1] = nullptr;
    // With A, B, B in the slots the search gets A, B and null; with A, A, A it gets A alone.
    // Comparing with an already cleared second slot does no harm, as null only replaces null.
    if (pTypes[2] == pTypes[0] || pTypes[2] == pTypes[1])
        pTypes[2] = nullptr;
    m_potions.RemoveAll();
    if (m_pGame)
        m_pGame->m_recipes.FindRecipe(m_potions, m_nAlchemySkill, pTypes[0], pTypes[1], pTypes[2]);
    // Rows are added in the order of m_potions, because SelectedMatch uses the row number as the
    // index into it.
    for (int i = 0; i < m_potions.GetCount(); ++i)
    {
        CGameString key;
        key.Format("%d", i);
        m_potionList.AddItem(key.GetString(), m_potions.GetAt(i)->m_Name.GetString(), 0);
    }
    m_potionList.UpdateLayout(0);
    m_potionList.Invalidate();
    MarkIngredients();
}

CRecipeMatch* CAlchemyForm::SelectedMatch() const
{
    return EntryAt(m_potions, m_potionList.m_nSelection);
}

void CAlchemyForm::MarkIngredients()
{
    // Marks of the previous selection go first, so the early return below leaves no slot marked.
    for (CGameItemSlot& slot : m_ingredientSlots)
        slot.SetMarked(0);
    const CRecipeMatch* pMatch = SelectedMatch();
    // A hidden recipe or one above the skill gives no hint of which ingredients it uses.
    if (!pMatch || !pMatch->m_pRecipe || pMatch->m_bHidden ||
        pMatch->m_pRecipe->m_nMinSkill > m_nAlchemySkill)
        return;
    for (int nSlot = 0; nSlot < kAlchemySlotCount; ++nSlot)
    {
        const CItemType* pType = SlotType(nSlot);
        // Empty slots are skipped, as a null type would otherwise equal an unused null ingredient
        // of the match.
        if (!pType)
            continue;
        for (const CItemType* pUsed : pMatch->m_pIngredients)
        {
            if (pUsed == pType)
            {
                m_ingredientSlots[nSlot].SetMarked(1);
                break;
            }
        }
    }
}

// Runs in two passes when the skill is too low or the potion hidden: the first asks and returns
// with nothing taken, and a yes brings OnCommand back here with bForced 1.
void CAlchemyForm::CreatePotion(int bForced)
{
    const CRecipeMatch* pMatch = SelectedMatch();
    if (!pMatch || !pMatch->m_pRecipe || !m_pGame)
        return;
    const CAlchemyRecipe* pRecipe = pMatch->m_pRecipe;
    if ((pRecipe->m_nMinSkill > m_nAlchemySkill || pMatch->m_bHidden) && !bForced)
    {
        ShowMessage(m_pGame,
                    "Your alchemy skill seems too low to create this potion. Do you want to try it anyway?",
                    kMessageYes | kMessageNo, &m_messageText, &m_messageForm, this);
        m_nModalState = kAlchemyModalConfirm;
        Invalidate();
        return;
    }
    // The types in the slots are remembered because the refill below can shift the indices.
    CItemType* pKept[kAlchemySlotCount] = {SlotType(0), SlotType(1), SlotType(2)};
    CItemType* pUsed[kRecipeIngredientCount];
    for (int i = 0; i < kRecipeIngredientCount; ++i)
        pUsed[i] = pMatch->m_pIngredients[i];

    CPlayer* pPlayer = m_pGame->GetPlayer();
    // One item of each used type goes before the roll, so a failed mix costs the ingredients too.
    for (const CItemType* pType : pUsed)
    {
        if (pType)
            pPlayer->RemoveItemsOfType(pType, 1);
    }
    const int nChance = SuccessChance(pRecipe->m_nMinSkill, m_nAlchemySkill);
    // Counted before the outcome is known, so a failure counts as a use as well.
    pPlayer->CountSkillUse(kSkillAlchemy);
    const int nRoll = Random(100);
    m_nModalState = kAlchemyModalMessage;
    // At a chance of 80, a roll of 81 or more fails. A chance of 100 cannot fail, since the roll
    // ends at 99.
    if (nRoll > nChance)
    {
        m_pGame->m_sounds.PlaySound("bsnd_alchemyfailed", kVolume);
        ShowMessage(m_pGame, "You have failed to create the potion.", kMessageOk, &m_messageText,
                    &m_messageForm, this);
    }
    else
    {
        CGameString text;
        CItem* pPotion = m_pGame->m_recipes.BrewPotion(pRecipe, m_nAlchemySkill);
        if (pPotion)
        {
            text.Format("You have successfully created a potion of %s.",
                        TextOrEmpty(pPotion->m_pType ? pPotion->m_pType->GetName() : nullptr));
            pPlayer->AddItemStack(pPotion);
        }
        else
            text.Assign("You have failed to create the potion.");
        ShowMessage(m_pGame, text.GetString(), kMessageOk, &m_messageText, &m_messageForm, this);
        m_pGame->m_sounds.PlaySound("bsnd_fillpotion", kVolume);
    }

    Invalidate();
    FillLists();
    // If the last entry is gone the selection moves to the new last one, or to -1 when no tool is
    // left.
    if (m_nSelectedTool >= m_tools.GetCount())
        m_nSelectedTool = m_tools.GetCount() - 1;
    for (int nSlot = 0; nSlot < kAlchemySlotCount; ++nSlot)
    {
        // Each slot looks for its old type again. If A at index 0 was used up, B moves from 1 to 0
        // and its slot follows; the slot of A finds nothing and stays empty.
        m_nSelectedIngredients[nSlot] = -1;
        for (int i = 0; i < m_ingredients.GetCount() && pKept[nSlot]; ++i)
        {
            if (m_ingredients.GetAt(i)->m_pType == pKept[nSlot])
            {
                m_nSelectedIngredients[nSlot] = i;
                break;
            }
        }
    }
    ShowTool();
    for (int i = 0; i < kAlchemySlotCount; ++i)
        ShowIngredient(i);
    UpdatePotions();
    // The search made new matches, so the potion is found again by its recipe. It is missing when
    // an ingredient has run out and the recipe no longer matches.
    for (int i = 0; i < m_potions.GetCount(); ++i)
    {
        if (m_potions.GetAt(i)->m_pRecipe == pRecipe)
        {
            m_potionList.SetSelection(i);
            break;
        }
    }
    // UpdatePotions marked the slots before the selection was restored, so they are marked again
    // for it.
    MarkIngredients();
}

void CAlchemyForm::Redraw()
{
    Invalidate();
    if (m_pGame && m_pGame->m_pSurface && m_bReady)
        Draw();
}

int CAlchemyForm::OnCommand(uint16_t nCommand)
{
    // An open box takes every command, so none of them reaches the form's own controls below.
    if (m_nModalState == kAlchemyModalConfirm)
    {
        m_nModalState = kAlchemyModalNone;
        EndModal();
        Invalidate();
        // The old box is ended first because CreatePotion opens another. If the lists had to be
        // rebuilt, the confirmed choice no longer stands and nothing is mixed.
        if (nCommand == kMessageYes && !RebuildOutOfDateLists())
            CreatePotion(1);
        Redraw();
        return 0;
    }
    if (m_nModalState == kAlchemyModalMessage)
    {
        m_nModalState = kAlchemyModalNone;
        EndModal();
        Invalidate();
        return 0;
    }
    // A command given on outdated lists is dropped, since its selection may now mean something
    // else. Back skips the check, so leaving works in any case.
    if (nCommand != kAlchemyBack && RebuildOutOfDateLists())
        return 0;
    switch (nCommand)
    {
    case kAlchemyCreate:
        CreatePotion(0);
        return 0;
    case kAlchemyBack:
        return m_pParent ? m_pParent->OnCommand(kAlchemyBack) : 0;
    case kAlchemyPotionList:
        // A new row changes neither slots nor matches, so only the marks need updating.
        MarkIngredients();
        return 0;
    case kAlchemyPreviousTool:
        StepTool(-1);
        return 0;
    case kAlchemyNextTool:
        StepTool(1);
        return 0;
    default:
        break;
    }
    for (int i = 0; i < kAlchemySlotCount; ++i)
    {
        if (nCommand == kAlchemyPreviousIngredient[i])
            PreviousIngredient(i);
        else if (nCommand == kAlchemyNextIngredient[i])
            NextIngredient(i);
    }
    return 0;
}

// Runs before commands are carried out, so that they do not work with items the player no longer
// holds or with retired recipes.
bool CAlchemyForm::RebuildOutOfDateLists()
{
    if (!AllHeld(m_pGame, m_tools) || !AllHeld(m_pGame, m_ingredients))
    {
        const CAlchemyEntry* pTool = EntryAt(m_tools, m_nSelectedTool);
        // The selected tool is kept if it is still held; the ingredient choices are lost in Setup.
        Setup(pTool && IsHeld(m_pGame, pTool->m_pItem, pTool->m_pType) ? pTool->m_pItem : nullptr);
        Invalidate();
        return true;
    }
    for (int i = 0; i < m_potions.GetCount(); ++i)
    {
        if (m_pGame && m_pGame->IsRetired(m_potions.GetAt(i)->m_pRecipe))
        {
            // The ingredients are still valid here, so a new search is enough and the slots keep
            // their choices. Returning at once matters, as the loop was walking the matches just
            // replaced.
            UpdatePotions();
            Invalidate();
            return true;
        }
    }
    return false;
}

void CAlchemyForm::Reposition()
{
    // Saved because UpdatePotions empties the list box.
    const int nSelected = m_potionList.m_nSelection;
    Build();
    ShowTool();
    for (int i = 0; i < kAlchemySlotCount; ++i)
        ShowIngredient(i);
    UpdatePotions();
    // The new search may find fewer potions than before, so the old row is checked against the new
    // count.
    if (nSelected >= 0 && nSelected < m_potions.GetCount())
    {
        m_potionList.SetSelection(nSelected);
        m_potionList.ScrollToSelection();
    }
    MarkIngredients();
    if (m_pModal)
        m_pModal->Reposition();
}
