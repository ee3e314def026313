/*
 * Shows the overview picture of the world as a grid of surface maps and names the chosen one below
 * it. Choosing a cell calls SelectMap, which keeps the map in m_pSelectedMap, and Goto ends the
 * dialog with kGotoResult. OnInitDialog has the main frame build the picture if the world has none
 * yet, while Regenerate always builds it anew. The world is looked up through the main frame at
 * each use and may be null.
 */
#include "editor/dialogs/world/WorldMapDlg.h"

#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kOverviewId = 1415;
constexpr int kRegenerateId = 1416;
constexpr int kSelectedId = 1417;
constexpr int kCell = CPictureCtrl::kOverviewCell;
// The largest grid and the room the control keeps around its picture.
constexpr int kMaxGrid = 14;
constexpr int kPictureMargin = 6;
static_assert(CWorldMapDlg::kGotoResult == CPictureCtrl::kGotoResult,
              "a double click on the overview is Goto");

// The grid position (from 1) of a map on the overview; false when its id names none inside the grid.
bool OverviewPosition(const CWorld& world, const CMapArea* pMap, int& nColumn, int& nRow)
{
    // The last test makes sure that the cell leads back to this very map. The two outputs can be
    // changed even when the result is false, so callers must not use them then.
    return pMap && world.GetMapGridPos(pMap, nColumn, nRow) && nColumn >= 1 && nRow >= 1 &&
           nColumn <= world.m_nGridWidth && nRow <= world.m_nGridHeight &&
           world.FindSurfaceMap(nColumn, nRow) == pMap;
}

} // namespace

CWorldMapDlg::CWorldMapDlg(QWidget* pParent) : CEditorDlg(pParent)
{
    setWindowTitle(EditorCaption("World Map"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    m_pOverview = new CPictureCtrl(this);
    m_pOverview->setObjectName(QString::number(kOverviewId));
    m_pOverview->setMinimumSize(kMaxGrid * kCell + kPictureMargin, kMaxGrid * kCell + kPictureMargin);
    pLayout->addWidget(m_pOverview, 1);
    m_stSelected = MakeStatic(this, "", kSelectedId);
    pLayout->addWidget(m_stSelected);
    QHBoxLayout* pButtons = new QHBoxLayout;
    QPushButton* pGoto = MakeButton(this, "Goto", kGotoResult);
    QPushButton* pRegenerate = MakeButton(this, "Regenerate", kRegenerateId);
    connect(pGoto, &QPushButton::clicked, this, &CWorldMapDlg::OnGoto);
    connect(pRegenerate, &QPushButton::clicked, this, &CWorldMapDlg::OnRegenerate);
    pButtons->addWidget(pGoto);
    pButtons->addWidget(pRegenerate);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);
    AddOkCancel(this, pLayout, false);
}

CWorld* CWorldMapDlg::World() const
{
    return g_pMainFrame ? g_pMainFrame->m_pWorld : nullptr;
}

bool CWorldMapDlg::OnInitDialog()
{
    CWorld* pWorld = World();
    // A world was found, so g_pMainFrame cannot be null here.
    if (pWorld && !pWorld->m_pWorldPicture)
        g_pMainFrame->BuildSurfaceOverview(true);
    m_pOverview->UpdateRects();
    m_pOverview->SetOverviewMode(this, [this](int nColumn, int nRow) { SelectMap(nColumn, nRow); });

    int nColumn = 0;
    int nRow = 0;
    if (pWorld && !OverviewPosition(*pWorld, m_pSelectedMap, nColumn, nRow))
    {
        // A map that is not on the overview is not shown as selected.
        m_pSelectedMap = pWorld->FindSurfaceMap(1, 1);
        OverviewPosition(*pWorld, m_pSelectedMap, nColumn, nRow);
    }
    // Reached with no world or with an empty first cell. The picture is still shown, but nothing
    // is selected.
    if (!pWorld || !m_pSelectedMap)
    {
        m_pSelectedMap = nullptr;
        ShowOverview();
        return true;
    }
    // Grid positions count from 1 and the control's cells from 0, so column 3, row 2 is cell 2, 1.
    m_pOverview->SetOverviewCell(nColumn - 1, nRow - 1);
    ShowOverview();
    SelectMap(nColumn, nRow);
    return true;
}

void CWorldMapDlg::ShowOverview()
{
    CWorld* pWorld = World();
    m_pOverview->ShowPictureRecord(pWorld ? pWorld->m_pWorldPicture : nullptr);
}

// A cell without a map clears both the selection and the text, so m_pSelectedMap can be null when
// the dialog ends.
void CWorldMapDlg::SelectMap(int nColumn, int nRow)
{
    CWorld* pWorld = World();
    m_pSelectedMap = pWorld ? pWorld->FindSurfaceMap(nColumn, nRow) : nullptr;
    if (!m_pSelectedMap)
    {
        m_stSelected->clear();
        return;
    }
    const char* pId = m_pSelectedMap->GetId().GetName();
    const char* pName = m_pSelectedMap->m_pTitle;
    m_stSelected->setText(
        QString("%1 (%2)").arg(QString::fromLatin1(pId ? pId : ""), QString::fromLatin1(pName ? pName : "")));
}

void CWorldMapDlg::OnGoto()
{
    done(kGotoResult);
}

void CWorldMapDlg::OnRegenerate()
{
    if (!g_pMainFrame || !World())
        return;
    g_pMainFrame->BuildSurfaceOverview();
    update();
    // The control is given the world's picture again after the rebuild, so that it does not go on
    // showing the earlier record. update() only schedules a repaint, which takes place after this.
    ShowOverview();
    // The picture is held by the world, so rebuilding it counts as a change to the world.
    g_pMainFrame->SetModified(true);
}
