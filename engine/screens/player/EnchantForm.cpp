/*
 * Collects effect entries for one item and puts them on it when the user confirms. Setup starts a
 * new list; Add and Modify pass an entry to the effect or spell form, and TakeEntryResult brings
 * the answer back. Recalculate works out the storage left and the price from the list. m_nState
 * tells OnCommand what the next command answers: 0 this form, 1 an entry dialog, 2 a message, 3
 * the message after success. The item itself is changed only in Apply, once its checks have
 * passed.
 */
#include "engine/screens/player/EnchantForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/player/EnchantFormParts.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>

using namespace enchant_parts;

namespace
{
enum EKey : uint16_t
{
    kKeyFrame = 19,
    kKeyInnerFrame = 569,
    kKeyListFrame = 570,
    kKeyTitle = 16,
    kKeyItemLabel = 280,
    kKeyItemName = 277,
    kKeyStorageLabel = 249,
    kKeyStorage = 250,
    kKeyPriceLabel = 284,
    kKeyPrice = 285,
    kKeyGoldLabel = 286,
    kKeyGold = 22,
    kKeyEntriesLabel = 255,
    kKeyList = 257,
    kKeyAdd = 281,
    kKeyModify = 282,
    kKeyRemove = 283,
    kKeyOk = 25,
    kKeyBack = 26,
};

constexpr uint32_t kLabelRight = 4; // neither left nor centred: right-aligned
constexpr uint32_t kButtonPressedText = 0xFFFF;
constexpr int kUsageArmour = 2;
constexpr int kUsageWeapon = 3;
constexpr int kUsageAccessory = 4;
constexpr int kUsageStaff = 14;
constexpr int kUsageBow = 16;

// Usages whose entries are edited in the effect form. OpenEntryDialog sends whatever is not listed
// here to the spell form.
bool UsesEffectDialog(int nUsage)
{
    return nUsage == kUsageArmour || nUsage == kUsageWeapon || nUsage == kUsageAccessory ||
           nUsage == kUsageStaff || nUsage == kUsageAmmunition || nUsage == kUsageBow;
}

bool IsKind(int nKind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), nKind) != kinds.end();
}
} // namespace

CEnchantForm::CEnchantForm() = default;

// Wands and scrolls are the usages for the spell form. Add asks this first, because
// OpenEntryDialog would open the spell form for any other usage as well.
bool CEnchantForm::HasEntryDialog(int nUsage)
{
    return UsesEffectDialog(nUsage) || nUsage == kUsageWand || nUsage == kUsageScroll;
}
CEnchantForm::~CEnchantForm() = default;

void CEnchantForm::Setup(CNpcType* pEnchanter, CItem* pItem, int32_t nStorageLimit)
{
    for (CGameForm* pForm : {static_cast<CGameForm*>(&m_spellForm), static_cast<CGameForm*>(&m_effectForm),
                             static_cast<CGameForm*>(&m_messageForm)})
        pForm->Attach(m_pGame);
    m_nState = 0;
    m_pEnchanter = pEnchanter;
    m_pItem = pItem;
    const CItemType* pType = pItem ? pItem->m_pType : nullptr;
    m_nUsage = pType ? pType->GetEffectUsage() : 0;
    // The list starts empty even if the item already has effects; those are not loaded, and Apply
    // replaces them.
    m_pEntries = std::make_unique<CEffectList>();
    // The smaller of the two limits counts: a type with a storage of 50 and a limit of 30 give 30.
    // Without an item type the storage counts as 0.
    m_nCapacity = std::min<int32_t>(pType ? pType->m_nEnchantStorage : 0, nStorageLimit);
    m_nAvailable = m_nCapacity;
    m_nPrice = 0;
    m_pEdited.reset();
    m_nEditedIndex = 0;
    m_bAdding = 0;
    // Build comes first, since FillList and Recalculate write into the widgets it sets up.
    Build();
    FillList();
    Recalculate();
    Invalidate();
    ResetInputTick();
}

void CEnchantForm::CloseForm()
{
    CGameForm::CloseForm();
    m_spellForm.CloseForm();
    m_effectForm.CloseForm();
    // The enchanter and the item are not owned, so they are forgotten here and not deleted.
    m_pEnchanter = nullptr;
    m_pItem = nullptr;
}

