/*
 * Lets the user tick records and maps of the current world for export, family by family.
 * CollectObjects fills m_candidates, one list per export type, and the two list controls only show
 * what is in there: the left one the families with their counts, the right one the selected
 * family's candidates. A candidate's m_bSelected is the lasting state of a tick, since the item
 * rows are rebuilt whenever the family changes. Mouse and keyboard changes both end in that flag,
 * and accept passes the flagged candidates to m_package and starts the export. m_bFilling keeps
 * the change handlers quiet while code itself alters the lists.
 */
#include "editor/dialogs/world/ExportDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{

constexpr int kFamilyListId = 1217;
constexpr int kItemListId = 1413;
constexpr int kCheckColumn = 1;

// The table is indexed by export type, so its order must follow the kExport values up to
// kExportSharedGreeting. Maps are answered separately, and a type outside the table gets an empty
// name.
const char* FamilyName(int nType)
{
    static const char* const kNames[] = {"",
                                         "quests",
                                         "globals",
                                         "scripts",
                                         "alchemy recipes",
                                         "spell types",
                                         "diseases",
                                         "abilities",
                                         "item types",
                                         "npc types",
                                         "monster types",
                                         "shared topics",
                                         "shared greetings"};
    if (nType == kExportMap)
        return "maps";
    return nType > 0 && nType <= kExportSharedGreeting ? kNames[nType] : "";
}

CXListCtrl* MakeList(QWidget* pParent, int nId, const char* pFirst, int nFirstWidth, const char* pSecond,
                     int nSecondWidth)
{
    CXListCtrl* pList = new CXListCtrl(pParent);
    pList->setObjectName(QString::number(nId));
    // The font comes from the dialog's own parent when there is one, otherwise from the dialog.
    pList->setFont(pParent->parentWidget() ? pParent->parentWidget()->font() : pParent->font());
    ListInsertColumn(pList, Qt::AlignLeft, pFirst, 0, nFirstWidth);
    ListInsertColumn(pList, Qt::AlignLeft, pSecond, 1, nSecondWidth);
    // Wide enough for both columns as declared; the columns then share whatever width the list gets.
    pList->setMinimumWidth(nFirstWidth + nSecondWidth + pList->verticalScrollBar()->sizeHint().width() +
                           2 * pList->frameWidth());
    return pList;
}

} // namespace

CExportDlg::CExportDlg(QWidget* pParent)
    : CEditorDlg(pParent), m_package(m_pGame, CExportPackage::kModeExport),
      m_pFamilies(MakeList(this, kFamilyListId, "family", 100, "selected", 80)),
      m_pItems(MakeList(this, kItemListId, "item", 100, "select", 50))
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    QHBoxLayout* pLists = new QHBoxLayout;
    pLists->addWidget(m_pFamilies);
    pLists->addWidget(m_pItems);
    pLayout->addLayout(pLists);
    QHBoxLayout* pButtons = new QHBoxLayout;
    QPushButton* pExport = MakeButton(this, "Export", 1);
    QPushButton* pCancel = MakeButton(this, "Cancel", 2);
    pExport->setDefault(true);
    connect(pExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pButtons->addWidget(pExport);
    pButtons->addWidget(pCancel);
    pButtons->addStretch();
    pLayout->addLayout(pButtons);

    connect(m_pFamilies, &CXListCtrl::ItemChanged, this, &CExportDlg::OnFamilyChanged);
    connect(m_pItems, &CXListCtrl::ItemChanged, this, &CExportDlg::OnItemChanged);
    // Qt emits itemChanged for changes made by code too, such as setCheckState, so code that sets
    // a box must raise m_bFilling first.
    connect(m_pItems, &QTableWidget::itemChanged, this, &CExportDlg::OnCheckboxClicked);
    // The filter sees key presses before the table does, which lets the dialog handle Space
    // itself.
    m_pItems->installEventFilter(this);
}

bool CExportDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption("Export"));
    m_bFilling = 1;
    // Lay the dialog out first, so that the columns are sized to the lists' real widths.
    adjustSize();
    ListAutoSizeColumns(m_pFamilies);
    ListAutoSizeColumns(m_pItems);
    // The candidates must be there before FillFamilies, which counts them. The filling flag is
    // dropped before FillItems because that method raises it on its own.
    CollectObjects();
    FillFamilies();
    m_bFilling = 0;
    FillItems();
    return true;
}

// The candidate is owned by the list of its type. nType is used as an array index, so it must lie
// between 0 and kExportInteriorPicture.
void CExportDlg::AddCandidate(int nType, const char* pId)
{
    auto pCandidate = std::make_unique<CExportDependency>();
    pCandidate->m_nType = nType;
    pCandidate->SetId(pId);
    m_candidates[nType].push_back(std::move(pCandidate));
}

