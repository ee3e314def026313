// Palettes, secondary object and lower wall of the map object properties dialog.
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// The Setup methods create the controls under these ids, and the Fill and On methods find the
// combos again by the same ids through GetDlgItem.
constexpr int kPaletteCombo = 1370;
constexpr int kEditTypeButton = 1040;
constexpr int kSecondaryLabel = 1377;
constexpr int kSecondaryType = 1375;
constexpr int kSecondaryPaletteLabel = 1396;
constexpr int kSecondaryPalette = 1379;
constexpr int kEditSecondaryButton = 1041;
constexpr int kLowerWallType = 1383;
constexpr int kLowerWallPalette = 1385;
constexpr int kEditLowerWallButton = 1042;

// The kind of the overlay that a kind carries; 0 for none.
int SecondaryKind(int nKind)
{
    // Ordinary and high doors have separate inner kinds, so the list built from this result offers
    // inner doors of the matching height. FillSecondary passes the result to FillTypeCombo as the
    // kind to list.
    switch (nKind)
    {
    case kKindWall:
        return kKindTexture;
    case kKindBlock:
    case kKindBlockHigh:
        return kKindAnimation;
    case kKindDoor:
        return kKindDoorInner;
    case kKindDoorHigh:
        return kKindDoorHighInner;
    case kKindTeleport:
        return kKindTeleportAnim;
    default:
        return 0;
    }
}

// Runs the type dialog on an existing type, edited in place.
void EditType(QWidget* pParent, CMapObjectType* pType)
{
    // The dialog's constructor reads the type's kind and flags at once, so a null type has to stop
    // here.
    if (!pType)
        return;
    // Passing false marks the type as not new, so its pictures count as finalized from the start.
    // The call to exec() is modal, and callers refill their combos after it whether the user chose
    // OK or Cancel.
    CMapObjectTypeDlg dlg(pParent, pType, false);
    dlg.exec();
}

} // namespace

void CMapObjectPropertiesDlg::SetupPalette()
{
    QGridLayout* pGrid = PaletteGrid();
    pGrid->addWidget(MakeStatic(this, "Palette:"), 0, 0);
    QComboBox* pCombo = static_cast<QComboBox*>(MakeControl(this, {kPaletteCombo, Ctl::Combo, ""}));
    pGrid->addWidget(pCombo, 0, 1);
    // The handler ignores the index and reads the selected item's data instead. Filling the combo
    // does not trigger it, because FillPaletteCombo blocks the combo's signals while it works.
    connect(pCombo, &QComboBox::currentIndexChanged, this, [this] { OnPaletteChange(); });
    // The smallest template has no Edit button.
    if (m_nTemplate != kTemplatePaletteOnly)
    {
        QPushButton* pEdit = MakeButton(this, "Edit", kEditTypeButton);
        pGrid->addWidget(pEdit, 0, 2);
        connect(pEdit, &QPushButton::clicked, this, [this] { OnEditType(); });
    }
    m_nSetupFlags |= kGroupPalette;
}

// Row 1 takes the type and row 2 its palette. The Edit button sits in row 1 because it opens the
// type, not the palette. The label arrives without its colon: "Animation" becomes "Animation:".
void CMapObjectPropertiesDlg::SetupSecondary(const char* pLabel)
{
    QGridLayout* pGrid = PaletteGrid();
    const QString label = QString::fromLatin1(pLabel) + ":";
    // The temporary byte array lives until the end of this full statement, so the pointer from
    // constData() stays valid during the MakeStatic call.
    pGrid->addWidget(MakeStatic(this, label.toLatin1().constData(), kSecondaryLabel), 1, 0);
    QComboBox* pType = static_cast<QComboBox*>(MakeControl(this, {kSecondaryType, Ctl::Combo, ""}));
    pGrid->addWidget(pType, 1, 1);
    pGrid->addWidget(MakeStatic(this, "Palette:", kSecondaryPaletteLabel), 2, 0);
    QComboBox* pPalette = static_cast<QComboBox*>(MakeControl(this, {kSecondaryPalette, Ctl::Combo, ""}));
    pGrid->addWidget(pPalette, 2, 1);
    QPushButton* pEdit = MakeButton(this, "Edit", kEditSecondaryButton);
    pGrid->addWidget(pEdit, 1, 2);
    connect(pType, &QComboBox::currentIndexChanged, this, [this] { OnSecondaryTypeChange(); });
    connect(pPalette, &QComboBox::currentIndexChanged, this, [this] { OnSecondaryPaletteChange(); });
    connect(pEdit, &QPushButton::clicked, this, [this] { OnEditSecondaryType(); });
    m_nSetupFlags |= kGroupSecondary;
}

