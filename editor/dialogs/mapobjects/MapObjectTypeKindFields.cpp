/*
 * Moves the kind-specific fields between m_pType and the dialog's controls. The Fill and Show
 * methods load the controls, mostly with signals blocked so that loading does not run the change
 * handlers, and the On handlers keep the preview in step with the user's input. Some handlers
 * write to the type at once, while others leave that to StoreKindFields, which collects the
 * remaining values in one pass. Controls differ between layouts, so much of the code first tests
 * for a field flag or a null control. Several kinds reuse the same m_values entries and
 * m_pSecondTypeId for different purposes.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeKindTables.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/SoundTable.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <cstdlib>

namespace
{

using namespace map_object_type_dlg;
using namespace map_object_type_fields;

// Entries of every type of the kind, in collection order, with the id as text and data.
void AddTypesOfKind(QComboBox* pCombo, const CMapObjectTypes* pTypes, int nKind)
{
    // A null collection ends the loop before its first step and leaves the combo as it was. Types
    // without an id are skipped, since the id is both the visible text and the value.
    for (int i = 0; pTypes && i < pTypes->GetCount(); ++i)
    {
        const CMapObjectType* pType = pTypes->GetAt(i);
        if (pType && pType->m_nKind == nKind && pType->GetId().GetName())
            ComboAddItem(pCombo, pType->GetId().GetName(), pType->GetId().GetName());
    }
}

void SelectIdText(QComboBox* pCombo, const char* pId)
{
    ComboSelectByText(pCombo, pId ? pId : "");
}

// Replaces a malloc-allocated string that the type owns. The old text is freed before the new one
// is copied, so pText must not point into pField. A null pText, as from a "(none)" entry with data
// 0, leaves the field null.
void ReplaceText(char*& pField, const char* pText)
{
    std::free(pField);
    pField = pText ? StrDup(pText) : nullptr;
}

} // namespace

// Does nothing without a selected frame, so the list has to be filled first.
void CMapObjectTypeDlg::FillAnimationCombo()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kAnimCombo);
    if (!pCombo || !(m_nCatalogueFlags & kCatAdditionalAnimation) || m_pFrameList->GetCurSel() < 0)
        return;
    {
        // Clearing the combo would otherwise run OnAnimationChanged, which overwrites
        // m_pAnimationId before SelectIdText reads it.
        const QSignalBlocker block(pCombo);
        pCombo->clear();
        ComboAddItem(pCombo, "-none", uintptr_t(0));
        AddTypesOfKind(pCombo, m_pTypes, kKindAnimation);
        SelectIdText(pCombo, m_pType->m_pAnimationId);
    }
    // The index here is also the index in m_values, so the order must match the one
    // StoreKindFields writes. Door-like types other than stairs load all six numbers, the rest
    // just the first two.
    const int edits[] = {kAnimX, kAnimY, kSideAnimX, kSideAnimY, kKeyholeX, kKeyholeY};
    const int nEdits = (m_bDoorLike && !m_bStair) ? 6 : 2;
    for (int i = 0; i < nEdits; ++i)
    {
        if (CEditBox* pEdit = GetEdit(edits[i]))
        {
            // Without the block each number would redraw the preview through
            // OnOverlayPositionChanged. One UpdatePreview at the end does it instead.
            const QSignalBlocker block(pEdit);
            pEdit->SetLong(m_pType->m_values[i]);
        }
    }
    UpdatePreview();
}

void CMapObjectTypeDlg::FillInnerDoorCombo()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kInnerDoorCombo);
    if (!pCombo)
        return;
    // The block protects the stored id: clear() changes the index, and OnInnerDoorChanged would
    // then replace m_pSecondTypeId before it is selected below.
    const QSignalBlocker block(pCombo);
    pCombo->clear();
    // A high door is offered high inner doors, any other kind the normal ones.
    AddTypesOfKind(pCombo, m_pTypes, m_pType->m_nKind == kKindDoorHigh ? kKindDoorHighInner : kKindDoorInner);
    SelectIdText(pCombo, m_pType->m_pSecondTypeId);
}

// Uses the same m_pSecondTypeId as the inner door and the ingredient. There is no empty entry
// here, and the choice is written back by StoreKindFields.
void CMapObjectTypeDlg::FillTeleportAnimCombo()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kTeleportAnimCombo);
    if (!pCombo)
        return;
    const QSignalBlocker block(pCombo);
    pCombo->clear();
    AddTypesOfKind(pCombo, m_pTypes, kKindTeleportAnim);
    SelectIdText(pCombo, m_pType->m_pSecondTypeId);
}

void CMapObjectTypeDlg::FillIngredientCombo()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kIngredientCombo);
    if (!pCombo || !m_pGame)
        return;
    const QSignalBlocker block(pCombo);
    pCombo->clear();
    ComboAddItem(pCombo, "(none)", uintptr_t(0));
    const CItemTypeTable& items = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < items.GetBaseItemTypeCount(); ++i)
    {
        const CBaseItemType* pBase = items.GetBaseItemTypeAt(i);
        // Offers base item types of the ingredient category that have an id; the others are left
        // out of the list.
        if (pBase && pBase->m_nCategory == kItemCategoryIngredient && pBase->GetId().GetName())
            ComboAddItem(pCombo, pBase->GetId().GetName(), pBase->GetId().GetName());
    }
    SelectIdText(pCombo, m_pType->m_pSecondTypeId);
}

// Lists the game's wave sounds after a "(none)" entry and selects the stored id. Filling can
// therefore change the type, because the resulting selection is stored again unless the type is
// foreign.
void CMapObjectTypeDlg::FillSoundCombo(int nSound)
{
    CAutoWidthComboBox* pCombo = m_cbSounds[nSound];
    if (!pCombo || !m_pGame)
        return;
    const QSignalBlocker block(pCombo);
    pCombo->clear();
    ComboAddItem(pCombo, "(none)", uintptr_t(0));
    const CGameArray<CWavSound>& sounds = m_pGame->m_sounds.GetWavSounds();
    for (int i = 0; i < sounds.GetCount(); ++i)
        if (const CWavSound* pSound = sounds.GetAt(i); pSound && pSound->GetId().GetName())
            ComboAddItem(pCombo, pSound->GetId().GetName(), pSound->GetId().GetName());
    SelectIdText(pCombo, m_pType->m_pSounds[nSound]);
    // A sound that is gone is dropped at once; a type of another world stays as it is.
    if (!m_bForeign)
        StoreSound(nSound);
}

void CMapObjectTypeDlg::FillSoundCombos()
{
    for (int i = 0; i < m_nSoundCount; ++i)
        FillSoundCombo(i);
}

// The "(none)" entry carries data 0, which ends up as a null sound id.
void CMapObjectTypeDlg::StoreSound(int nSound)
{
    ReplaceText(m_pType->m_pSounds[nSound], ComboGetSelPtr<const char>(m_cbSounds[nSound]));
}

// Loads the position, the check boxes and the default move mode from the type.
void CMapObjectTypeDlg::FillPositionCombo()
{
    QComboBox* pPos = GetDlgItem<QComboBox>(kPosCombo);
    const uint16_t nFlags = m_pType->m_nTypeFlags;
    if (pPos)
    {
        const QSignalBlocker block(pPos);
        uintptr_t nChoice = 0;
        // If several position bits are set, floor wins over middle and middle over ceiling. A hole
        // ignores the middle bit because its combo has no such entry, so middle plus ceiling is
        // shown as ceiling.
        if (nFlags & kTypeFlagPosFloor)
            nChoice = kPosFloor;
        else if ((nFlags & kTypeFlagPosMiddle) && m_pType->m_nKind != kKindHole)
            nChoice = kPosMiddle;
        else if (nFlags & kTypeFlagPosCeiling)
            nChoice = kPosCeiling;
        ComboSelectByData(pPos, nChoice);
    }
    for (const FlagCheck& check : kFlagChecks)
        if (QCheckBox* pCheck = GetDlgItem<QCheckBox>(check.nId))
            pCheck->setChecked((nFlags & check.nBit) != 0);
    if (QCheckBox* pDay = GetDlgItem<QCheckBox>(kDaySoundCheck))
        pDay->setChecked(m_pType->m_values[kParam1] != 0);
    if (QCheckBox* pNight = GetDlgItem<QCheckBox>(kNightSoundCheck))
        pNight->setChecked(m_pType->m_values[kParam2] != 0);
    // The check box may exist because the layout is shared with other kinds. It is greyed out when
    // this kind does not use it.
    if (QCheckBox* pSideView = GetDlgItem<QCheckBox>(kSideViewCheck); pSideView && !Uses(kFieldSideView))
        pSideView->setEnabled(false);
    if (QComboBox* pMove = GetDlgItem<QComboBox>(kMoveAnimCombo))
        ComboSelectByData(pMove, uintptr_t(m_pType->m_nDefaultMoveMode));
}

// X is kept in kParam5 and Z in kParam4. The combo data starts at 1, so a stored 16 selects the
// entry marked as the centre.
void CMapObjectTypeDlg::FillWallPositionCombos()
{
    if (!(m_nFields & kFieldWallXZ))
        return;
    ComboSelectByData(GetDlgItem<QComboBox>(kWallXCombo), uintptr_t(m_pType->m_values[kParam5]));
    ComboSelectByData(GetDlgItem<QComboBox>(kWallZCombo), uintptr_t(m_pType->m_values[kParam4]));
}

// X shares kParam5 and its combo with the wall layout, while Y has kParam6 to itself here.
void CMapObjectTypeDlg::FillSidePositionCombos()
{
    if (!(m_nFields & kFieldSideXY))
        return;
    ComboSelectByData(GetDlgItem<QComboBox>(kWallXCombo), uintptr_t(m_pType->m_values[kParam5]));
    ComboSelectByData(GetDlgItem<QComboBox>(kSideYCombo), uintptr_t(m_pType->m_values[kParam6]));
}

// Tells whether the correction line is to be drawn for a ceiling position. It reads the combo and
// not the stored flags, so a choice not yet saved counts already. A layout without the position
// combo gives false.
bool CMapObjectTypeDlg::CeilingGuide() const
{
    const uint8_t nKind = m_pType->m_nKind;
    const QComboBox* pPos = GetDlgItem<QComboBox>(kPosCombo);
    return (nKind == kKindBlock || nKind == kKindBlockHigh || nKind == kKindHole ||
            nKind == kKindBlockAnim) &&
           pPos && ComboGetSelData(pPos) == kPosCeiling;
}

void CMapObjectTypeDlg::ShowCorrection()
{
    CEditBox* pEdit = GetEdit(kCorrectionEdit);
    if (!pEdit || !Uses(kFieldCorrection))
        return;
    {
        // Keeps OnCorrectionChanged from writing the number straight back to the type. The guide
        // line is then set by hand below.
        const QSignalBlocker block(pEdit);
        pEdit->SetLong(m_pType->m_values[kParam3]);
    }
    m_pPreview->SetGuideLine(m_pType->m_values[kParam3], CeilingGuide());
    m_pPreview->update();
}

void CMapObjectTypeDlg::ShowTeleportBottom()
{
    CEditBox* pEdit = GetEdit(kTeleportBottomEdit);
    if (!pEdit)
        return;
    {
        const QSignalBlocker block(pEdit);
        pEdit->SetLong(m_pType->m_values[kParam4]);
    }
    m_pPreview->SetSecondGuideLine(m_pType->m_values[kParam4]);
    m_pPreview->update();
}

// Shared by the inner door and ingredient handlers. A foreign type keeps its id even when the
// selection in the combo changes.
void CMapObjectTypeDlg::SetLinkedId(QComboBox* pCombo)
{
    if (pCombo && !m_bForeign)
        ReplaceText(m_pType->m_pSecondTypeId, ComboGetSelPtr<const char>(pCombo));
}

void CMapObjectTypeDlg::OnAnimationChanged()
{
    if (m_bForeign)
        return;
    ReplaceText(m_pType->m_pAnimationId, ComboGetSelPtr<const char>(GetDlgItem<QComboBox>(kAnimCombo)));
    UpdatePreview();
}

void CMapObjectTypeDlg::OnInnerDoorChanged()
{
    SetLinkedId(GetDlgItem<QComboBox>(kInnerDoorCombo));
    UpdatePreview();
}

void CMapObjectTypeDlg::OnIngredientChanged()
{
    SetLinkedId(GetDlgItem<QComboBox>(kIngredientCombo));
}

// Redraws the guide line, which depends on the chosen position. The position bits themselves are
// written by StoreKindFields.
void CMapObjectTypeDlg::OnPositionChanged()
{
    if (!Uses(kFieldCorrection))
        return;
    m_pPreview->SetGuideLine(m_pType->m_values[kParam3], CeilingGuide());
    m_pPreview->update();
}

// The value is stored first, because OnPositionChanged reads it back from the type to draw the
// line.
void CMapObjectTypeDlg::OnCorrectionChanged()
{
    if (m_bForeign || !Uses(kFieldCorrection))
        return;
    m_pType->m_values[kParam3] = GetEdit(kCorrectionEdit)->GetLongAs<int16_t>();
    OnPositionChanged();
}

void CMapObjectTypeDlg::OnTeleportBottomChanged()
{
    if (m_bForeign)
        return;
    m_pType->m_values[kParam4] = GetEdit(kTeleportBottomEdit)->GetLongAs<int16_t>();
    m_pPreview->SetSecondGuideLine(m_pType->m_values[kParam4]);
    m_pPreview->update();
}

// UpdatePreview reads the edits directly, so there is nothing to store at this point.
void CMapObjectTypeDlg::OnOverlayPositionChanged()
{
    UpdatePreview();
}

void CMapObjectTypeDlg::OnTestSound(int nSound)
{
    if (nSound >= 0 && nSound < m_nSoundCount)
        PlaySelectedSound(m_cbSounds[nSound]);
}

// Writes the controls back to the type, guided by the field flags. Values of fields that the kind
// does not use are mostly left untouched; the sound ids are the exception, as they are rebuilt
// from scratch.
void CMapObjectTypeDlg::StoreKindFields()
{
    CMapObjectType& type = *m_pType;
    if (m_nCatalogueFlags & kCatAdditionalAnimation)
        for (int i : {kParam1, kParam2})
            if (CEditBox* pEdit = GetEdit(i == kParam1 ? kAnimX : kAnimY))
                type.m_values[i] = pEdit->GetLongAs<int16_t>();
    if (Uses(kFieldDoor))
    {
        OnInnerDoorChanged();
        const int edits[] = {kSideAnimX, kSideAnimY, kKeyholeX, kKeyholeY};
        // Side position and keyhole follow the front position in m_values: i = 0 puts kSideAnimX
        // in kParam3, and i = 3 puts kKeyholeY three entries further on.
        for (int i = 0; i < 4; ++i)
            type.m_values[kParam3 + i] = GetEdit(edits[i])->GetLongAs<int16_t>();
    }
    if (Uses(kFieldIngredient))
        OnIngredientChanged();
    if (Uses(kFieldCorrection))
        type.m_values[kParam3] = GetEdit(kCorrectionEdit)->GetLongAs<int16_t>();
    if (Uses(kFieldTeleport))
        type.m_values[kParam4] = GetEdit(kTeleportBottomEdit)->GetLongAs<int16_t>();

    for (const FlagCheck& check : kFlagChecks)
    {
        if (check.nId == kWaterCheck)
        {
            // The sound ids go between the first check boxes and the rest.
            for (char*& pSound : type.m_pSounds)
                ReplaceText(pSound, nullptr);
            for (int i = 0; i < m_nSoundCount; ++i)
                StoreSound(i);
            if (Uses(kFieldDayNight))
            {
                type.m_values[kParam1] = GetDlgItem<QCheckBox>(kDaySoundCheck)->isChecked() ? 1 : 0;
                type.m_values[kParam2] = GetDlgItem<QCheckBox>(kNightSoundCheck)->isChecked() ? 1 : 0;
            }
        }
        // An unused flag keeps its bit in m_nTypeFlags, even if a check box for it is visible in
        // the shared layout.
        if (!Uses(check.nField))
            continue;
        const bool bChecked = GetDlgItem<QCheckBox>(check.nId)->isChecked();
        type.m_nTypeFlags =
            bChecked ? uint16_t(type.m_nTypeFlags | check.nBit) : uint16_t(type.m_nTypeFlags & ~check.nBit);
        if (check.nId == kMovesPlayerCheck)
            type.m_nDefaultMoveMode =
                static_cast<uint8_t>(ComboGetSelData(GetDlgItem<QComboBox>(kMoveAnimCombo)));
    }
    if (Uses(kFieldPosition))
    {
        const uintptr_t nChoice = ComboGetSelData(GetDlgItem<QComboBox>(kPosCombo));
        // The three bits are cleared together before one is set, which leaves exactly one
        // position. Any choice other than ceiling or middle becomes floor.
        type.m_nTypeFlags &=
            static_cast<uint16_t>(~(kTypeFlagPosFloor | kTypeFlagPosMiddle | kTypeFlagPosCeiling));
        type.m_nTypeFlags |= nChoice == kPosCeiling  ? kTypeFlagPosCeiling
                             : nChoice == kPosMiddle ? kTypeFlagPosMiddle
                                                     : kTypeFlagPosFloor;
    }
    if (Uses(kFieldTeleport))
        ReplaceText(type.m_pSecondTypeId,
                    ComboGetSelPtr<const char>(GetDlgItem<QComboBox>(kTeleportAnimCombo)));
    if (Uses(kFieldWallXZ))
    {
        type.m_values[kParam5] = static_cast<int16_t>(ComboGetSelData(GetDlgItem<QComboBox>(kWallXCombo)));
        type.m_values[kParam4] = static_cast<int16_t>(ComboGetSelData(GetDlgItem<QComboBox>(kWallZCombo)));
    }
    if (Uses(kFieldSideXY))
    {
        type.m_values[kParam5] = static_cast<int16_t>(ComboGetSelData(GetDlgItem<QComboBox>(kWallXCombo)));
        type.m_values[kParam6] = static_cast<int16_t>(ComboGetSelData(GetDlgItem<QComboBox>(kSideYCombo)));
    }
}