// Rebuilds every candidate list, which also drops all ticks. Records are offered only when their
// id starts with the world's prefix, so those of other worlds stay out. Without a current world
// the lists stay empty.
void CExportDlg::CollectObjects()
{
    for (auto& list : m_candidates)
        list.clear();
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld)
        return;
    const char* pPrefix = pWorld->GetPrefix();
    const auto offer = [&](int nType, const CNamedRef& id)
    {
        const char* pId = id.GetName();
        // Only the first kWorldPrefixLength characters are compared, ignoring case. A record
        // without an id is skipped.
        if (pId && StrNCmpNoCase(pId, pPrefix, kWorldPrefixLength) == 0)
            AddCandidate(nType, pId);
    };
    const auto offerTable = [&](int nType, const auto& table)
    {
        for (int i = 0; i < table.GetCount(); ++i)
            offer(nType, RecordIdOf(*table.GetAt(i)));
    };
    CGame* pGame = m_pGame;
    offerTable(kExportZared, pGame->m_quests);
    offerTable(kExportGlobal, pGame->m_globals);
    offerTable(kExportScript, pGame->m_scripts);
    offerTable(kExportAlchemyRecipe, pGame->m_recipes);
    offerTable(kExportSpell, pGame->m_spells);
    offerTable(kExportDisease, pGame->m_diseases);
    offerTable(kExportAbility, pGame->m_abilities);
    // Item types and monster types have accessors of their own instead of GetCount and GetAt, so
    // offerTable cannot walk them.
    for (int i = 0; i < pGame->m_ItemTypeTable.GetItemTypeCount(); ++i)
        offer(kExportItemType, pGame->m_ItemTypeTable.GetItemTypeAt(i)->GetId());
    offerTable(kExportNpcType, pGame->m_npcTypes);
    for (int i = 0; i < pGame->m_MonsterTypeTable.GetMonsterTypeCount(); ++i)
        offer(kExportMonsterType, pGame->m_MonsterTypeTable.GetMonsterTypeAt(i)->GetId());
    for (int i = 0; i < pGame->m_dialogue.GetTopicListCount(); ++i)
        offer(kExportSharedTopic, pGame->m_dialogue.GetTopicList(i)->GetId());
    for (int i = 0; i < pGame->m_dialogue.GetGreetingListCount(); ++i)
        offer(kExportSharedGreeting, pGame->m_dialogue.GetGreetingList(i)->GetId());
    // Maps are taken from the world itself, so they need no prefix test.
    for (int i = 0; i < pWorld->GetMapCount(); ++i)
        AddCandidate(kExportMap, pWorld->GetMapAt(i)->GetId().GetName());
}

void CExportDlg::FillFamilies()
{
    m_pFamilies->DeleteAllItems();
    for (int nType = 1; nType <= kExportInteriorPicture; ++nType)
    {
        if (!CExportPackage::IsObjectType(nType))
            continue;
        m_pFamilies->InsertItem(QString::fromLatin1(FamilyName(nType)), nType);
    }
    // The counts are written in a second pass that reads the type stored with each row, so they
    // match their family whatever order the rows have.
    for (int nRow = 0; nRow < m_pFamilies->GetItemCount(); ++nRow)
        m_pFamilies->SetItemText(nRow, 1, CountText(static_cast<int>(m_pFamilies->GetItemData(nRow))));
}

// With five candidates of which two are ticked the text is "2/5"; a family without candidates
// shows "0/0".
QString CExportDlg::CountText(int nType) const
{
    unsigned nSelected = 0;
    for (const auto& pCandidate : m_candidates[nType])
        nSelected += pCandidate->m_bSelected ? 1 : 0;
    return QString::asprintf("%u/%u", nSelected, static_cast<unsigned>(m_candidates[nType].size()));
}

int CExportDlg::GetSelectedType() const
{
    return static_cast<int>(ListGetSelData(m_pFamilies, 0));
}

void CExportDlg::FillItems()
{
    // The old value is restored at the end instead of 0, so a call made while a fill is already
    // running does not switch the handlers back on too early.
    const int bWasFilling = m_bFilling;
    m_bFilling = 1;
    m_pItems->DeleteAllItems();
    // Without a selected family the type is 0 and the item list is left empty.
    const int nType = GetSelectedType();
    if (nType > 0)
    {
        for (const auto& pCandidate : m_candidates[nType])
        {
            const int nRow = m_pItems->InsertItem(QString::fromLatin1(pCandidate->GetId()),
                                                  reinterpret_cast<uintptr_t>(pCandidate->GetId()));
            QTableWidgetItem* pCheck = new QTableWidgetItem;
            pCheck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            pCheck->setCheckState(pCandidate->m_bSelected ? Qt::Checked : Qt::Unchecked);
            m_pItems->setItem(nRow, kCheckColumn, pCheck);
        }
    }
    m_bFilling = bWasFilling;
}