// Rows 3 and 4 are fixed, as are rows 0 to 2 in the other Setup methods, so the groups keep their
// vertical order whichever is set up first.
void CMapObjectPropertiesDlg::SetupLowerWall()
{
    QGridLayout* pGrid = PaletteGrid();
    pGrid->addWidget(MakeStatic(this, "Lower wall:"), 3, 0);
    QComboBox* pType = static_cast<QComboBox*>(MakeControl(this, {kLowerWallType, Ctl::Combo, ""}));
    pGrid->addWidget(pType, 3, 1);
    pGrid->addWidget(MakeStatic(this, "Palette:"), 4, 0);
    QComboBox* pPalette = static_cast<QComboBox*>(MakeControl(this, {kLowerWallPalette, Ctl::Combo, ""}));
    pGrid->addWidget(pPalette, 4, 1);
    QPushButton* pEdit = MakeButton(this, "Edit", kEditLowerWallButton);
    pGrid->addWidget(pEdit, 3, 2);
    connect(pType, &QComboBox::currentIndexChanged, this, [this] { OnLowerWallChange(); });
    connect(pPalette, &QComboBox::currentIndexChanged, this, [this] { OnLowerWallPaletteChange(); });
    connect(pEdit, &QPushButton::clicked, this, [this] { OnEditLowerWallType(); });
    m_nSetupFlags |= kGroupLowerWall;
}

// Whichever Setup method runs first creates the grid, and the later ones add to the same one. The
// preview column must exist by then; addLayout makes it the grid's owner.
QGridLayout* CMapObjectPropertiesDlg::PaletteGrid()
{
    if (!m_pPaletteGrid)
    {
        m_pPaletteGrid = new QGridLayout;
        m_pPreviewColumn->addLayout(m_pPaletteGrid);
    }
    return m_pPaletteGrid;
}

// Returns the address of the cell's palette pointer, so GetCellPalette and SetCellPalette share
// one decision about which field is meant. The result is null if the edited level has no cell.
CPalette** CMapObjectPropertiesDlg::CellPaletteSlot() const
{
    // Sides 0 to 3 are the cell's walls. Any other value means the block, which has a single
    // palette field.
    const bool bSide = m_nSide >= 0 && m_nSide < 4;
    // This tests the cell of the edited level alone. The lines below dereference that cell without
    // checking again, so the test must stay ahead of them.
    if (m_bHighLevel ? !m_pHighCell : !m_pBaseCell)
        return nullptr;
    if (!bSide)
        return m_bHighLevel ? &m_pHighCell->m_pBlockPalette : &m_pBaseCell->m_pBlockPalette;
    // A side edited for its wall line, having no wall object, keeps the wall line's palette.
    CMapObjectType* pWall = m_bHighLevel ? m_pHighCell->m_pWalls[m_nSide] : m_pBaseCell->m_pWalls[m_nSide];
    // Example for side 2: with no wall there and a line equal to m_pType, the slot is
    // m_pWallLinePalettes[2]. Once a wall stands on that side, it is m_pWallPalettes[2], even if
    // the line is still present.
    CMapObjectType* pLine =
        m_bHighLevel ? m_pHighCell->m_pWallLines[m_nSide] : m_pBaseCell->m_pWallLines[m_nSide];
    if (!pWall && pLine && pLine == m_pType)
        return m_bHighLevel ? &m_pHighCell->m_pWallLinePalettes[m_nSide]
                            : &m_pBaseCell->m_pWallLinePalettes[m_nSide];
    return m_bHighLevel ? &m_pHighCell->m_pWallPalettes[m_nSide] : &m_pBaseCell->m_pWallPalettes[m_nSide];
}

