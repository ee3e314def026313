/*
 * Lists the game's scripts one kind at a time with a read-only source preview, and edits one
 * script through a working copy. The manager filters the script table in GetRecordAt by the kind
 * chosen in the combo box, so a change of kind just refills the list. Add and edit first point the
 * editor's script host at a context fitting that kind, run the base class's action, which gets its
 * result from RunEditDlg, then reset the host. The edit dialog loads m_pWork into the script pane,
 * stores the pane back into it, and the opener takes ownership of it after OK.
 */
#include "editor/dialogs/story/ScriptDlg.h"
#include "editor/dialogs/story/ScriptUsers.h"

#include "editor/Controls/PanelControls.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/Game.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <cstdlib>

namespace
{

constexpr int kIdId = 1060;
constexpr int kShowId = 1096;
constexpr int kPreviewId = 1489;
constexpr const char* kDuplicateId = "Another script with the same ID already exists.";
constexpr uint32_t kKilobyte = 1024;

EditRules ScriptRules()
{
    // The form has an ID row but no name row, so the rules carry only the message for a clashing
    // id.
    EditRules rules;
    rules.nNameCtl = 0;
    rules.pDuplicateId = kDuplicateId;
    return rules;
}

const ManagerLayout kScriptsLayout = {
    .pCaption = "Scripts",
    .pRecordsLabel = "Scripts:",
    .nListId = 1487,
    .nAddId = 1488,
    .nEditId = 1038,
    .nDeleteId = 1041,
    .nCloneId = 1039,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"type", 80}, {"size", 60}, {"used", 60}},
    .pDeleteQuestion = "Are you sure you want to delete this script?",
    .bDeleteQuestionIcon = true,
    .nIdWidth = 120,
    .pRecordNoun = "script",
    .bHoldersKeepId = true,
};

// "1023 bytes" below a kilobyte, whole kilobytes ("1KB") from it on.
QString SizeText(uint32_t nSize)
{
    // The division drops the remainder: 2047 bytes give 2047 / 1024 = 1, shown as "1KB".
    return nSize < kKilobyte ? QString("%1 bytes").arg(nSize) : QString("%1KB").arg(nSize / kKilobyte);
}

} // namespace

CScriptDlg::CScriptDlg(QWidget* pParent, const CScript* pScript)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_scripts, pScript, pScript == nullptr, ScriptRules())
{
    setWindowTitle(EditorCaption("Script"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdId, Ctl::Text, "ID:"}});
    m_pLayout->addLayout(pForm);
    AddScriptPaneControls(this, m_pLayout, "Compiled size:");
    AddOkCancel(this, m_pLayout);
    resize(640, 520);
}

bool CScriptDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    // Nothing is disabled for a script of another world: OK alone keeps nothing.
    GetDlgItem(kIdId)->setEnabled(true);
    Create(this);
    SetScript(m_pWork.get());
    GetDlgItem(kScriptEditId)->setFocus();
    return true;
}

void CScriptDlg::accept()
{
    // A script of another world leaves by reject(), so neither the up-to-date check nor the base
    // class's accept runs for it. For the current world a failed check returns early and leaves
    // the dialog open with the text still in it.
    if (m_bForeign)
    {
        reject();
        return;
    }
    if (!CheckUpToDate())
        return;
    CRecordEditDlg::accept();
}

bool CScriptDlg::CheckFields()
{
    // Moves the pane's state into the working copy. It never refuses by itself.
    StoreScript(m_pWork.get());
    return true;
}

CManageScriptsDlg::CManageScriptsDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kScriptsLayout, g_pMainFrame->m_pGame->m_scripts),
      m_pShow(new CAutoWidthComboBox(false, this)), m_pPreview(new QPlainTextEdit(this))
{
    m_pShow->setObjectName(QString::number(kShowId));
    QFormLayout* pShowRow = new QFormLayout;
    pShowRow->addRow("Show:", m_pShow);
    // Under the "From world:" row.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, pShowRow);
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setReadOnly(true);
    m_pPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pExtra->addWidget(MakeStatic(this, "Script preview:"));
    m_pExtra->addWidget(m_pPreview);
    connect(m_pShow, &QComboBox::currentIndexChanged, this, [this] { OnShowChanged(); });
}

CManageScriptsDlg::~CManageScriptsDlg()
{
    // The editor's script host must not keep the scratch object past the dialog.
    if (m_pScratch && EditorScripts(m_pGame).Host().m_pEntity == m_pScratch.get())
        EndContext();
}

