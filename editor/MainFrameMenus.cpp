/*
 * Builds the menu bar from tables, enables its items according to what is open, and keeps the
 * window title, the map combo and the level buttons in step with the frame's state. Each item
 * stores its number twice: as object name, by which FindMenuItem looks it up, and as data, from
 * which UpdateMenuItems decides whether it is enabled. Choosing another map or level also resets
 * the active cell pointers before the position panel is refreshed. RefreshPalettes brings indexes,
 * play and the type lists up to date after records have changed.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <iterator>

namespace
{

using Handler = void (CMainFrame::*)();

// One item of a popup menu; an item without a handler does nothing when chosen.
struct MenuItem
{
    const char* pText;
    // Must differ from 0, which UpdateMenuItems takes for an action without an id, and be unique
    // over all menus, because FindMenuItem returns a single match.
    int nId;
    Handler handler;
    bool bSeparatorBefore = false;
};

// The order of the rows is the order in the menu; the ids play no part in it.
const MenuItem kFileItems[] = {
    {"New", 130, &CMainFrame::OnFileNew},
    {"Load", 132, &CMainFrame::OnFileLoad},
    {"Save", 131, &CMainFrame::OnFileSave},
    {"Save as", 139, &CMainFrame::OnFileSaveAs},
    {"Properties", 138, &CMainFrame::OnFileProperties},
    {"Close", 32824, &CMainFrame::OnFileClose},
    {"Export", 32821, &CMainFrame::OnFileExport},
    {"Import", 32823, &CMainFrame::OnFileImport},
    {"Exit", 136, &CMainFrame::OnFileExit, true},
};

const MenuItem kMapItems[] = {
    {"Map Properties", 140, &CMainFrame::OnMapProperties},
    {"New Map", 133, &CMainFrame::OnMapNew, true},
    {"Delete Map", 137, &CMainFrame::OnMapDelete},
    {"Create Surface Maps", 32812, &CMainFrame::OnMapCreateSurfaceMaps, true},
    {"View in-game Surface Map", 32816, &CMainFrame::OnMapViewSurfaceMap},
    {"View in-game Map", 32815, &CMainFrame::OnMapViewInGameMap},
};

const MenuItem kWorldItems[] = {
    {"Manage Abilities", 32796, &CMainFrame::OnManageAbilities},
    {"Manage Alchemy Recipes", 32803, &CMainFrame::OnManageAlchemyRecipes},
    {"Manage Diseases", 32794, &CMainFrame::OnManageDiseases},
    {"Manage Globals", 32826, &CMainFrame::OnManageGlobals},
    {"Manage Monster Types", 160, &CMainFrame::OnManageMonsterTypes},
    {"Manage Item Types", 146, &CMainFrame::OnManageItemTypes},
    {"Manage NPC Types", 165, &CMainFrame::OnManageNpcTypes},
    {"Manage Quests", 32774, &CMainFrame::OnManageQuests},
    {"Manage Scripts", 32828, &CMainFrame::OnManageScripts},
    {"Manage Spells", 32798, &CMainFrame::OnManageSpells},
};

const MenuItem kAdvancedItems[] = {
    {"Manage Attributes", 32834, &CMainFrame::OnManageAttributes},
    {"Manage Base Item Types ", 162, &CMainFrame::OnManageBaseItemTypes},
    {"Manage Base Item Type Pics", 32820, &CMainFrame::OnManageBaseItemPictures},
    {"Manage Base Monster Types", 147, &CMainFrame::OnManageBaseMonsterTypes},
    {"Manage Fps Pictures", 32805, &CMainFrame::OnManageFpsItems},
    {"Manage Interior Pictures", 32807, &CMainFrame::OnManageInteriorPictures},
    {"Manage Map Object Types", 32791, &CMainFrame::OnManageMapObjectTypes},
    {"Manage NPC Faces", 163, &CMainFrame::OnManageNpcFaces},
    {"Manage Races", 32830, &CMainFrame::OnManageRaces},
    {"Manage Skills", 32832, &CMainFrame::OnManageSkills},
    {"Manage Sky Pictures", 32809, &CMainFrame::OnManageSkyTypes},
    {"Manage Scenes", 32780, &CMainFrame::OnManageScenes},
    {"Manage Shared Dialogs", 32772, &CMainFrame::OnManageSharedDialogs},
    {"Manage Spell animations", 32800, &CMainFrame::OnManageSpellAnims},
    {"Manage Sounds", 32776, &CMainFrame::OnManageSounds},
    {"Manage System Strings", 32789, nullptr},
};

const MenuItem kTestItems[] = {
    {"Player", 32835, &CMainFrame::OnTestPlayer},
    {"Reset", 32838, &CMainFrame::OnTestReset},
};

// Help sits on the menu bar itself and in none of the tables, so its id is named here for
// CreateMenus and for the list below.
constexpr int kHelpId = 144;

// The items that work without a world: New, Load, Exit and Help.
constexpr int kNoWorldItems[] = {130, 132, 136, kHelpId};
// The items that work on the active map of the edited world: Map Properties and Delete Map.
constexpr int kActiveMapItems[] = {140, 137};

template <size_t N> bool HasId(const int (&ids)[N], int nId)
{
    return std::find(std::begin(ids), std::end(ids), nId) != std::end(ids);
}

} // namespace

void CMainFrame::CreateMenus()
{
    QMenuBar* pBar = menuBar();
    auto addItems = [this](QMenu* pMenu, const MenuItem* pItems, size_t nCount)
    {
        for (size_t i = 0; i < nCount; ++i)
        {
            const MenuItem& item = pItems[i];
            if (item.bSeparatorBefore)
                pMenu->addSeparator();
            QAction* pAction = pMenu->addAction(QString::fromLatin1(item.pText));
            // The id as text, so 130 becomes the name "130" that FindMenuItem searches for.
            pAction->setObjectName(QString::number(item.nId));
            pAction->setData(item.nId);
            // The slot holds its own copy of the member pointer and calls it on this frame; the
            // checked argument of the signal is dropped.
            if (item.handler)
                connect(pAction, &QAction::triggered, this,
                        [this, handler = item.handler] { (this->*handler)(); });
        }
    };
    addItems(pBar->addMenu("File"), kFileItems, std::size(kFileItems));
    addItems(pBar->addMenu("Map"), kMapItems, std::size(kMapItems));
    // Kept in a variable because the Advanced menu is added to it as a submenu, below its own
    // items.
    QMenu* pWorld = pBar->addMenu("World");
    addItems(pWorld, kWorldItems, std::size(kWorldItems));
    addItems(pWorld->addMenu("Advanced"), kAdvancedItems, std::size(kAdvancedItems));
    addItems(pBar->addMenu("Test"), kTestItems, std::size(kTestItems));
    QAction* pHelp = pBar->addAction("Help");
    pHelp->setObjectName(QString::number(kHelpId));
    pHelp->setData(kHelpId);
}

QAction* CMainFrame::FindMenuItem(int nId) const
{
    // The search goes down through the popup menus and their submenus, which are children of the
    // bar. An unknown id gives null.
    return menuBar()->findChild<QAction*>(QString::number(nId));
}

void CMainFrame::UpdateMenuItems()
{
    for (QAction* pAction : menuBar()->findChildren<QAction*>())
    {
        // The actions of the popup menus themselves carry no id.
        const int nId = pAction->data().toInt();
        if (nId == 0)
            continue;
        // The lists are asked from the weakest condition to the stronger ones. New (130) is
        // enabled in any state and Map Properties (140) needs an edited map, while Save (131) is
        // in neither list and needs just a world.
        if (HasId(kNoWorldItems, nId))
            pAction->setEnabled(true);
        else if (HasId(kActiveMapItems, nId))
            pAction->setEnabled(EditedMap(*this) != nullptr);
        else
            pAction->setEnabled(m_pWorld != nullptr);
    }
}

void CMainFrame::UpdateTitle()
{
    QString title = "Velmoran Editor";
    if (m_pWorld)
    {
        title += " - ";
        title += QString::fromLatin1(m_pWorld->m_Name.GetString());
        title += " - ";
        // A changed world that has no path yet therefore ends in "(new file) (modified)".
        title += m_strWorldPath.isEmpty() ? QString("(new file)") : m_strWorldPath;
        if (m_bModified)
            title += " (modified)";
    }
    setWindowTitle(title);
}

void CMainFrame::FillMapCombo()
{
    m_cbMap->clear();
    if (!m_pWorld || m_pWorld->GetMapCount() == 0)
    {
        // The placeholder carries a null map pointer of the same variant type as the real entries,
        // so reading the entry's data works alike for both.
        m_cbMap->addItem("(none)", QVariant::fromValue<void*>(nullptr));
        m_cbMap->setCurrentIndex(0);
        return;
    }
    auto mapText = [](const char* pFormat, const CMapArea* pMap)
    {
        const char* pId = pMap->m_Id.GetName();
        // A missing id or title becomes an empty text, since %s must not be given null.
        return QString::asprintf(pFormat, pId ? pId : "", pMap->m_pTitle ? pMap->m_pTitle : "");
    };
    bool bActiveListed = false;
    bool bHasSurface = false;
    for (int i = 0; i < m_pWorld->GetMapCount(); ++i)
    {
        CMapArea* pMap = m_pWorld->GetMapAt(i);
        if (!pMap)
            continue;
        if (pMap->IsSurface())
        {
            // Surface maps are left out of the list and just remembered, for the case below in
            // which no map is active.
            bHasSurface = true;
            continue;
        }
        m_cbMap->addItem(mapText("%s (%s)", pMap), QVariant::fromValue<void*>(pMap));
        bActiveListed = bActiveListed || pMap == m_pMap;
    }
    if (bActiveListed)
        m_cbMap->setCurrentIndex(m_cbMap->findData(QVariant::fromValue<void*>(m_pMap)));
    else if (m_pMap && (m_pMap->IsSurface() || !EditedMap(*this)))
    {
        // A surface map, or a map of another world that play went into, is listed while it is active.
        m_cbMap->addItem(mapText(m_pMap->IsSurface() ? "SURFACE: %s (%s)" : "%s (%s)", m_pMap),
                         QVariant::fromValue<void*>(m_pMap));
        m_cbMap->setCurrentIndex(m_cbMap->findData(QVariant::fromValue<void*>(m_pMap)));
    }
    else if (bHasSurface)
    {
        // Without an active map, a world with surface maps starts on the one at 1, 1. A combo box
        // selects its first entry by itself, so -1 has to be set for it to show none.
        m_pMap = m_pWorld->FindSurfaceMap(1, 1);
        m_cbMap->setCurrentIndex(-1);
    }
    else
        m_cbMap->setCurrentIndex(0);
}

void CMainFrame::OnMapSelChange()
{
    if (!m_pWorld)
        return;
    SetActiveMap(GetSelectedComboMap(), false);
    // Both pointers led into the map that was active before, so they are cleared before the
    // position panel reads them.
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    UpdatePositionInfo();
    m_mapView.setFocus();
}

// Keeps the position but drops the wall side (-1). Of the two cell pointers just the one of the
// new level is set, and it too is null when the map on show is not being edited.
void CMainFrame::OnLevel1()
{
    m_nActiveLevel = 1;
    m_nActiveWallSide = -1;
    UpdateLevelButtons();
    m_pActiveHighCell = nullptr;
    m_pActiveBaseCell = EditedMap(*this) ? m_pMap->GetCell(m_nActiveX, m_nActiveY) : nullptr;
    m_mapView.update();
    UpdatePositionInfo();
    // The lists depend on the level: floors and roads offer masks on level 1 alone. The selection
    // is kept.
    FillObjectFamilies(true);
}

void CMainFrame::OnLevel2()
{
    m_nActiveLevel = 2;
    m_nActiveWallSide = -1;
    UpdateLevelButtons();
    m_pActiveBaseCell = nullptr;
    // The counterpart of OnLevel1: the high cell of the same position, with the base cell cleared
    // above.
    m_pActiveHighCell = EditedMap(*this) ? m_pMap->GetHighCell(m_nActiveX, m_nActiveY) : nullptr;
    m_mapView.update();
    UpdatePositionInfo();
    FillObjectFamilies(true);
}

void CMainFrame::UpdateLevelButtons()
{
    m_btnLevel1->setChecked(m_nActiveLevel == 1);
    m_btnLevel2->setChecked(m_nActiveLevel == 2);
}

void CMainFrame::RefreshPalettes()
{
    if (!m_pWorld)
        return;
    // The indexes are rebuilt first, then the cells of play, and the lists last, so that what is
    // shown rests on the new records.
    m_pGame->RebuildPictureIndexes();
    m_pGame->m_ItemTypeTable.BuildCategoryIndex();
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pScreen->RebuildCells();
        pScreen->Invalidate();
    }
    FillObjectFamilies(true);
}