// Null has two meanings here: there is no cell, or the cell stores no palette of its own, which
// the combo shows as "default".
CPalette* CMapObjectPropertiesDlg::GetCellPalette() const
{
    CPalette** ppSlot = CellPaletteSlot();
    return ppSlot ? *ppSlot : nullptr;
}

void CMapObjectPropertiesDlg::SetCellPalette(CPalette* pPalette)
{
    if (CPalette** ppSlot = CellPaletteSlot())
        *ppSlot = pPalette;
    // The refresh runs even if there was no slot to write to.
    RefreshCell();
}

// For a side the secondary palette is that of the wall line, otherwise that of the overlay. If a
// side holds just the line being edited, this is the same field that CellPaletteSlot picks, so
// both palette combos then show one value.
CPalette* CMapObjectPropertiesDlg::GetCellSecondaryPalette() const
{
    const bool bSide = m_nSide >= 0 && m_nSide < 4;
    if (m_bHighLevel)
        return m_pHighCell
                   ? (bSide ? m_pHighCell->m_pWallLinePalettes[m_nSide] : m_pHighCell->m_pOverlayPalette)
                   : nullptr;
    return m_pBaseCell ? (bSide ? m_pBaseCell->m_pWallLinePalettes[m_nSide] : m_pBaseCell->m_pOverlayPalette)
                       : nullptr;
}

void CMapObjectPropertiesDlg::SetCellSecondaryPalette(CPalette* pPalette)
{
    const bool bSide = m_nSide >= 0 && m_nSide < 4;
    // Both arms of the conditional are lvalues of the same type, so the parenthesized expression
    // names the chosen field and can be assigned to.
    if (m_bHighLevel && m_pHighCell)
        (bSide ? m_pHighCell->m_pWallLinePalettes[m_nSide] : m_pHighCell->m_pOverlayPalette) = pPalette;
    else if (!m_bHighLevel && m_pBaseCell)
        (bSide ? m_pBaseCell->m_pWallLinePalettes[m_nSide] : m_pBaseCell->m_pOverlayPalette) = pPalette;
    RefreshCell();
}

// The overlay palette is cleared along with the type, because the old palette was chosen from the
// previous type's list and need not belong to the new one.
void CMapObjectPropertiesDlg::SetCellSecondaryType(CMapObjectType* pType)
{
    if (m_bHighLevel && m_pHighCell)
    {
        m_pHighCell->m_pOverlay = pType;
        m_pHighCell->m_pOverlayPalette = nullptr;
    }
    else if (!m_bHighLevel && m_pBaseCell)
    {
        m_pBaseCell->m_pOverlay = pType;
        m_pBaseCell->m_pOverlayPalette = nullptr;
    }
    RefreshCell();
}

