/*
 * Edits the door lock, trap and trap level of a map object, which are packed as small bit fields
 * into a lock byte and a state word. A fill reads a field, offers the matching choices and writes
 * the resulting value back, so that object and combo agree; a change handler stores the choice and
 * refills whatever depends on it. The open method governs the rest: it decides whether a key and a
 * locked state apply, and on a door also whether a trap is possible. The trap group therefore
 * listens to the door lock's method combo, found by its control id, and must be created after it.
 */
#include "editor/dialogs/mapobjects/LockTrapGroups.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"

#include <QFormLayout>
#include <QPushButton>

#include <vector>

namespace
{

constexpr int kOpenAnimCtl = 1380;
constexpr int kOpenMethodCtl = 1382;
constexpr int kKeyCtl = 1577;
constexpr int kEditKeyCtl = 1053;
constexpr int kLockedCtl = 1388;
constexpr int kTrappedCtl = 1397;
constexpr int kTrapTypeCtl = 1398;
constexpr int kTrapLevelCtl = 1586;
constexpr int kKeyLabelCtl = 1264;
constexpr int kLockedLabelCtl = 1265;
constexpr int kTrappedLabelCtl = 1266;
constexpr int kTrapTypeLabelCtl = 1267;
constexpr int kTrapLevelLabelCtl = 1266;

// Lock byte fields.
constexpr int kOpenAnimShift = 0;
// The lock byte holds the opening animation in bits 0 and 1, the method in bits 2 and 3 and the
// trap type in bits 4 to 6. An upward door (1) with a key (1) and a fire trap (1) gives 1 + 4 + 16
// = 21.
constexpr int kOpenAnimWidth = 2;
constexpr int kOpenMethodShift = 2;
constexpr int kOpenMethodWidth = 2;
constexpr int kTrapTypeShift = 4;
constexpr int kTrapTypeWidth = 3;
// State word fields, in tenths.
constexpr int kLockedShift = 6;
constexpr int kTrappedShift = 10;
// Bits 8 to 11 are shared with the locked field (6 to 9) and the trapped field (10 to 13), so one
// state word can hold a trap level or the lock and trap states, but not both.
constexpr int kTrapLevelShift = 8;
// Four bits hold 0 to 15. A choice of 110 is stored as 11, so the locked and trapped combos divide
// by 10 when storing and multiply when reading.
constexpr int kTenthsWidth = 4;

constexpr int kMethodNone = 0;
constexpr int kMethodKey = 1;
constexpr uint8_t kKeySubtype = 1;

constexpr GroupChoice kOpenAnims[] = {{0, "down"}, {1, "up"}, {2, "away"}, {3, "left"}};
constexpr GroupChoice kOpenMethods[] = {{0, "none"}, {1, "key"}, {2, "lever"}};
constexpr GroupChoice kNotLocked[] = {{0, "isn't locked"}};
constexpr GroupChoice kNotTrapped[] = {{0, "isn't trapped"}};
constexpr GroupChoice kNoTrapType[] = {{0, "none"}};
// The values fill the three-bit field from 1 to 7; 0 is left for "none", which only kNoTrapType
// offers.
constexpr GroupChoice kTrapTypes[] = {{1, "fire"},          {2, "lightning"},    {3, "harm undead"},
                                      {4, "infect plague"}, {5, "infect warrt"}, {6, "poison"},
                                      {7, "curse"}};

// "10" .. "100" with the data step given (1 or 10), then an optional last entry of data 110. A stored
// level (in tenths, 0..15) that none of these has gets an entry of its own in its place, so that filling
// the combo keeps it; -1 adds none.
std::vector<GroupChoice> TenthChoices(int nStep, const char* pFirst, const char* pLast, int nStored = -1)
{
    // Indexed by the stored level, with one text for each value that four bits can hold.
    static const char* const kTexts[] = {"0",  "10", "20",  "30",  "40",  "50",  "60",  "70",
                                         "80", "90", "100", "110", "120", "130", "140", "150"};
    std::vector<GroupChoice> choices;
    if (pFirst)
        choices.push_back({0, pFirst});
    for (int i = 1; i <= 10; ++i)
        choices.push_back({i * nStep, kTexts[i]});
    // The 110 does not depend on nStep, so a last entry only fits the callers that use a step of
    // 10.
    if (pLast)
        choices.push_back({110, pLast});
    if (nStored >= 0 && nStored < 16)
    {
        // With step 10, a stored 12 becomes 120, passes all the entries and is appended as "120".
        // A stored 11 finds the "magically" entry at 110 and adds nothing. With step 1 and no
        // first entry, a stored 0 is put in front as "0".
        const int nData = nStored * nStep;
        auto it = choices.begin();
        while (it != choices.end() && it->nValue < nData)
            ++it;
        if (it == choices.end() || it->nValue != nData)
            choices.insert(it, {nData, kTexts[nStored]});
    }
    return choices;
}

} // namespace