bool CManageScriptsDlg::OnInitDialog()
{
    // The scratch object and the first map, cell and type are what PrepareContext hands to the
    // script host. A world without maps, or no world, leaves map and cell null.
    m_pScratch = std::make_unique<CMapObject>();
    CWorld* pWorld = g_pMainFrame->m_pWorld;
    m_pFirstMap = pWorld && pWorld->GetMapCount() > 0 ? pWorld->GetMapAt(0) : nullptr;
    m_pFirstCell = m_pFirstMap ? m_pFirstMap->GetCell(0, 0) : nullptr;
    m_pFirstType = m_pGame->m_MapObjectTypes.GetAt(0);
    CRecordManagerDlg::OnInitDialog();
    FillShowCombo();
    return true;
}

void CManageScriptsDlg::FillShowCombo()
{
    {
        // Filling the combo box would otherwise fire OnShowChanged and rebuild the list midway;
        // the single FillList below replaces those calls.
        const QSignalBlocker quiet(m_pShow);
        m_pShow->clear();
        for (uint8_t nKind = kScriptKindItem; nKind <= kScriptKindScene; ++nKind)
            ComboAddItem(m_pShow, ScriptKindName(nKind), uintptr_t{nKind});
        m_pShow->setCurrentIndex(0);
    }
    FillList(nullptr);
}

uint8_t CManageScriptsDlg::GetShownKind() const
{
    return static_cast<uint8_t>(ComboGetSelData(m_pShow));
}

void CManageScriptsDlg::OnListItemChanged()
{
    if (m_bFilling)
        return;
    CRecordManagerDlg::OnListItemChanged();
    const CScript* pScript = static_cast<const CScript*>(GetSelectedRecord());
    m_pEdit->setEnabled(pScript && IsCurrentWorld());
    char* pSource = pScript ? pScript->Decompile(m_pGame) : nullptr;
    m_pPreview->setPlainText(QString::fromLatin1(pSource ? pSource : ""));
    std::free(pSource);
}

void CManageScriptsDlg::OnShowChanged()
{
    FillList(nullptr);
}

void CManageScriptsDlg::OnAdd()
{
    // The context must be in place before the base class opens the edit dialog, and is reset once
    // that returns, whether or not a script was added.
    PrepareContext();
    CRecordManagerOf::OnAdd();
    EndContext();
}

void CManageScriptsDlg::OnEdit()
{
    if (!GetSelectedRecord())
        return;
    PrepareContext();
    CRecordManagerOf::OnEdit();
    EndContext();
}

void CManageScriptsDlg::done(int nResult)
{
    CRecordManagerDlg::done(nResult);
    m_bFilling = true;
}

std::unique_ptr<CScript> CManageScriptsDlg::RunEditDlg(CScript* pScript)
{
    CScriptDlg dlg(this, pScript);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // A new script takes the kind shown in the list, so it appears there after the refill; an
    // edited one keeps its own.
    if (!pScript)
        dlg.m_pWork->m_nKind = GetShownKind();
    return std::move(dlg.m_pWork);
}

void* CManageScriptsDlg::GetRecordAt(int nIndex) const
{
    CScript* pScript = m_table.GetAt(nIndex);
    // Null stands both for an index without a script and for a script of another kind.
    return pScript && pScript->m_nKind == GetShownKind() ? pScript : nullptr;
}

QString CManageScriptsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CScript* pScript = static_cast<const CScript*>(pRecord);
    // Columns 1 to 3 are the layout's "type", "size" and "used", in that order. The count can use
    // the shown kind because GetRecordAt lets through only scripts of that kind.
    switch (nColumn)
    {
    case 1:
        return ScriptKindName(pScript->m_nKind);
    case 2:
        return SizeText(pScript->GetCodeSize());
    default:
        return QString::number(CountScriptUsers(GetShownKind(), pScript->GetId().GetName()));
    }
}

void CManageScriptsDlg::PrepareContext()
{
    CScriptHost& host = EditorScripts(m_pGame).Host();
    if (GetShownKind() != kScriptKindMapObject)
    {
        host.ResetContext(kScriptModeMainGame);
        return;
    }
    m_pScratch->m_nFlags |= kObjectClassObject;
    host.SetEventContextEx(0, m_pScratch.get(), m_pFirstMap, m_pFirstCell, m_pFirstType, 0, 0, -1, 1,
                           kScriptModeMainGame);
}

void CManageScriptsDlg::EndContext()
{
    EditorScripts(m_pGame).Host().ResetContext(kScriptModeMainGame);
}