void CMapObjectPropertiesDlg::FillPaletteCombo(QComboBox* pCombo, CMapObjectType* pType, CPalette* pCurrent)
{
    if (!pCombo)
        return;
    // Without the blocker, clear() and the first added item would emit currentIndexChanged, and
    // the change handler would overwrite the cell's palette halfway through the fill.
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    if (!pType)
    {
        ComboAddItem(pCombo, "(none)", uintptr_t{0});
        ComboSelectByData(pCombo, uintptr_t{0});
        return;
    }
    // The list has one item per palette name of the type. A name that is empty or that the
    // catalogue can't find becomes "default" with null data. So the names "" and "red", with "red"
    // in the catalogue, give "default" holding null and "red" holding its palette.
    for (int i = 0; i < pType->GetCount(); ++i)
    {
        const char* pName = pType->GetName(i);
        CPalette* pPalette =
            pName && pName[0] && m_pGame ? m_pGame->m_PictureCatalog.FindPalette(pName) : nullptr;
        if (pPalette)
            ComboAddItem(pCombo, pPalette->GetName(), pPalette);
        else
            ComboAddItem(pCombo, "default", uintptr_t{0});
    }
    // A null pCurrent stands for the "default" item, which is what the cell stores when that item
    // is chosen.
    ComboSelectByData(pCombo, pCurrent);
}

// Walks the game's whole type collection and keeps the types whose kind equals nKind, in
// collection order. Each item's data is the type pointer itself, which the handlers later write
// into the cell.
void CMapObjectPropertiesDlg::FillTypeCombo(QComboBox* pCombo, int nKind, CMapObjectType* pCurrent,
                                            bool bWithNone)
{
    if (!pCombo)
        return;
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    if (bWithNone)
        ComboAddItem(pCombo, "(none)", uintptr_t{0});
    // Without a game the list holds at most the "(none)" item.
    if (m_pGame)
        for (int i = 0; i < m_pGame->m_MapObjectTypes.GetCount(); ++i)
        {
            CMapObjectType* pType = m_pGame->m_MapObjectTypes.GetAt(i);
            if (pType && pType->m_nKind == nKind)
                ComboAddItem(pCombo, pType->m_pName ? pType->m_pName : "", pType);
        }
    ComboSelectByData(pCombo, pCurrent);
}

void CMapObjectPropertiesDlg::FillPalettes()
{
    FillPaletteCombo(GetDlgItem<QComboBox>(kPaletteCombo), m_pType, GetCellPalette());
}

void CMapObjectPropertiesDlg::FillSecondary()
{
    QComboBox* pType = GetDlgItem<QComboBox>(kSecondaryType);
    const int nKind = GetKind();
    // The overlay is read from the level being edited and is null if that level has no cell.
    CMapObjectType* pOverlay = m_bHighLevel ? (m_pHighCell ? m_pHighCell->m_pOverlay : nullptr)
                                            : (m_pBaseCell ? m_pBaseCell->m_pOverlay : nullptr);
    if (nKind == kKindBlock || nKind == kKindBlockHigh)
    {
        // A block shows the animation its type names; it is not chosen here.
        const QSignalBlocker blocker(pType);
        pType->clear();
        // A missing id, an empty id, no game or an id that finds no type all end in the single
        // item "none" with null data.
        CMapObjectType* pAnimation = m_pType->m_pAnimationId && m_pType->m_pAnimationId[0] && m_pGame
                                         ? m_pGame->m_MapObjectTypes.FindType(m_pType->m_pAnimationId)
                                         : nullptr;
        if (pAnimation)
            ComboAddItem(pType, pAnimation->m_pName ? pAnimation->m_pName : "", pAnimation);
        else
            ComboAddItem(pType, "none", uintptr_t{0});
        // The list has exactly one item, and the palette fill below depends on it being the
        // selected one.
        pType->setCurrentIndex(0);
    }
    else
        FillTypeCombo(pType, SecondaryKind(nKind), pOverlay, nKind == kKindWall);
    // The type combo must be filled first, since its selection decides which palettes are listed.
    // With no type selected the palette combo shows "(none)".
    FillPaletteCombo(GetDlgItem<QComboBox>(kSecondaryPalette), ComboGetSelPtr<CMapObjectType>(pType),
                     GetCellSecondaryPalette());
}

