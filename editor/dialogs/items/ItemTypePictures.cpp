/*
 * Shows the base item type's pictures in the item type dialog and lets the user pick and maintain
 * their palettes, one panel for the inventory picture and one for the first-person animation. The
 * Make methods create and connect the controls and find the pictures; InitPictureSection later
 * hands the controls to the panels and selects the stored palettes. Each button handler lets its
 * panel do the work and then calls the panel's change handler, which writes the selected id to
 * m_pWork, redraws the previews and sets the buttons. Palettes hang on the shared pictures, while
 * the working copy holds just the chosen ids.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/items/ItemClasses.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace
{

constexpr int kPreviewSize = 72;
// Palette dialog kinds.
constexpr int kPaletteDlgFrames = 0;
constexpr int kPaletteDlgInventory = 2;

// List, New, Edit, Delete and Clone of each palette panel.
constexpr int kPanelControls = 5;
// The order is relied on by index: MakePaletteRows pairs it with the captions, and
// ConnectPaletteControls pairs it with the kHandlers arrays.
constexpr int kInventoryIds[kPanelControls] = {1227, 1228, 1229, 1027, 1034};
constexpr int kFpsIds[kPanelControls] = {1014, 1031, 1032, 1033, 1041};
constexpr int kInventoryPreviewId = 1099;
constexpr int kDroppedPreviewId = 1061;
constexpr int kFpsPreviewId = 1062;

CPictureCtrl* MakePreview(QWidget* pParent, int nId)
{
    CPictureCtrl* pPreview = new CPictureCtrl(pParent);
    pPreview->setObjectName(QString::number(nId));
    pPreview->setMinimumSize(kPreviewSize, kPreviewSize);
    return pPreview;
}

// The palette list and its four buttons under it.
void MakePaletteRows(QWidget* pParent, const int (&ids)[kPanelControls], int nFirstRow, QGridLayout* pGrid)
{
    // The list takes nFirstRow and the buttons the row below, so a caller has to keep two rows
    // free. The inventory panel uses rows 2 and 3; the first-person panel uses 0 and 1, with its
    // preview in row 2.
    CXListCtrl* pList = new CXListCtrl(pParent, false);
    pList->setObjectName(QString::number(ids[0]));
    pGrid->addWidget(pList, nFirstRow, 1, 1, 4);
    const char* const captions[] = {"Add", "Edit", "Delete", "Clone"};
    for (int i = 0; i < 4; ++i)
        pGrid->addWidget(MakeButton(pParent, captions[i], ids[i + 1]), nFirstRow + 1, 1 + i);
}

// The palette id of a panel's current row for a preview: none for the base row.
const char* PreviewPalette(const CPalettePanel& panel)
{
    // No selected row (null) and the base row (empty id) look the same to a preview. The change
    // handlers do tell them apart: they store an empty id but skip null.
    const char* pId = panel.GetSelected();
    return pId && *pId ? pId : nullptr;
}

} // namespace

QGroupBox* CItemTypeDlg::MakePicturesGroup()
{
    QGroupBox* pGroup = new QGroupBox("Pictures", this);
    QGridLayout* pGrid = new QGridLayout(pGroup);
    pGrid->addWidget(MakeStatic(this, "Inv:", 1102), 0, 0);
    pGrid->addWidget(MakePreview(this, kInventoryPreviewId), 0, 1, 1, 2);
    pGrid->addWidget(MakeStatic(this, "Drop:", 1104), 1, 0);
    pGrid->addWidget(MakePreview(this, kDroppedPreviewId), 1, 1, 1, 2);
    pGrid->addWidget(MakeStatic(this, "(only\nbase\npal)", 1105), 1, 3);
    pGrid->addWidget(MakeStatic(this, "Inv\npals:", 1106), 2, 0);
    MakePaletteRows(this, kInventoryIds, 2, pGrid);

    static constexpr Handler kHandlers[] = {
        &CItemTypeDlg::OnInventoryPaletteChanged, &CItemTypeDlg::OnNewInventoryPalette,
        &CItemTypeDlg::OnEditInventoryPalette, &CItemTypeDlg::OnDeleteInventoryPalette,
        &CItemTypeDlg::OnCloneInventoryPalette};
    // Connecting looks the controls up by id, so MakePaletteRows must have created them first.
    ConnectPaletteControls(kInventoryIds, kHandlers);

    const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
    // Without a base type both picture pointers stay null; the previews then get no picture name
    // and the palette buttons are disabled.
    if (m_pBaseType)
    {
        m_pInventoryPictures = table.FindBaseItemPicture(m_pBaseType->GetInventoryPicture());
        m_pDroppedPictures = table.FindBaseItemPicture(m_pBaseType->GetDroppedPicture());
    }
    return pGroup;
}

QGroupBox* CItemTypeDlg::MakeFpsGroup()
{
    QGroupBox* pGroup = new QGroupBox("Fps animation", this);
    pGroup->setObjectName("1302");
    QGridLayout* pGrid = new QGridLayout(pGroup);
    MakePaletteRows(this, kFpsIds, 0, pGrid);
    pGrid->addWidget(MakePreview(this, kFpsPreviewId), 2, 1, 1, 4);

    static constexpr Handler kHandlers[] = {
        &CItemTypeDlg::OnFpsPaletteChanged, &CItemTypeDlg::OnNewFpsPalette, &CItemTypeDlg::OnEditFpsPalette,
        &CItemTypeDlg::OnDeleteFpsPalette, &CItemTypeDlg::OnCloneFpsPalette};
    ConnectPaletteControls(kFpsIds, kHandlers);

    // The flag and m_pFpsItem are separate: an item class may have an animation while the lookup
    // finds no record. The group is then shown, but its buttons stay disabled.
    m_bHasAnimation = m_pBaseType && HasFpsAnimation(m_pBaseType->m_nCategory, m_pBaseType->m_nSubtype);
    if (m_bHasAnimation)
        m_pFpsItem = m_pGame->m_ItemTypeTable.FindFpsItem(m_pBaseType->GetFpsItem());
    return pGroup;
}

void CItemTypeDlg::InitPictureSection()
{
    const auto panelControls =
        [this](CPalettePanel& panel, const int(&ids)[kPanelControls], CPictureList* pPalettes, int nKind)
    {
        panel.Init(this, GetDlgItem<CXListCtrl>(ids[0]), GetDlgItem<QPushButton>(ids[1]),
                   GetDlgItem<QPushButton>(ids[2]), GetDlgItem<QPushButton>(ids[3]),
                   GetDlgItem<QPushButton>(ids[4]), pPalettes, nKind);
        // A renamed palette must be followed in the working copy too, or m_pWork would go on
        // naming the old id.
        panel.m_onRenamed = [this](const char* pOldId, const char* pNewId)
        { CPalettePanel::RenamePalette(*m_pWork, pOldId, pNewId); };
    };
    panelControls(m_inventoryPanel, kInventoryIds, m_pInventoryPictures, CPalettePanel::kItemInventory);
    // A null palette id is filled in as empty text, which selects no named palette. The handler is
    // then called by hand, so that previews and buttons are set whatever notifications the filling
    // caused.
    m_inventoryPanel.Fill(TextOrEmpty(m_pWork->GetInventoryPalette()));
    OnInventoryPaletteChanged();
    if (m_bHasAnimation)
    {
        panelControls(m_fpsPanel, kFpsIds, m_pFpsItem, CPalettePanel::kItemFirstPerson);
        m_fpsPanel.Fill(TextOrEmpty(m_pWork->GetFpsPalette()));
        OnFpsPaletteChanged();
    }
    else
    {
        // The controls exist even when hidden, but m_fpsPanel has not been given them. That is why
        // OnFpsPaletteChanged and ShowPictures test m_bHasAnimation before they touch the panel.
        m_pFpsGroup->hide();
        adjustSize();
    }
    ShowPictures();
}

void CItemTypeDlg::ShowPictures()
{
    GetDlgItem<CPictureCtrl>(kInventoryPreviewId)
        ->SetPictureByName(m_pInventoryPictures ? m_pInventoryPictures->GetId().GetName() : nullptr,
                           PreviewPalette(m_inventoryPanel));
    // The palette argument is null on purpose: a dropped item is previewed in its base palette,
    // whatever is selected in the inventory panel.
    GetDlgItem<CPictureCtrl>(kDroppedPreviewId)
        ->SetPictureByName(m_pDroppedPictures ? m_pDroppedPictures->GetId().GetName() : nullptr, nullptr);
    if (!m_bHasAnimation)
        return;
    const char* pFrame = nullptr;
    // The default frame counts from 0 and may lie outside the animation: with 4 frames, index 3
    // gives a name and 4 leaves pFrame null. An animation without frames also gives null.
    if (m_pFpsItem && m_pFpsItem->m_nDefaultFrame < m_pFpsItem->GetFrameCount())
        pFrame = m_pFpsItem->GetFrameName(m_pFpsItem->m_nDefaultFrame);
    GetDlgItem<CPictureCtrl>(kFpsPreviewId)->SetPictureByName(pFrame, PreviewPalette(m_fpsPanel));
}

// Both arrays must hold kPanelControls elements in the same order, as plain pointers carry no
// length to check.
void CItemTypeDlg::ConnectPaletteControls(const int* pIds, const Handler* pHandlers)
{
    connect(GetDlgItem<CXListCtrl>(pIds[0]), &CXListCtrl::ItemChanged, this, pHandlers[0]);
    for (int i = 1; i < kPanelControls; ++i)
        connect(GetDlgItem<QPushButton>(pIds[i]), &QPushButton::clicked, this, pHandlers[i]);
}

void CItemTypeDlg::EnablePaletteButtons(const int* pIds, bool bEnable)
{
    // Starts at 1 to leave out the list, which can still be browsed when the buttons are off.
    for (int i = 1; i < kPanelControls; ++i)
        GetDlgItem(pIds[i])->setEnabled(bEnable);
}

void CItemTypeDlg::OnInventoryPaletteChanged()
{
    // While the panel is busy its rows are in flux, and a selection read then could replace the
    // stored id by mistake.
    if (m_inventoryPanel.m_bBusy || m_bClosing)
        return;
    if (const char* pId = m_inventoryPanel.GetSelected())
        m_pWork->SetInventoryPalette(pId);
    ShowPictures();
    EnablePaletteButtons(kInventoryIds, !m_bForeign && m_pInventoryPictures);
}

void CItemTypeDlg::OnFpsPaletteChanged()
{
    if (!m_bHasAnimation || m_fpsPanel.m_bBusy || m_bClosing)
        return;
    if (const char* pId = m_fpsPanel.GetSelected())
        m_pWork->SetFpsPalette(pId);
    ShowPictures();
    EnablePaletteButtons(kFpsIds, !m_bForeign && m_pFpsItem);
}

// A null name becomes an empty one before the world prefix is applied, which covers an animation
// without frames.
std::string CItemTypeDlg::ProposedPaletteId(const char* pPictureId) const
{
    std::string id = TextOrEmpty(pPictureId);
    ApplyWorldPrefix(id);
    return id;
}

void CItemTypeDlg::InventoryFrames(CStrArray& frames) const
{
    // The name is duplicated so that the array does not point into the picture's own text.
    // m_pInventoryPictures must not be null; the callers test it first.
    frames.Add(StrDup(m_pInventoryPictures->GetId().GetName()));
}

const char* CItemTypeDlg::FirstFpsFrame() const
{
    return m_pFpsItem->GetFrameCount() > 0 ? m_pFpsItem->GetFrameName(0) : nullptr;
}

void CItemTypeDlg::FpsFrames(CStrArray& frames) const
{
    for (int i = 0; i < m_pFpsItem->GetFrameCount(); ++i)
        frames.Add(StrDup(m_pFpsItem->GetFrameName(i)));
}

// After every palette change the working copy takes the row the panel selected, so that the list and
// the stored palette id never differ.
void CItemTypeDlg::OnNewInventoryPalette()
{
    if (!m_pInventoryPictures)
        return;
    CStrArray frames(4);
    InventoryFrames(frames);
    // The inventory panel passes one picture and its own dialog kind, while the first-person panel
    // passes the names of all frames of the animation with kPaletteDlgFrames.
    m_inventoryPanel.OnNew(ProposedPaletteId(m_pInventoryPictures->GetId().GetName()).c_str(), frames, false,
                           kPaletteDlgInventory);
    OnInventoryPaletteChanged();
}

void CItemTypeDlg::OnEditInventoryPalette()
{
    // Edit and Delete act on the selected palette itself, so they first ask whether it belongs to
    // another world; New and Clone do not ask.
    if (m_inventoryPanel.RefuseOtherWorldPalette(CPalettePanel::kModify) || !m_pInventoryPictures)
        return;
    CStrArray frames(4);
    InventoryFrames(frames);
    m_inventoryPanel.OnModify(ProposedPaletteId(m_pInventoryPictures->GetId().GetName()).c_str(), frames,
                              false, kPaletteDlgInventory);
    OnInventoryPaletteChanged();
}

void CItemTypeDlg::OnDeleteInventoryPalette()
{
    if (m_inventoryPanel.RefuseOtherWorldPalette(CPalettePanel::kDelete) || !m_pInventoryPictures)
        return;
    m_inventoryPanel.OnDelete();
    OnInventoryPaletteChanged();
}

void CItemTypeDlg::OnCloneInventoryPalette()
{
    if (!m_pInventoryPictures)
        return;
    m_inventoryPanel.OnClone();
    OnInventoryPaletteChanged();
}

void CItemTypeDlg::OnNewFpsPalette()
{
    // Also covers items without an animation, because MakeFpsGroup looks for the record just when
    // there is one.
    if (!m_pFpsItem)
        return;
    CStrArray frames(4);
    FpsFrames(frames);
    // The proposed id comes from frame 0, which need not be the default frame that the preview
    // shows.
    m_fpsPanel.OnNew(ProposedPaletteId(FirstFpsFrame()).c_str(), frames, false, kPaletteDlgFrames);
    OnFpsPaletteChanged();
}

void CItemTypeDlg::OnEditFpsPalette()
{
    if (m_fpsPanel.RefuseOtherWorldPalette(CPalettePanel::kModify) || !m_pFpsItem)
        return;
    CStrArray frames(4);
    FpsFrames(frames);
    m_fpsPanel.OnModify(ProposedPaletteId(FirstFpsFrame()).c_str(), frames, false, kPaletteDlgFrames);
    OnFpsPaletteChanged();
}

void CItemTypeDlg::OnDeleteFpsPalette()
{
    if (m_fpsPanel.RefuseOtherWorldPalette(CPalettePanel::kDelete) || !m_pFpsItem)
        return;
    m_fpsPanel.OnDelete();
    OnFpsPaletteChanged();
}

void CItemTypeDlg::OnCloneFpsPalette()
{
    if (!m_pFpsItem)
        return;
    m_fpsPanel.OnClone();
    OnFpsPaletteChanged();
}