// Door lock.

QWidget* CDoorLockGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pOpenAnim = AddCombo(kOpenAnimCtl, "Open anim:");
    m_pMethod = AddCombo(kOpenMethodCtl, "Open method:");
    m_pKey = AddCombo(kKeyCtl, "Key ID to unlock:", kKeyLabelCtl);
    m_pEditKey = MakeButton(pWidget, "Edit", kEditKeyCtl);
    m_pForm->addRow(m_pEditKey);
    m_pLocked = AddCombo(kLockedCtl, "Locked state:", kLockedLabelCtl);
    // OnUserChoice connects the combos to the handlers, while the fills write their results back
    // themselves.
    OnUserChoice(m_pOpenAnim, [this] { OnOpenAnimChange(); });
    OnUserChoice(m_pMethod, [this] { OnOpenMethodChange(); });
    OnUserChoice(m_pKey, [this] { OnKeyChange(); });
    OnUserChoice(m_pLocked, [this] { OnLockedStateChange(); });
    QObject::connect(m_pEditKey, &QPushButton::clicked, pWidget, [this] { OnEditKey(); });
    return pWidget;
}

// The order matters: the key list and the locked state both read the method that FillOpenMethod
// has just written back. The stored locked level is kept here, so opening the dialog does not
// alter it.
void CDoorLockGroup::Fill()
{
    FillOpenAnim();
    FillOpenMethod();
    FillKeyList();
    FillLockedState(true);
}

int CDoorLockGroup::GetOpenMethod() const
{
    return GetBits(LockByte(), kOpenMethodShift, kOpenMethodWidth);
}

void CDoorLockGroup::FillOpenAnim()
{
    const int nValue =
        FillChoices(m_pOpenAnim, kOpenAnims, GetBits(LockByte(), kOpenAnimShift, kOpenAnimWidth));
    SetBits(LockByte(), kOpenAnimShift, kOpenAnimWidth, nValue);
}

void CDoorLockGroup::FillOpenMethod()
{
    const int nValue = FillChoices(m_pMethod, kOpenMethods, GetOpenMethod());
    SetBits(LockByte(), kOpenMethodShift, kOpenMethodWidth, nValue);
}

// Offers "none" and, when the door opens with a key, the item types that are keys of the wanted
// subtype. The entry selected at the end becomes the object's target.
void CDoorLockGroup::FillKeyList()
{
    CMapObject* pObject = Object();
    m_pKey->clear();
    ComboAddItem(m_pKey, "none", uintptr_t{0});
    const bool bKey = pObject && GetOpenMethod() == kMethodKey;
    if (bKey)
    {
        const CItemTypeTable& table = m_pDlg->m_pGame->m_ItemTypeTable;
        for (int i = 0; i < table.GetItemTypeCount(); ++i)
        {
            const CItemType* pType = table.GetItemTypeAt(i);
            // Both the category and the subtype must match, so other items of the key category are
            // left out.
            if (pType->m_nCategory == kItemCategoryKey && pType->m_nSubtype == kKeySubtype)
                ComboAddItem(m_pKey, pType->GetId().GetName(), pType->GetId().GetName());
        }
        // Selection goes by the text of the target, whereas the data of an entry is a pointer to
        // the key type's name.
        ComboSelectByText(m_pKey, pObject->GetTarget());
    }
    else
        m_pKey->setCurrentIndex(0);
    // "none" carries data 0, so the target is set to null when no key is chosen, and also when the
    // method is not the key.
    if (pObject)
        pObject->SetTarget(reinterpret_cast<const char*>(ComboGetSelData(m_pKey)));
    m_pKey->setEnabled(bKey);
    m_pEditKey->setEnabled(bKey && ComboGetSelData(m_pKey) != 0);
}