// The lower wall is stored as the floor of the high cell, with a texture as its type, so this
// always reads m_pHighCell and ignores m_bHighLevel. There is no "(none)" item to remove it with.
void CMapObjectPropertiesDlg::FillLowerWall()
{
    QComboBox* pType = GetDlgItem<QComboBox>(kLowerWallType);
    FillTypeCombo(pType, kKindTexture, m_pHighCell ? m_pHighCell->m_pFloor : nullptr, false);
    FillPaletteCombo(GetDlgItem<QComboBox>(kLowerWallPalette), ComboGetSelPtr<CMapObjectType>(pType),
                     m_pHighCell ? m_pHighCell->m_pFloorPalette : nullptr);
}

void CMapObjectPropertiesDlg::OnPaletteChange()
{
    SetCellPalette(ComboGetSelPtr<CPalette>(GetDlgItem<QComboBox>(kPaletteCombo)));
    // A flower's ingredient depends on its palette.
    if (GetKind() == kKindFlower)
        FillSettingGroups({kGroupIngredient});
}

void CMapObjectPropertiesDlg::OnEditType()
{
    EditType(this, m_pType);
    // The type is edited in place, so its palette names may differ now. The refill selects again
    // the palette that the cell still stores.
    FillPalettes();
    if (GetKind() == kKindFlower)
        FillSettingGroups({kGroupIngredient});
}

void CMapObjectPropertiesDlg::OnSecondaryTypeChange()
{
    CMapObjectType* pType = ComboGetSelPtr<CMapObjectType>(GetDlgItem<QComboBox>(kSecondaryType));
    // This clears the overlay palette in the cell, so the palette combo is then refilled with null
    // as its current value to match.
    SetCellSecondaryType(pType);
    FillPaletteCombo(GetDlgItem<QComboBox>(kSecondaryPalette), pType, nullptr);
}

void CMapObjectPropertiesDlg::OnSecondaryPaletteChange()
{
    SetCellSecondaryPalette(ComboGetSelPtr<CPalette>(GetDlgItem<QComboBox>(kSecondaryPalette)));
}

void CMapObjectPropertiesDlg::OnEditSecondaryType()
{
    CMapObjectType* pType = ComboGetSelPtr<CMapObjectType>(GetDlgItem<QComboBox>(kSecondaryType));
    // The "(none)" and "none" items carry null data and leave nothing to edit.
    if (!pType)
        return;
    EditType(this, pType);
    FillPaletteCombo(GetDlgItem<QComboBox>(kSecondaryPalette), pType, GetCellSecondaryPalette());
}

void CMapObjectPropertiesDlg::OnLowerWallChange()
{
    CMapObjectType* pType = ComboGetSelPtr<CMapObjectType>(GetDlgItem<QComboBox>(kLowerWallType));
    // Without a type or a high cell, both the cell and the palette combo stay as they are.
    if (!pType || !m_pHighCell)
        return;
    m_pHighCell->m_pFloor = pType;
    // The floor's palette came from the previous type's list, so it goes back to null, the value
    // of "default".
    m_pHighCell->m_pFloorPalette = nullptr;
    RefreshCell();
    FillPaletteCombo(GetDlgItem<QComboBox>(kLowerWallPalette), pType, nullptr);
}

void CMapObjectPropertiesDlg::OnLowerWallPaletteChange()
{
    if (!m_pHighCell)
        return;
    // Choosing "default" stores null here.
    m_pHighCell->m_pFloorPalette = ComboGetSelPtr<CPalette>(GetDlgItem<QComboBox>(kLowerWallPalette));
    RefreshCell();
}

void CMapObjectPropertiesDlg::OnEditLowerWallType()
{
    CMapObjectType* pType = ComboGetSelPtr<CMapObjectType>(GetDlgItem<QComboBox>(kLowerWallType));
    if (!pType)
        return;
    EditType(this, pType);
    // The type can be edited even without a high cell; the palette combo is then refilled with
    // null as its current value.
    FillPaletteCombo(GetDlgItem<QComboBox>(kLowerWallPalette), pType,
                     m_pHighCell ? m_pHighCell->m_pFloorPalette : nullptr);
}