// Finds the candidate by the text of its row and not by the row number, so the order of the rows
// does not matter. If two candidates share an id, the first one is returned.
CExportDependency* CExportDlg::FindCandidate(const QString& id)
{
    const int nType = GetSelectedType();
    if (nType <= 0)
        return nullptr;
    const QByteArray text = id.toLatin1();
    for (const auto& pCandidate : m_candidates[nType])
    {
        if (StrCmp(pCandidate->GetId(), text.constData()) == 0)
            return pCandidate.get();
    }
    return nullptr;
}

// Copies the candidate's flag to the check box, the opposite direction of TakeCheck. It works on
// the current row only; when TakeCheck handled another row, the box there already shows the right
// state because the flag was read from it.
void CExportDlg::UpdateItemCheck()
{
    const int nRow = m_pItems->GetCurSel();
    CExportDependency* pCandidate = nRow >= 0 ? FindCandidate(m_pItems->GetItemText(nRow, 0)) : nullptr;
    QTableWidgetItem* pCheck = nRow >= 0 ? m_pItems->item(nRow, kCheckColumn) : nullptr;
    if (!pCandidate || !pCheck)
        return;
    const int bWasFilling = m_bFilling;
    // Without the flag, setCheckState would come back through OnCheckboxClicked into TakeCheck.
    m_bFilling = 1;
    pCheck->setCheckState(pCandidate->m_bSelected ? Qt::Checked : Qt::Unchecked);
    m_bFilling = bWasFilling;
}

void CExportDlg::UpdateFamilyCount()
{
    const int nRow = m_pFamilies->GetCurSel();
    const int nType = GetSelectedType();
    if (nRow >= 0 && nType > 0)
        m_pFamilies->SetItemText(nRow, 1, CountText(nType));
}

void CExportDlg::OnFamilyChanged()
{
    if (!m_bFilling)
        FillItems();
}

// The flag is set before the refreshes because both read it: one for the box, the other for the
// count. A row of -1, or one without a box or a candidate, is ignored.
void CExportDlg::TakeCheck(int nRow)
{
    QTableWidgetItem* pCheck = nRow >= 0 ? m_pItems->item(nRow, kCheckColumn) : nullptr;
    CExportDependency* pCandidate = nRow >= 0 ? FindCandidate(m_pItems->GetItemText(nRow, 0)) : nullptr;
    if (!pCheck || !pCandidate)
        return;
    pCandidate->m_bSelected = pCheck->checkState() == Qt::Checked ? 1 : 0;
    UpdateItemCheck();
    UpdateFamilyCount();
}

// Reads the box of the current row again. If the box already agrees with the candidate, the flag
// keeps its value.
void CExportDlg::OnItemChanged()
{
    if (!m_bFilling)
        TakeCheck(m_pItems->GetCurSel());
}

void CExportDlg::OnCheckboxClicked(QTableWidgetItem* pItem)
{
    // The clicked row need not be the selected one.
    if (!m_bFilling && pItem && pItem->column() == kCheckColumn)
        TakeCheck(pItem->row());
}

// Space toggles the current row whichever of its columns is current. Here the candidate changes
// first and the box follows, while a mouse click goes the other way through TakeCheck.
bool CExportDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pItems && pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Space)
    {
        const int nRow = m_pItems->GetCurSel();
        if (CExportDependency* pCandidate =
                nRow >= 0 ? FindCandidate(m_pItems->GetItemText(nRow, 0)) : nullptr)
        {
            pCandidate->m_bSelected = !pCandidate->m_bSelected;
            UpdateItemCheck();
            UpdateFamilyCount();
        }
        // The key is consumed even when no row is current. Passed on, it could make the table
        // toggle the check box as well and undo the change just made.
        return true;
    }
    return CEditorDlg::eventFilter(pWatched, pEvent);
}

// Collects the ticked candidates in ascending order of type, then runs the export while the
// dialog, and with it m_package, still exists. Types start at 1 because 0 stands for no family.
void CExportDlg::accept()
{
    for (int nType = 1; nType <= kExportInteriorPicture; ++nType)
    {
        for (const auto& pCandidate : m_candidates[nType])
        {
            if (pCandidate->m_bSelected)
                m_package.AddSelected(pCandidate->m_nType, pCandidate->GetId());
        }
    }
    // Only a main frame as parent can run the export; with any other parent the dialog just
    // closes.
    if (CMainFrame* pFrame = qobject_cast<CMainFrame*>(m_pParent))
        pFrame->ExportWorld(&m_package);
    QDialog::accept();
}
