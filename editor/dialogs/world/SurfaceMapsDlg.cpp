/*
 * Lets the user choose the size of the surface map grid and its outer background, and accepts only
 * a grid that the world can take in. OnInitDialog copies the fields into the controls. On OK,
 * accept reads the controls back first and then runs the checks, which rely on m_nWidth and
 * m_nHeight being up to date. All checks on maps start from MissingMapIds, which derives the ids
 * from base id, column and row. GridFits goes furthest: it puts the new maps into the world on
 * trial and takes them out again.
 */
#include "editor/dialogs/world/SurfaceMapsDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <vector>

namespace
{

constexpr int kBaseIdId = 1328;
constexpr int kGridId = 1329;
constexpr int kBgTypeId = 1330;
constexpr int kBgPaletteId = 1331;

// Entry data: width x 100 + height.
constexpr int kGridFactor = 100;
struct GridSize
{
    int nWidth;
    int nHeight;
};
constexpr GridSize kGridSizes[] = {{2, 1}, {1, 2}, {2, 2},   {3, 2},   {2, 3},  {3, 3},
                                   {3, 4}, {4, 3}, {4, 4},   {5, 5},   {6, 6},  {7, 7},
                                   {8, 8}, {9, 9}, {10, 10}, {12, 12}, {14, 14}};

const char* TextOf(const char* pText)
{
    return pText ? pText : "";
}

// "id (description)".
QString EntryText(const char* pId, const char* pDescription)
{
    return QString("%1 (%2)").arg(QString::fromLatin1(TextOf(pId)),
                                  QString::fromLatin1(TextOf(pDescription)));
}

// The ids of the grid's maps that the world does not have yet.
std::vector<std::string> MissingMapIds(const CWorld& world, const std::string& baseId, int nWidth,
                                       int nHeight)
{
    std::vector<std::string> missing;
    for (int c = 1; c <= nWidth; ++c)
    {
        for (int r = 1; r <= nHeight; ++r)
        {
            CGameString id;
            // Column comes before row, both counted from 1 and padded to two digits: base id
            // "abc", column 2, row 3 gives "abc0203".
            id.Format("%s%02u%02u", baseId.c_str(), static_cast<unsigned>(c), static_cast<unsigned>(r));
            if (!world.FindMap(id.GetString()))
                missing.emplace_back(id.GetString());
        }
    }
    return missing;
}

int MissingMapCount(const CWorld& world, const std::string& baseId, int nWidth, int nHeight)
{
    return static_cast<int>(MissingMapIds(world, baseId, nWidth, nHeight).size());
}

} // namespace

CSurfaceMapsDlg::CSurfaceMapsDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    setWindowTitle("Surface maps");
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pForm = new QFormLayout;
    AddControlRows(this, pForm,
                   {{kBaseIdId, Ctl::Text, "Base id:"},
                    {kGridId, Ctl::Combo, "Maps:"},
                    {kBgTypeId, Ctl::Combo, "Outer background:"},
                    {kBgPaletteId, Ctl::Combo, "Palette:"}});
    pLayout->addLayout(pForm);
    AddOkCancel(this, pLayout);
    m_edBaseId = GetDlgItem<CEditBox>(kBaseIdId);
    m_cbGrid = GetDlgItem<CAutoWidthComboBox>(kGridId);
    m_cbBgType = GetDlgItem<CAutoWidthComboBox>(kBgTypeId);
    m_cbBgPalette = GetDlgItem<CAutoWidthComboBox>(kBgPaletteId);
    connect(m_cbBgType, &QComboBox::currentIndexChanged, this, [this] { FillBgPalettes(); });
}

bool CSurfaceMapsDlg::OnInitDialog()
{
    // An empty base id on entry means a new set. Only then can the id be typed; for an existing
    // set the box is locked, as the ids of its maps are built from that base id.
    m_bNewSet = m_strBaseId.empty();
    if (m_bNewSet)
    {
        std::string baseId;
        ApplyWorldPrefix(baseId);
        m_edBaseId->SetText(baseId.c_str());
    }
    else
        m_edBaseId->SetText(m_strBaseId.c_str());
    m_edBaseId->setEnabled(m_bNewSet);

    m_cbGrid->clear();
    for (const GridSize& size : kGridSizes)
        ComboAddItem(m_cbGrid, QString("%1x%2").arg(size.nWidth).arg(size.nHeight),
                     static_cast<uintptr_t>(size.nWidth * kGridFactor + size.nHeight));
    // The entry is found by its encoded size; the default of 2 by 2 looks for 202.
    ComboSelectByData(m_cbGrid, static_cast<uintptr_t>(m_nWidth * kGridFactor + m_nHeight));

    FillBgTypes();
    m_cbGrid->setFocus();
    return true;
}

void CSurfaceMapsDlg::FillBgTypes()
{
    // Adding entries changes the current index, and each change would refill the palettes. The
    // signal is blocked during the fill, and FillBgPalettes is called once at the end instead.
    const QSignalBlocker blocker(m_cbBgType);
    m_cbBgType->clear();
    const CMapObjectTypes* pTypes = m_pGame ? &m_pGame->m_MapObjectTypes : nullptr;
    for (int i = 0; pTypes && i < pTypes->GetCount(); ++i)
    {
        CMapObjectType* pType = pTypes->GetAt(i);
        // Only the two texture kinds are offered as background.
        if (pType && (pType->m_nKind == kKindTexture || pType->m_nKind == kKindTextureAnim))
            ComboAddItem(m_cbBgType, EntryText(pType->GetId().GetName(), pType->m_pName),
                         reinterpret_cast<uintptr_t>(pType));
    }
    ComboSelectByData(m_cbBgType, m_pBgType);
    FillBgPalettes();
}