void CEnchantForm::Build()
{
    RemoveAllControls();
    SetFormId(kLayoutFormEnchant);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    auto place = [this](CGameWidget& widget, int nKey)
    { return PlaceWidget(widget, kLayoutFormEnchant, nKey); };
    auto label = [&](CGameLabel& widget, int nKey, const char* pText, uint32_t nAlign)
    {
        place(widget, nKey);
        widget.Setup(pText, nAlign, 1, kTextColour, kTextBackground);
    };

    PlaceDialogFrame(place, m_pGame, m_frame, kKeyFrame);
    place(m_innerFrame, kKeyInnerFrame);
    m_innerFrame.SetFrame(InnerFramePieces(m_pGame), 0, 0,
                          IsKind(nKind, {10, 17}) ? kFrameSidesAll : kFrameSideLeft | kFrameSideBottom);
    place(m_listFrame, kKeyListFrame);
    m_listFrame.SetFrame(InnerFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    PlaceTitle(place, m_title, kKeyTitle, "Enchant");
    label(m_itemLabel, kKeyItemLabel, "Item:", kLabelLeft);
    place(m_itemName, kKeyItemName);
    const CItemType* pType = m_pItem ? m_pItem->m_pType : nullptr;
    m_itemName.Setup(pType && pType->GetName() ? pType->GetName() : "", kLabelLeft, 1, kTitleColour,
                     kTextBackground);
    label(m_storageLabel, kKeyStorageLabel, "Available enchant storage:", kLabelLeft);
    label(m_storage, kKeyStorage, "", kLabelLeft);
    // The price and gold labels are set up only with an enchanter. Recalculate makes the same test
    // before it writes to them.
    if (m_pEnchanter)
    {
        label(m_priceLabel, kKeyPriceLabel, "Price:", kLabelRight);
        label(m_price, kKeyPrice, "", kLabelLeft);
        label(m_goldLabel, kKeyGoldLabel, "Your gold:", kLabelRight);
        label(m_gold, kKeyGold, "", kLabelLeft);
    }
    label(m_entriesLabel, kKeyEntriesLabel, "Enchantments:", kLabelLeft);
    place(m_list, kKeyList);
    SetupList(m_list);

    const CBarPieces normal = ButtonBarPieces(m_pGame, false);
    const CBarPieces pressed = ButtonBarPieces(m_pGame, true);
    for (auto [pButton, pCaption, nKey] :
         {std::tuple{&m_add, "Add", kKeyAdd}, std::tuple{&m_modify, "Modify", kKeyModify},
          std::tuple{&m_remove, "Remove", kKeyRemove}})
    {
        place(*pButton, nKey);
        pButton->SetBarText(pressed, normal, pCaption, nKey, 1, kTextColour, kTextBackground,
                            kButtonPressedText, kTextBackground, 0, 0);
    }
    PlaceOkBack(place, m_pGame, m_ok, kKeyOk, m_back, kKeyBack);
    m_bReady = 1;
}

void CEnchantForm::Reposition()
{
    // The list is set up and filled again below, so the selection is saved first and put back once
    // the items exist. An open dialog or message is moved last.
    const int nSelection = m_list.m_nSelection;
    Build();
    FillList();
    m_list.SetSelection(nSelection);
    m_list.ScrollToSelection();
    Recalculate();
    if (m_pModal)
        m_pModal->Reposition();
}

// Each row carries the index of its entry as its value, and TakeSelected finds the entry by it.
// The rows therefore have to be filled again after entries were added, taken out or put back.
void CEnchantForm::FillList()
{
    m_list.ResetContent();
    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    const bool bCompact = IsSmallScreenDeviceKind(nKind);
    const bool bTiny = nKind == 5 || nKind == 8;
    for (int i = 0; m_pEntries && i < m_pEntries->GetCount(); ++i)
    {
        const CEffect* pEntry = m_pEntries->GetAt(i);
        CGameString text;
        if (m_pGame)
            pEntry->GetText(m_pGame, m_nUsage, pEntry->m_nMagnitudeBase, &text, bCompact, bTiny);
        m_list.AddString(i, text.GetString());
    }
    m_list.UpdateLayout(0);
}

// Has to follow every change to the entries, since Apply relies on m_nPrice and m_nAvailable as
// they were last computed here.
void CEnchantForm::Recalculate()
{
    int nStorage = 0;
    int nPrice = 0;
    if (m_pEntries && m_pGame)
    {
        m_pEntries->GetCosts(m_pGame, m_nUsage, &nStorage, &nPrice);
        // The list keeps the plain price, while m_nPrice is the one scaled by the enchanter's
        // price factor.
        m_pEntries->m_nPriceValue = nPrice;
    }
    m_nPrice = m_pEnchanter ? ScalePrice(m_pEnchanter->GetPriceFactor(m_pGame), nPrice) : nPrice;
    // The result may be negative: a capacity of 30 with entries that need 40 gives -10, shown as
    // "-10/30". That is allowed while editing, and Apply refuses it.
    m_nAvailable = static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<int64_t>(m_nCapacity) - static_cast<int64_t>(nStorage)));

    CGameString text;
    text.Format("%d/%d", m_nAvailable, m_nCapacity);
    SetGlyphText(m_storage, text);
    if (m_pEnchanter)
    {
        text.Empty();
        AppendGold(m_pGame, static_cast<uint32_t>(m_nPrice), text);
        SetGlyphText(m_price, text);
        text.Empty();
        AppendGold(m_pGame, m_pGame ? m_pGame->GetPlayer()->GetGold() : 0, text);
        SetGlyphText(m_gold, text);
    }
}

