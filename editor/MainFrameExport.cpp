#include "editor/MainFrame.h"

#include "editor/EditedMap.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/world/ExportDlg.h"
#include "editor/dialogs/world/OverwriteDlg.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileDialog>

#include <string>

namespace
{

constexpr const char* kExportCreator = "VrLm";
constexpr const char* kExportType = "VrLE";
constexpr const char* kExportFileFilter = "Velmoran export (*.pdb)";

void SayStop(const char* pText)
{
    platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Stop);
}

// The chosen file's folder becomes the last folder, in the registry at once.
void RememberFolder(QString& lastFolder, const QString& chosen)
{
    lastFolder = chosen.left(chosen.lastIndexOf('/') + 1);
    platform::RegWriteString(kEditorRegistryKey, "LastFolder", QFile::encodeName(lastFolder).constData());
}

// Export and import read and write the edited world, also while play is in another loaded world: for the
// command the edited world is the game's current one, and play stands still.
class CEditedWorldCurrent
{
public:
    explicit CEditedWorldCurrent(CMainFrame& frame)
        : m_frame(frame), m_pPlayWorld(frame.m_pGame->m_pCurrentWorld), m_bWasPaused(frame.m_bTestPaused),
          m_bSwapped(m_pPlayWorld != frame.m_pWorld)
    {
        if (!m_bSwapped)
            return;
        frame.m_bTestPaused = true;
        frame.m_pGame->m_pCurrentWorld = frame.m_pWorld;
    }
    ~CEditedWorldCurrent()
    {
        if (!m_bSwapped)
            return;
        m_frame.m_pGame->m_pCurrentWorld = m_pPlayWorld;
        m_frame.m_bTestPaused = m_bWasPaused;
    }
    CEditedWorldCurrent(const CEditedWorldCurrent&) = delete;
    CEditedWorldCurrent& operator=(const CEditedWorldCurrent&) = delete;

private:
    CMainFrame& m_frame;
    CWorld* m_pPlayWorld;
    bool m_bWasPaused;
    bool m_bSwapped;
};

// The File menu's import, run on the main window.
class CImportCommand
{
public:
    virtual ~CImportCommand() = default;
    void Run() { g_pMainFrame->ImportWorld(); }
};

} // namespace

bool CMainFrame::ExportWorld(CExportPackage* pPackage, const QString& path)
{
    if (!m_pWorld || !pPackage)
        return false;
    TakeDesignEdits();
    QString chosen = path;
    if (chosen.isEmpty())
    {
        QFileDialog dialog(this, QString(), m_strLastFolder, kExportFileFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix("pdb");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles().first();
    }
    RememberFolder(m_strLastFolder, chosen);

    CPdbWriter writer;
    writer.Init(m_pGame.get());
    writer.SetHeader("Export", kExportType, kExportCreator, false, false);
    // Nothing is written for a failed export, and a failed write is no success either.
    if (!m_pWorld->Export(&writer, pPackage) || !writer.Write(QFile::encodeName(chosen).constData()))
    {
        SayStop(writer.DescribeFailure("Export failed.").c_str());
        return false;
    }
    platform::MessageBox("Successfully exported.", "Velmoran Editor", platform::MessageKind::Information);
    RefreshPalettes();
    return true;
}

bool CMainFrame::ImportWorld(const QString& path)
{
    if (!m_pWorld)
        return false;
    QString chosen = path;
    if (chosen.isEmpty())
    {
        chosen = QFileDialog::getOpenFileName(this, QString(), m_strLastFolder, kExportFileFilter);
        if (chosen.isEmpty())
            return false;
    }
    RememberFolder(m_strLastFolder, chosen);

    bool bImported = false;
    CGameString report(10);
    // The open map may be replaced by an imported one; the editor finds it again by its id. A map of another
    // world, where play stands, stays as it is.
    const bool bEditedMap = EditedMap(*this) != nullptr;
    const std::string activeId = m_pMap && m_pMap->GetId().GetName() ? m_pMap->GetId().GetName() : "";
    {
        CPdbFile db;
        db.Init(m_pGame.get());
        if (!db.Open(QFile::encodeName(chosen).constData(), kExportCreator) || !db.IsType(kExportType))
        {
            SayStop("Not an export file.");
            return false;
        }
        // The import may replace a map that a screen over play shows.
        m_pGame->ReturnToPlay();
        const CEditedWorldCurrent edited(*this);
        bImported = m_pWorld->Import(&db, report,
                                     [this](const char* pKindName, const char* pId)
                                     { return COverwriteDlg(this, pKindName, pId).exec(); }) != 0;
    }
    CMapArea* pActive = !bEditedMap        ? m_pMap
                        : activeId.empty() ? nullptr
                                           : m_pWorld->FindMap(activeId.c_str());
    if (pActive != m_pMap)
    {
        // The old map is gone: nothing may point into it.
        m_pMap = nullptr;
        m_pActiveBaseCell = nullptr;
        m_pActiveHighCell = nullptr;
    }
    RefreshPalettes();
    SetActiveMap(pActive, true);
    // The creatures of a replaced map stand where it places them, the party's cell among them.
    MovePartyOffCreatures();
    // Snapshots may hold cells of a replaced map.
    ClearUndo();
    SetModified(true);
    // The views paint while the message is up: only now is nothing left of a replaced map.
    if (bImported)
        ShowPlainMessage("Successfully imported.");
    else
        SayStop(report.GetString());
    return bImported;
}

void CMainFrame::OnFileExport()
{
    if (!m_pWorld)
        return;
    const CEditedWorldCurrent edited(*this);
    CExportDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnFileImport()
{
    if (!m_pWorld)
        return;
    CImportCommand command;
    command.Run();
    SetModified(true);
}