void CSurfaceMapsDlg::FillBgPalettes()
{
    m_cbBgPalette->clear();
    const CMapObjectType* pType = ComboGetSelPtr<CMapObjectType>(m_cbBgType);
    // A type can be selected only if FillBgTypes found a game, so m_pGame is not null inside this
    // loop.
    for (int i = 0; pType && i < pType->GetCount(); ++i)
    {
        const char* pId = pType->GetName(i);
        // An empty palette name becomes the entry "default" with data 0, which accept reads back
        // as a null m_pBgPalette.
        if (!pId || !*pId)
        {
            ComboAddItem(m_cbBgPalette, "default", uintptr_t{0});
            continue;
        }
        // A name that the catalog does not know gets no entry.
        if (CPalette* pPalette = m_pGame->m_PictureCatalog.FindPalette(pId))
            ComboAddItem(m_cbBgPalette, EntryText(pPalette->GetName(), pPalette->m_pName),
                         reinterpret_cast<uintptr_t>(pPalette));
    }
    ComboSelectByData(m_cbBgPalette, m_pBgPalette);
}

bool CSurfaceMapsDlg::CheckNewBaseId(const std::string& baseId)
{
    if (baseId.empty())
    {
        ShowPlainMessage("The base ID cannot be empty.", m_edBaseId);
        return false;
    }
    if (!IsValidRecordId(baseId.c_str()))
    {
        ShowPlainMessage(InvalidRecordIdMessage(), m_edBaseId);
        return false;
    }
    const CWorld* pWorld = g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
    // A new set may not take over existing maps. For a 2x2 grid with one id already in use, 3 maps
    // are missing, and 3 < 4 refuses the base id.
    if (pWorld && MissingMapCount(*pWorld, baseId, m_nWidth, m_nHeight) < m_nWidth * m_nHeight)
    {
        ShowPlainMessage("At least one of the maps exists which needs to be created.Please choose "
                         "another base id.",
                         m_edBaseId);
        return false;
    }
    return true;
}

// Only missing maps count as additions, so maps of an existing set are not counted twice. With the
// limit of 255 named in the message, 250 maps plus a new 3x2 grid make 256 and are refused.
bool CSurfaceMapsDlg::CheckMapCount(const std::string& baseId)
{
    const CWorld* pWorld = g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
    if (!pWorld ||
        pWorld->GetMapCount() + MissingMapCount(*pWorld, baseId, m_nWidth, m_nHeight) <= kMaxWorldMaps)
        return true;
    ShowPlainMessage("This grid would give the world more than 255 maps, the most a world can hold. Please "
                     "choose a smaller grid.",
                     m_cbGrid);
    return false;
}

void CSurfaceMapsDlg::accept()
{
    const int nGrid = static_cast<int>(ComboGetSelData(m_cbGrid));
    // Without a usable entry the size set by the caller stays.
    if (nGrid > 0)
    {
        m_nWidth = nGrid / kGridFactor;
        m_nHeight = nGrid % kGridFactor;
    }
    m_pBgType = ComboGetSelPtr<CMapObjectType>(m_cbBgType);
    m_pBgPalette = ComboGetSelPtr<CPalette>(m_cbBgPalette);
    if (m_bNewSet)
    {
        const std::string baseId = m_edBaseId->GetWindowText();
        if (!CheckNewBaseId(baseId))
            return;
        // The checks stop at the first failure, so a later one does not add its message. GridFits
        // comes last because it alters the world for the trial. m_strBaseId is set only after all
        // of them have passed.
        if (!CheckMapCount(baseId) || !CheckTexts(this) || !GridFits(baseId))
            return;
        m_strBaseId = baseId;
    }
    else if (!CheckMapCount(m_strBaseId) || !GridFits(m_strBaseId))
        return;
    QDialog::accept();
}

// Gives CheckWorldFits one step that applies the grid and one that undoes it. Without a world
// there is nothing to test, and the answer is true.
bool CSurfaceMapsDlg::GridFits(const std::string& baseId)
{
    CWorld* pWorld = g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
    if (!pWorld)
        return true;
    // The new maps' headers join the map directory, the base id the world's header.
    std::vector<CMapArea*> tried;
    // The copy is taken before the trial overwrites the world's base id, so that the undo step can
    // put it back.
    const CGameString keptBaseId(pWorld->m_SurfaceBaseId);
    return CheckWorldFits(
        this,
        [&]
        {
            pWorld->m_SurfaceBaseId.Assign(baseId.c_str());
            // The list of ids is complete before the first map is added, so the added maps do not
            // influence it.
            for (const std::string& id : MissingMapIds(*pWorld, baseId, m_nWidth, m_nHeight))
            {
                CMapArea* pMap = new CMapArea;
                pMap->SetGame(m_pGame);
                pMap->Create(id.c_str(), id.c_str(), true);
                pMap->m_pWorld = pWorld;
                pWorld->m_Maps.Add(pMap);
                tried.push_back(pMap);
            }
        },
        [&]
        {
            // Only maps recorded in tried are removed and deleted; those the world had before are
            // left alone.
            for (CMapArea* pMap : tried)
            {
                pWorld->m_Maps.Remove(pMap);
                delete pMap;
            }
            pWorld->m_SurfaceBaseId.Assign(keptBaseId);
        });
}