void CEnchantForm::ShowMessage(const char* pText)
{
    ::ShowMessage(m_pGame, pText, kMessageOk, &m_messageText, &m_messageForm, this);
    // A caller that needs another state has to set it after this call, as Apply does.
    m_nState = 2;
    Draw();
}

// Takes the selected entry out of the list and passes its ownership to the caller; null if nothing
// is selected. The list box still shows the old row until FillList runs.
CEffect* CEnchantForm::TakeSelected()
{
    if (!m_pEntries || m_list.m_nSelection < 0)
        return nullptr;
    CEffect* pEntry = m_pEntries->GetAt(m_list.GetSelectedValue());
    if (pEntry)
        m_pEntries->Remove(pEntry);
    return pEntry;
}

void CEnchantForm::Add()
{
    if (!m_pEntries)
        return;
    if (m_pEntries->GetCount() > 0)
    {
        if (m_nUsage == kUsageWand)
        {
            ShowMessage("A wand cannot contain more than one spell.");
            return;
        }
        if (m_nUsage == kUsageScroll)
        {
            ShowMessage("A scroll cannot contain more thane one spell.");
            return;
        }
    }
    // Items without an entry dialog are kept out of the selection; should one come here, Add does nothing.
    if (!HasEntryDialog(m_nUsage))
        return;
    // The new entry stays outside m_pEntries until Ok, so that Back only has to drop it.
    m_nState = 1;
    m_pEdited = std::make_unique<CEffect>();
    m_pEdited->InitForUsage(m_nUsage);
    m_nEditedIndex = 0;
    m_bAdding = 1;
    OpenEntryDialog();
}

void CEnchantForm::Modify()
{
    // The index is read before the entry is taken out, so that TakeEntryResult can put it back in
    // the same place.
    const int nIndex = m_list.GetSelectedValue();
    CEffect* pEntry = TakeSelected();
    if (!pEntry)
        return;
    m_nState = 1;
    m_pEdited.reset(pEntry);
    m_nEditedIndex = nIndex;
    // Runs while the entry is out of the list, so the dialog gets the storage this entry used as
    // available too. With a capacity of 30 and entries that cost 10 and 15, modifying the second
    // offers 20, not 5.
    Recalculate();
    m_bAdding = 0;
    OpenEntryDialog();
}

void CEnchantForm::Remove()
{
    CEffect* pEntry = TakeSelected();
    if (!pEntry)
        return;
    delete pEntry;
    FillList();
    Recalculate();
    Invalidate();
}

void CEnchantForm::OpenEntryDialog()
{
    if (UsesEffectDialog(m_nUsage))
    {
        m_effectForm.Setup(m_pEdited.get(), m_nAvailable, m_pEnchanter, m_nUsage);
        ShowModal(&m_effectForm);
    }
    else
    {
        m_spellForm.Setup(m_pEdited.get(), m_nAvailable, m_pEnchanter, m_nUsage == kUsageScroll ? 1 : 0);
        ShowModal(&m_spellForm);
    }
    Draw();
}

// Ends an entry dialog. A new entry is added on Ok and dropped otherwise; a modified one goes back
// to its old place in either case, with the dialog's values only on Ok. Modify has taken that
// entry out of the list, so skipping this call would lose it.
void CEnchantForm::TakeEntryResult(uint16_t nCommand)
{
    if (m_pEdited && m_pEntries)
    {
        const CEffect* pWorking =
            UsesEffectDialog(m_nUsage) ? m_effectForm.GetEntry() : m_spellForm.GetEntry();
        const bool bOk = nCommand == kKeyOk && pWorking;
        if (bOk)
            m_pEdited->CopyFrom(*pWorking);
        if (m_bAdding && bOk)
            m_pEntries->Add(m_pEdited.release());
        else if (!m_bAdding)
            m_pEntries->InsertAt(m_pEdited.release(), m_nEditedIndex);
        // Deletes a new entry that was not accepted; after a release the pointer is already null.
        m_pEdited.reset();
    }
    m_nEditedIndex = 0;
    m_bAdding = 0;
    FillList();
    Recalculate();
}

