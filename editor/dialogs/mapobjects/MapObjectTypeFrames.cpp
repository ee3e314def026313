/*
 * Runs the picture and palette part of the map object type dialog. FillFrameList rebuilds the slot
 * list from m_pType, and SelectedSlot turns the selected row back into a slot number for the
 * handlers. Setting, removing and finalizing change the type's slots through a CPictureUploader,
 * then refill the list, which in turn refreshes the preview and the buttons. m_bFinalized decides
 * which of these actions are offered: frames are edited before finalizing, palettes after it,
 * though mask kinds stay editable throughout. m_bForeign blocks changes to the pictures, and
 * m_bFilling silences selection handling during a refill.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/PaletteRecolor.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapObjectTypes.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace
{

using namespace map_object_type_dlg;

constexpr const char* kCaption = "Velmoran Editor";
// Passed as both the smallest and the largest width and height, so masks are asked for at exactly
// 128 by 128.
constexpr int kMaskSize = 128;
constexpr int kMaxFrameSize = 1024;
constexpr const char* kKeyholeTypeId = "bres_doormain";

// The 8-neighbour masks of the auto-tiling set, in slot order.
constexpr int kMaskValues[CMapObjectTypeDlg::kMaskSlots] = {
    0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
    69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
    125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

// Ties a group of kinds to the labels of their slots. The position of a label in its row is the
// slot number, so inserting a label in the middle renames the slots behind it.
struct SlotLabels
{
    std::initializer_list<int> kinds;
    std::initializer_list<const char*> labels;
};

// Kinds whose slots carry fixed labels; the mask and animation kinds are numbered instead, and the kinds
// without pictures have no rows.
const SlotLabels kSlotLabels[] = {
    {{1, 5, 6, 19, 24, 26, 29, 38}, {"*pic"}},
    {{7, 8}, {"*front"}},
    {{9, 40},
     {"*front", "front1", "front2", "front3", "front4", "front5", "front6", "front7", "side", "side1",
      "side2", "side3", "side4", "side5", "side6", "side7"}},
    {{10},
     {"*front", "*side", "front/night1", "front/night2", "front/night3", "side/night1", "side/night2",
      "side/night3"}},
    {{11, 17, 35}, {"*front", "*side"}},
    {{12}, {"*pic", "*face"}},
    {{13}, {"*base", "w/o ingred"}},
    {{14}, {"*front", "side"}},
    {{15}, {"*pic", "ladder"}},
    {{16}, {"*front on", "*front off", "*side on", "*side off"}},
    {{18}, {"*pic", "*smallmap"}},
    {{20, 22}, {"*front", "back", "*side"}},
    {{21, 23}, {"*door1", "door2"}},
    {{25}, {"*pic1", "pic2", "pic3", "pic4"}},
    {{27, 39, 43}, {}},
    {{28}, {"*front off", "*front on", "*side off", "*side on"}},
    {{31}, {"*pic on", "*pic off"}},
    {{32}, {"*pic", "*removed"}},
    {{33}, {"frame", "*up", "*down"}},
    {{34}, {"*keyhole", "*leveroff", "*leveron"}},
    {{42}, {"*pic", "*trap"}},
};

// The row labels of the type's slots.
std::vector<QString> FrameLabels(const CMapObjectType& type)
{
    // The index in the returned vector is the slot number that FillFrameList stores with the row,
    // so labels must be appended in slot order without gaps.
    std::vector<QString> labels;
    const int nSlots = type.GetPictureSlotCount();
    // The mask flag is tested before the kind, so a type with it gets mask labels even if its kind
    // has a row in kSlotLabels.
    if (type.m_nCatalogueFlags & kCatSlots47)
    {
        for (int i = 0; i < CMapObjectTypeDlg::kMaskSlots && i < nSlots; ++i)
            labels.push_back(QString::asprintf("*mask %03u", kMaskValues[i]));
        return labels;
    }
    for (const SlotLabels& row : kSlotLabels)
    {
        for (int nKind : row.kinds)
        {
            if (nKind != type.m_nKind)
                continue;
            // Labels beyond the type's slots are dropped: with 8 slots, kind 9 gets "*front" to
            // "front7" and none of the side labels.
            for (const char* pLabel : row.labels)
                if (static_cast<int>(labels.size()) < nSlots)
                    labels.push_back(pLabel);
            // Returning on the first match also covers rows with no labels. Kinds 27, 39 and 43
            // end here with an empty list instead of falling through to the numbered frames.
            return labels;
        }
    }
    // A kind without a row is numbered from 1, so slot 0 appears as "fr 1".
    for (int i = 0; i < nSlots; ++i)
        labels.push_back(QString::asprintf("fr %u", i + 1));
    return labels;
}

// Size limits and upload switches for one kind. Equal minimum and maximum values demand an exact
// size, as with the 336 by 240 of a wall.
struct UploadRule
{
    int nMinWidth;
    int nMinHeight;
    int nMaxWidth;
    int nMaxHeight;
    bool bRotate;
    bool bSprite;
};

UploadRule UploadRuleOf(uint8_t nKind)
{
    switch (nKind)
    {
    case kKindTexture:
    case kKindTextureAnim:
        return {256, 256, 256, 256, false, false};
    case kKindFloorDecor:
        return {256, 256, 256, 256, false, true};
    case kKindWall:
        return {336, 240, 336, 240, true, false};
    case kKindWallLine:
        return {336, 240, 336, 240, true, true};
    case kKindDoorInner:
        return {194, 140, 194, 140, false, true};
    case kKindDoorHighInner:
        return {194, 320, 194, 320, false, true};
    // Kinds without a case of their own may have a picture from 1 by 1 up to 1024 by 1024.
    default:
        return {1, 1, kMaxFrameSize, kMaxFrameSize, false, true};
    }
}

bool AskYes(const char* pQuestion)
{
    return platform::MessageBox(pQuestion, kCaption, platform::MessageKind::YesNo) ==
           platform::MessageButton::Yes;
}

// Reads an edit as a 16-bit number, the width in which the type stores its values. A layout
// without that edit yields 0, so callers need not know which controls were built.
long EditValue(const CEditorDlg* pDlg, int nId)
{
    const CEditBox* pEdit = pDlg->GetDlgItem<CEditBox>(nId);
    return pEdit ? pEdit->GetLongAs<int16_t>() : 0;
}

} // namespace

// Returns the slot kept as item data rather than the row index, or -1 when no row is selected.
// Callers have to test for the negative value before using it as a slot.
int CMapObjectTypeDlg::SelectedSlot() const
{
    const int nRow = m_pFrameList->GetCurSel();
    return nRow < 0 ? -1 : static_cast<int>(m_pFrameList->GetItemData(nRow));
}

// Rebuilds the rows while keeping the selection where possible. m_bFilling is set before the first
// change to the list so that OnFrameChanged ignores the selections made on the way; the preview
// and buttons are then refreshed once at the end.
void CMapObjectTypeDlg::FillFrameList()
{
    const int nNoted = m_pFrameList->GetCurSel();
    m_bFilling = true;
    m_pFrameList->DeleteAllItems();
    const std::vector<QString> labels = FrameLabels(*m_pType);
    CPictureUploader uploader(this);
    for (int nSlot = 0; nSlot < static_cast<int>(labels.size()); ++nSlot)
    {
        const int nRow = m_pFrameList->InsertItem(labels[nSlot], uintptr_t(nSlot));
        const char* pId = m_pType->GetPictureName(nSlot);
        QString info = "-";
        if (pId)
            uploader.GetInfoText(pId, info);
        m_pFrameList->SetItemText(nRow, 1, pId ? QString::fromLatin1(pId) : QString("-"));
        m_pFrameList->SetItemText(nRow, 2, info);
    }
    if (QLabel* pDescription = GetDlgItem<QLabel>(kDescription))
        pDescription->setText(
            QString::fromLatin1(m_pTypes ? m_pTypes->GetKindInfo(m_pType->m_nKind).m_pDescription : ""));
    const int nRows = m_pFrameList->GetItemCount();
    // The old row is kept if it still exists, otherwise the first one is taken: a noted row 5 in a
    // list that now has 4 rows becomes row 0. An empty list gets -1.
    m_pFrameList->SetCurSel(nNoted >= 0 && nNoted < nRows ? nNoted : (nRows > 0 ? 0 : -1));
    m_bFilling = false;
    UpdatePreview();
    UpdateFrameButtons();
}

void CMapObjectTypeDlg::OnFrameChanged()
{
    if (m_bFilling)
        return;
    UpdatePreview();
    UpdateFrameButtons();
}

// Empty slots are skipped, so an index in names is not a slot number: with slots 0 and 2 filled,
// slot 2's picture is at index 1. The names are duplicated, which keeps the list independent of
// later changes to the slots.
void CMapObjectTypeDlg::CollectPictureNames(CStrArray& names) const
{
    names.RemoveAll();
    for (int nSlot = 0; nSlot < m_pType->GetPictureSlotCount(); ++nSlot)
        if (const char* pId = m_pType->GetPictureName(nSlot))
            names.Add(StrDup(pId));
}

// Chooses among three states: no pictures, editable, and finalized. The empty state is tested
// first, so a type without pictures shows a disabled "Finalize" whatever m_bFinalized says.
void CMapObjectTypeDlg::UpdateFrameButtons()
{
    if (m_bForeign)
    {
        for (QPushButton* pButton : {m_pSet, m_pRemove, m_pFinalize})
            pButton->setEnabled(false);
        return;
    }
    const int nSlot = SelectedSlot();
    const bool bSlotHoldsPicture = nSlot >= 0 && m_pType->GetPictureName(nSlot);
    if (m_pType->CountPictures() == 0)
    {
        m_pSet->setEnabled(HasPictures());
        m_pRemove->setEnabled(false);
        m_pFinalize->setEnabled(false);
        m_pFinalize->setText("Finalize");
    }
    else if (!m_bFinalized || IsMaskKind())
    {
        // An animation grows by a new slot and can take a frame at any time. Other kinds need a
        // selected empty slot, so a picture has to be removed before it can be replaced.
        m_pSet->setEnabled(IsAnimationKind() || (nSlot >= 0 && !bSlotHoldsPicture));
        m_pRemove->setEnabled(bSlotHoldsPicture);
        m_pFinalize->setEnabled(true);
        m_pFinalize->setText("Finalize");
    }
    else
    {
        m_pSet->setEnabled(false);
        m_pRemove->setEnabled(false);
        m_pFinalize->setEnabled(true);
        m_pFinalize->setText("Unfinalize");
    }
}

// Masks are imported as bitmaps, singly or as a set, while other kinds go through Upload with the
// limits of UploadRuleOf. The slots are touched after a picture has arrived, so a cancelled or
// failed upload leaves them as they were.
void CMapObjectTypeDlg::OnSetFrame()
{
    if (m_bForeign || !HasPictures())
        return;
    CPictureUploader uploader(this);
    const int nSlot = SelectedSlot();
    if (IsMaskKind())
    {
        if (m_pType->CountPictures() == 0 && AskYes("Do you want to load them all?"))
        {
            QStringList ids;
            // Masks stored before a failure are kept in their slots, not left behind in the catalogue.
            uploader.ImportBitmaps(ids, kMaskSlots, kMaskSize, kMaskSize, kMaskSize, kMaskSize);
            if (ids.isEmpty())
                return;
            // The ids fill the slots from 0 upwards. Fewer ids than slots leave the rest empty,
            // and surplus ids are ignored.
            for (int i = 0; i < ids.size() && i < m_pType->GetPictureSlotCount(); ++i)
            {
                m_pType->ClearPictureName(i);
                m_pType->SetPictureName(i, ids[i].toLatin1().constData());
            }
            FillFrameList();
            return;
        }
        char* pId = nullptr;
        if (nSlot < 0 || !uploader.ImportBitmap(&pId, false, kMaskSize, kMaskSize, kMaskSize, kMaskSize))
            return;
        m_pType->ClearPictureName(nSlot);
        m_pType->SetPictureName(nSlot, pId);
        std::free(pId);
        FillFrameList();
        return;
    }
    if (!IsAnimationKind() && nSlot < 0)
        return;
    const UploadRule rule = UploadRuleOf(m_pType->m_nKind);
    char* pId = nullptr;
    if (!uploader.Upload(&pId, 0, rule.bRotate, rule.bSprite, rule.nMinWidth, rule.nMinHeight, rule.nMaxWidth,
                         rule.nMaxHeight, false))
        return;
    int nTarget = nSlot;
    // The slot is added after the upload succeeded, so giving up does not leave an empty frame
    // behind. With 3 slots before, the new frame goes to index 3.
    if (IsAnimationKind())
    {
        m_pType->AddPictureSlot(new CPictureName);
        nTarget = m_pType->GetPictureSlotCount() - 1;
    }
    m_pType->ClearPictureName(nTarget);
    m_pType->SetPictureName(nTarget, pId);
    std::free(pId);
    // A raw picture joins the type: the pictures need finalizing again.
    m_bFinalized = false;
    FillFrameList();
    // FillFrameList has restored the earlier selection, so the new frame at the end has to be
    // selected explicitly.
    if (IsAnimationKind())
        m_pFrameList->SetCurSel(m_pFrameList->GetItemCount() - 1);
    update();
}

// The question about the whole set is asked when all mask slots are filled. Answering no falls
// through to removing just the selected picture.
void CMapObjectTypeDlg::OnRemoveFrame()
{
    const int nSlot = SelectedSlot();
    if (m_bForeign || nSlot < 0)
        return;
    CPictureUploader uploader(this);
    if (IsMaskKind() && m_pType->CountPictures() == kMaskSlots && AskYes("Do you want to delete them all?"))
    {
        for (int i = 0; i < m_pType->GetPictureSlotCount(); ++i)
        {
            // The uploader gets the name before the slot is cleared, because pId is read from that
            // slot. In this bulk branch the slot is emptied whatever RemovePicture returns; the
            // single branch below keeps the name if removal is refused.
            if (const char* pId = m_pType->GetPictureName(i))
                uploader.RemovePicture(pId, false);
            m_pType->ClearPictureName(i);
        }
    }
    else if (const char* pId = m_pType->GetPictureName(nSlot))
    {
        if (uploader.RemovePicture(pId, true))
            m_pType->ClearPictureName(nSlot);
    }
    FillFrameList();
}

// Toggles between the two states, so the same button finalizes and unfinalizes. A refusal by
// CanUnfinalize or a failed Finalize returns before the flag or the slots change.
void CMapObjectTypeDlg::OnFinalize()
{
    if (m_bForeign)
        return;
    CStrArray names(4);
    CollectPictureNames(names);
    CPictureUploader uploader(this);
    if (m_bFinalized)
    {
        if (!uploader.CanUnfinalize(names, true, true))
            return;
        if (!uploader.Unfinalize(names, m_pType))
        {
            // If unfinalizing fails, the old slots are discarded and set up afresh for the kind.
            // The type still counts as not finalized, so new pictures can be set.
            m_pType->DeleteAllPictureSlots();
            if (m_pTypes)
                m_pTypes->InitPictureSlots(m_pType);
        }
        m_bFinalized = false;
    }
    else
    {
        if (!uploader.Finalize(names, true))
            return;
        m_bFinalized = true;
        if (m_pType->GetCount() == 0)
            m_pType->AddName("");
        const CPictureName* pFirst = m_pType->GetFirstPicture();
        RecolorPalettes(this, m_pGame, *m_pType, pFirst ? pFirst->m_pName : nullptr);
    }
    FillFrameList();
    if (m_pPaletteList)
        FillPalettes();
    update();
}

// Draws the selected slot's picture with the chosen palette, then up to two overlays: the
// additional animation at index 0 and the keyhole at index 1. Positions come from the edits and
// not from the type, so unsaved input shows at once.
void CMapObjectTypeDlg::UpdatePreview()
{
    const int nSlot = SelectedSlot();
    if (nSlot < 0)
    {
        m_pPreview->SetPicture(nullptr);
        m_pPreview->update();
        return;
    }
    const char* pPalette = IsMaskKind() || !m_pPaletteList ? nullptr : GetSelected();
    m_pPreview->SetPictureByName(m_pType->GetPictureName(nSlot), pPalette && *pPalette ? pPalette : nullptr);

    const uint8_t nKind = m_pType->m_nKind;
    const bool bDoor = nKind == kKindDoor || nKind == kKindDoorHigh;
    QComboBox* pAnimCombo = GetDlgItem<QComboBox>(kAnimCombo);
    const char* pAnimId = pAnimCombo ? ComboGetSelPtr<const char>(pAnimCombo) : nullptr;
    if ((m_nCatalogueFlags & kCatAdditionalAnimation) && pAnimId && m_pTypes)
    {
        bool bOverlay = true;
        long x = EditValue(this, kAnimX);
        long y = EditValue(this, kAnimY);
        if (bDoor && nSlot == 2)
        {
            x = EditValue(this, kSideAnimX);
            y = EditValue(this, kSideAnimY);
        }
        else if (m_bDoorLike && nSlot != 0)
            bOverlay = false;
        const CMapObjectType* pAnim = m_pTypes->FindType(pAnimId);
        const CPictureName* pFirst = pAnim ? pAnim->GetFirstPicture() : nullptr;
        // An x of -1 hides the animation, while 0 is a valid position.
        if (bOverlay && x != -1 && pFirst)
            m_pPreview->SetOverlayByName(pFirst->m_pName, nullptr, x, y,
                                         m_bDoorLike && (nSlot == 0 || nSlot == 2), 0);
    }
    if (bDoor && nSlot == 0 && m_pTypes)
    {
        const long x = EditValue(this, kKeyholeX);
        const long y = EditValue(this, kKeyholeY);
        const CMapObjectType* pKeyhole = m_pTypes->FindType(kKeyholeTypeId);
        const char* pKeyholePicture = pKeyhole ? pKeyhole->GetPictureName(1) : nullptr;
        // The keyhole is hidden when both coordinates are 0. A position such as 0, 12 is still
        // drawn.
        if ((x != 0 || y != 0) && pKeyholePicture)
            m_pPreview->SetOverlayByName(pKeyholePicture, nullptr, x, y, false, 1);
    }
    m_pPreview->update();
}

void CMapObjectTypeDlg::FillPalettes()
{
    Fill(nullptr);
    OnPaletteChanged();
}

void CMapObjectTypeDlg::OnPaletteChanged()
{
    if (m_bBusy || !m_pPaletteList)
        return;
    const bool bSelected = m_pPaletteList->GetCurSel() >= 0;
    // Once finalized, the first button needs no selection and the other three do. A foreign type
    // disables all four.
    for (int i = 0; i < 4; ++i)
    {
        // Before finalizing the buttons stay usable and say what is missing.
        const bool bEnabled = !m_bFinalized || i == 0 || bSelected;
        m_pPaletteButtons[i]->setEnabled(!m_bForeign && bEnabled);
    }
    UpdatePreview();
}

// The base name for the palette dialog comes from the first filled slot, with the world prefix
// applied. Without pictures it stays empty and gets no prefix.
void CMapObjectTypeDlg::RunPalettePanel(bool bNew)
{
    CStrArray names(4);
    CollectPictureNames(names);
    std::string baseName = names.GetCount() > 0 ? names.GetAt(0) : "";
    if (!baseName.empty())
        ApplyWorldPrefix(baseName);
    const int nDialogKind = m_bSinglePicture ? 1 : 0;
    if (bNew)
        OnNew(baseName.c_str(), names, m_bTransposed, nDialogKind);
    else
        OnModify(baseName.c_str(), names, m_bTransposed, nDialogKind);
    OnPaletteChanged();
}

void CMapObjectTypeDlg::OnAddPalette()
{
    if (!m_bFinalized)
        return ShowPlainMessage("The frame(s) must be finalized.");
    RunPalettePanel(true);
}

// The world check comes before the finalized check, so a palette refused for its world is not
// followed by a second message.
void CMapObjectTypeDlg::OnEditPalette()
{
    if (RefuseOtherWorldPalette(kModify))
        return;
    if (!m_bFinalized)
        return ShowPlainMessage("Frame(s) must be finalized.");
    RunPalettePanel(false);
}

void CMapObjectTypeDlg::OnDeletePalette()
{
    if (RefuseOtherWorldPalette(kDelete))
        return;
    if (!m_bFinalized)
        return ShowPlainMessage("Frame(s) must be finalized.");
    OnDelete();
    OnPaletteChanged();
}

// Unlike editing and deleting, cloning does not go through RefuseOtherWorldPalette.
void CMapObjectTypeDlg::OnClonePalette()
{
    if (!m_bFinalized)
        return ShowPlainMessage("Frame(s) must be finalized.");
    OnClone();
    OnPaletteChanged();
}