void CDoorLockGroup::FillLockedState(bool bKeepStored)
{
    CMapObject* pObject = Object();
    // Only a key door can be locked. For any other method the stored level is cleared, so no old
    // lock remains in the state word.
    if (!pObject || GetOpenMethod() != kMethodKey)
    {
        FillChoices(m_pLocked, kNotLocked, 0);
        if (pObject)
            SetBits(pObject->m_nState, kLockedShift, kTenthsWidth, 0);
        m_pLocked->setEnabled(false);
        return;
    }
    // A stored 4 selects data 40, and 40 / 10 writes 4 back. When bKeepStored is false
    // TenthChoices receives -1, and an unusual level gets no entry of its own.
    const int nStored = GetBits(pObject->m_nState, kLockedShift, kTenthsWidth);
    const std::vector<GroupChoice> choices =
        TenthChoices(10, nullptr, "magically locked", bKeepStored ? nStored : -1);
    const int nValue = FillChoices(m_pLocked, choices, nStored * 10);
    SetBits(pObject->m_nState, kLockedShift, kTenthsWidth, nValue / 10);
    m_pLocked->setEnabled(true);
}

void CDoorLockGroup::OnOpenAnimChange()
{
    SetBits(LockByte(), kOpenAnimShift, kOpenAnimWidth, SelectedValue(m_pOpenAnim));
    MapChanged();
}

// The trap group refills itself on the same change (it connects after this group).
void CDoorLockGroup::OnOpenMethodChange()
{
    // The method must be stored first, because both fills below read it from the lock byte and not
    // from the combo.
    SetBits(LockByte(), kOpenMethodShift, kOpenMethodWidth, SelectedValue(m_pMethod));
    FillKeyList();
    FillLockedState();
    MapChanged();
}

void CDoorLockGroup::OnKeyChange()
{
    const char* pKeyId = reinterpret_cast<const char*>(ComboGetSelData(m_pKey));
    if (CMapObject* pObject = Object())
        pObject->SetTarget(pKeyId);
    // "none" has a null id, and then there is no key type to open.
    m_pEditKey->setEnabled(pKeyId != nullptr);
    MapChanged();
}

void CDoorLockGroup::OnEditKey()
{
    const char* pKeyId = reinterpret_cast<const char*>(ComboGetSelData(m_pKey));
    CGame* pGame = m_pDlg->m_pGame;
    // The combo only holds an id, so the type is looked up in the game's table. With "none", an
    // unknown id or no object nothing is opened.
    CItemType* pKey = pKeyId ? pGame->m_ItemTypeTable.FindItemType(pKeyId) : nullptr;
    if (!pKey || !Object())
        return;
    CItemTypeDlg dlg(m_pDlg, pGame->m_ItemTypeTable.FindBaseItemType(pKey->GetBaseType()), pKey);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The dialog edits its own working copy, and the key type takes the values over only after OK.
    // The owner is set again after the copying.
    pKey->CopyFrom(*dlg.m_pWork);
    pKey->SetOwner(pGame);
    // The key keeps its place on the door even when its ID was changed.
    Object()->SetTarget(pKey->GetId().GetName());
    // The entries were built from the names as they were before the edit, so the combo is rebuilt.
    // The target has to be updated first, because the fill selects the key by it.
    FillKeyList();
    MapChanged();
}

void CDoorLockGroup::OnLockedStateChange()
{
    if (CMapObject* pObject = Object())
        SetBits(pObject->m_nState, kLockedShift, kTenthsWidth, SelectedValue(m_pLocked) / 10);
    MapChanged();
}

// Trap.

QWidget* CTrapGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pTrapped = AddCombo(kTrappedCtl, "Trapped state:", kTrappedLabelCtl);
    m_pType = AddCombo(kTrapTypeCtl, "Trap type:", kTrapTypeLabelCtl);
    OnUserChoice(m_pTrapped, [this] { OnTrappedStateChange(); });
    OnUserChoice(m_pType, [this] { OnTrapTypeChange(); });
    // A dialog without a door lock has no such combo, and the trap group then works on its own.
    if (auto* pMethod = pDlg->GetDlgItem<QComboBox>(kOpenMethodCtl))
        OnUserChoice(pMethod,
                     [this]
                     {
                         // The state is refilled before the type, since FillTrapType reads the
                         // trapped bits that this call may clear.
                         FillTrappedState();
                         FillTrapType();
                     });
    return pWidget;
}

void CTrapGroup::Fill()
{
    FillTrappedState();
    FillTrapType();
}