// Returns -1 if there is nothing to enchant, 0 if a message refuses it and 1 when it is done. The
// checks come before the first change, so a refusal leaves item, gold and entries as they were.
int CEnchantForm::Apply()
{
    if (!m_pEntries || m_pEntries->GetCount() == 0 || !m_pItem)
        return -1;
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    // Gold matters only with an enchanter; without one the enchanting costs nothing.
    if (m_pEnchanter && pPlayer && m_nPrice > static_cast<int64_t>(pPlayer->GetGold()))
    {
        ShowMessage("You don't have enough gold.");
        return 0;
    }
    if (m_nAvailable < 0)
    {
        ShowMessage("There isn't enough available storage for this enchantment.");
        return 0;
    }
    bool bFortifyHp = false;
    bool bFortifyUnholy = false;
    for (int i = 0; i < m_pEntries->GetCount(); ++i)
    {
        bFortifyHp = bFortifyHp || m_pEntries->GetAt(i)->m_nKind == kEffectFortifyHp;
        bFortifyUnholy = bFortifyUnholy || m_pEntries->GetAt(i)->m_nKind == kEffectFortifyUnholy;
    }
    if (bFortifyHp && bFortifyUnholy)
    {
        ShowMessage("The item cannot contain both fortify hp and fortify unholy enchantments.");
        return 0;
    }

    delete m_pItem->m_pEffects;
    // The item takes over the list, and m_pEntries is null from here on.
    m_pItem->m_pEffects = m_pEntries.release();
    // A wand takes its condition from the strength of its entry. Index 0 exists, as an empty list
    // was turned away at the start.
    if (m_nUsage == kUsageWand)
        m_pItem->m_nCondition = static_cast<uint16_t>(m_pItem->m_pEffects->GetAt(0)->m_nMagnitudeBase);
    CGameString text;
    if (m_pEnchanter)
    {
        CGameString amount;
        if (m_pGame)
            m_pGame->FormatAmount(static_cast<uint32_t>(m_nPrice), amount);
        text.Format("The enchanting was successful.\rYou pay %s gold.", amount.GetString());
        if (pPlayer)
            pPlayer->RemoveGold(m_nPrice, 0);
    }
    else
        text.Assign("The enchanting was successful.");
    m_list.ResetContent();
    ShowMessage(text.GetString());
    // Replaces the state 2 that ShowMessage has set, so that the command closing this message also
    // reports Ok to the parent.
    m_nState = 3;
    Invalidate();
    Draw();
    return 1;
}

int CEnchantForm::OnCommand(uint16_t nCommand)
{
    switch (m_nState)
    {
    case 1:
        m_nState = 0;
        EndModal();
        if (nCommand == kKeyOk || nCommand == kKeyBack)
            TakeEntryResult(nCommand);
        else
            TakeEntryResult(kKeyBack);
        Invalidate();
        return 0;
    case 2:
        m_nState = 0;
        EndModal();
        Invalidate();
        return 0;
    case 3:
        m_nState = 0;
        EndModal();
        return m_pParent ? m_pParent->OnCommand(kKeyOk) : 0;
    default:
        break;
    }
    switch (nCommand)
    {
    case kKeyOk:
        if (InBackpack(m_pGame, m_pItem))
        {
            // With nothing to enchant, the parent gets Ok at once. After a refusal the form stays
            // open, and after success the parent hears of it when the message is closed.
            if (Apply() < 0 && m_pParent)
                return m_pParent->OnCommand(kKeyOk);
            return 0;
        }
        // The item left the backpack from outside the dialog: nothing is enchanted, as after Back.
        [[fallthrough]];
    case kKeyBack:
        // The entries were never given to the item, so they are deleted here with the list.
        m_pEntries.reset();
        m_list.ResetContent();
        return m_pParent ? m_pParent->OnCommand(kKeyBack) : 0;
    case kKeyAdd:
        Add();
        return 0;
    case kKeyModify:
        Modify();
        return 0;
    case kKeyRemove:
        Remove();
        return 0;
    default:
        return 0;
    }
}