void CTrapGroup::FillTrappedState()
{
    CMapObject* pObject = Object();
    const bool bDoorLock = m_pDlg->GetDlgItem<QComboBox>(kOpenMethodCtl) != nullptr;
    // On a door the method "none" rules out a trap, while key and lever allow one. Without a door
    // lock group, having an object is enough.
    const bool bTrappable =
        pObject && !(bDoorLock && GetBits(LockByte(), kOpenMethodShift, kOpenMethodWidth) == kMethodNone);
    if (!bTrappable)
    {
        FillChoices(m_pTrapped, kNotTrapped, 0);
        // Clears the stored trap as well, so that a door changed to "none" does not keep one the
        // user can no longer see.
        if (pObject)
            SetBits(pObject->m_nState, kTrappedShift, kTenthsWidth, 0);
        m_pTrapped->setEnabled(false);
        return;
    }
    // A stored 0 shows "isn't trapped", 11 shows "magically trapped", and 13 gets an added "130"
    // that writes 13 back.
    const int nStored = GetBits(pObject->m_nState, kTrappedShift, kTenthsWidth);
    const std::vector<GroupChoice> choices = TenthChoices(10, "isn't trapped", "magically trapped", nStored);
    const int nValue = FillChoices(m_pTrapped, choices, nStored * 10);
    SetBits(pObject->m_nState, kTrappedShift, kTenthsWidth, nValue / 10);
    m_pTrapped->setEnabled(true);
}

void CTrapGroup::FillTrapType()
{
    CMapObject* pObject = Object();
    if (!pObject)
    {
        FillChoices(m_pType, kNoTrapType, 0);
        m_pType->setEnabled(false);
        return;
    }
    // The type depends on the trapped bits in the object, not on the combo, so these must be up to
    // date before the call.
    const bool bTrapped = GetBits(pObject->m_nState, kTrappedShift, kTenthsWidth) != 0;
    const int nValue =
        bTrapped ? FillChoices(m_pType, kTrapTypes, GetBits(LockByte(), kTrapTypeShift, kTrapTypeWidth))
                 : FillChoices(m_pType, kNoTrapType, 0);
    // Without a trap this stores 0, so a former type is forgotten once the trapped state is taken
    // away.
    SetBits(LockByte(), kTrapTypeShift, kTrapTypeWidth, nValue);
    m_pType->setEnabled(bTrapped);
}

void CTrapGroup::OnTrappedStateChange()
{
    if (CMapObject* pObject = Object())
        SetBits(pObject->m_nState, kTrappedShift, kTenthsWidth, SelectedValue(m_pTrapped) / 10);
    // Switching between trapped and not trapped swaps the whole list of types, so it is rebuilt
    // after the new state is stored.
    FillTrapType();
    MapChanged();
}

void CTrapGroup::OnTrapTypeChange()
{
    SetBits(LockByte(), kTrapTypeShift, kTrapTypeWidth, SelectedValue(m_pType));
    MapChanged();
}

// Trap level.

QWidget* CTrapLevelGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pLevel = AddCombo(kTrapLevelCtl, "Trap level:", kTrapLevelLabelCtl);
    OnUserChoice(m_pLevel, [this] { OnTrapLevelChange(); });
    return pWidget;
}

void CTrapLevelGroup::Fill()
{
    CMapObject* pObject = Object();
    // Without an object there is no level to show.
    if (!pObject)
    {
        m_pLevel->clear();
        m_pLevel->setEnabled(false);
        return;
    }
    const int nStored = GetBits(pObject->m_nState, kTrapLevelShift, kTenthsWidth);
    // The step is 1, so the data of an entry equals the stored level and no factor of 10 is
    // needed: level 7 reads "70" and is written back as 7.
    const std::vector<GroupChoice> choices = TenthChoices(1, nullptr, nullptr, nStored);
    const int nValue = FillChoices(m_pLevel, choices, nStored);
    SetBits(pObject->m_nState, kTrapLevelShift, kTenthsWidth, nValue);
    m_pLevel->setEnabled(true);
}

void CTrapLevelGroup::OnTrapLevelChange()
{
    // The selected value goes into the field undivided, unlike in the locked and trapped handlers.
    if (CMapObject* pObject = Object())
        SetBits(pObject->m_nState, kTrapLevelShift, kTenthsWidth, SelectedValue(m_pLevel));
    MapChanged();
}
