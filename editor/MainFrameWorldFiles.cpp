/*
 * Creates, opens, saves and closes the edited world, and edits the properties of the world and of
 * its active map. New and Load first close the current world through ConfirmClose, then load the
 * base worlds in a fixed order and the edited world last, and finally refresh lists, palettes and
 * view. A failure after loading has begun goes through ForgetFailedWorld, so no half-loaded world
 * stays open. m_strWorldPath is the file that Save writes to, while m_strLastFolder is where the
 * file dialogs open and base worlds are looked for first.
 */
#include "editor/MainFrame.h"

#include "editor/EditedMap.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/MapPropertiesDlg.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "editor/dialogs/WorldPropertiesDlg.h"
#include "engine/base/FileSystem.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileDialog>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// SaveWorld writes this pair into the file header, and a file counts as a world only if both
// match. Changing one of them shuts out the files saved before.
constexpr const char* kWorldCreator = "VrLm";
constexpr const char* kWorldType = "VrLW";
constexpr const char* kWorldFileFilter = "Velmoran world (*.pdb)";

// The base worlds in loading order, with the message shown when one cannot be loaded.
struct BaseWorld
{
    const char* pId;
    const char* pMessage;
};
// The order matters beyond loading: LoadWorld stops at the entry whose id is that of the chosen
// file. Opening "bres" loads "bmus" and "bsnd" before it, opening "base" loads the other three,
// and a world with another id gets all four.
constexpr BaseWorld kBaseWorlds[] = {
    {"bmus", "The base music resource world (VelmoranMusic) cannot be loaded."},
    {"bsnd", "The base sound resource world (VelmoranSound) cannot be loaded."},
    {"bres", "The base resource world (VelmoranRes) cannot be loaded."},
    {"base", "The base world (VelmoranBase) cannot be loaded."},
};

void Say(const char* pText, platform::MessageKind kind)
{
    platform::MessageBox(pText, "Velmoran Editor", kind);
}

// A path as the engine's file access takes it.
QByteArray EnginePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The folder part of a path, with its trailing separator; empty when it has none.
QString FolderOf(const QString& path)
{
    // Both kinds of separator count. For "maps/a.pdb" the last one is at 4, so the first 5
    // characters, "maps/", are the folder. Without a separator the index is -1 and the result is
    // empty.
    const int nSlash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.left(nSlash + 1);
}

} // namespace

// Design edits are taken over only when something has changed. CloseWorld passes false after the
// maps are gone, when there is nothing left to take them from.
void CMainFrame::SetModified(bool bModified)
{
    if (bModified)
        TakeDesignEdits();
    m_bModified = bModified;
    UpdateTitle();
}

// True means that no world is open any more and the caller may go on; false means that the world
// stays. A save that fails or is cancelled counts as false, so changes are lost only after an
// explicit No.
bool CMainFrame::ConfirmClose(bool bAskIfUnchanged)
{
    if (!m_pWorld)
        return true;
    if (!m_bModified)
    {
        if (bAskIfUnchanged &&
            platform::MessageBox("This will close the current world. Are you sure?", "Velmoran Editor",
                                 platform::MessageKind::Question) != platform::MessageButton::Yes)
            return false;
        CloseWorld();
        return true;
    }
    switch (platform::MessageBox("The current world has been changed. Do you want to save?",
                                 "Velmoran Editor", platform::MessageKind::YesNoCancel))
    {
    case platform::MessageButton::Yes:
        if (!SaveWorld())
            return false;
        CloseWorld();
        return true;
    case platform::MessageButton::No:
        CloseWorld();
        return true;
    default:
        return false;
    }
}

// The pending design edits go first, since they belong to maps that the reset removes. The
// pointers are cleared before the refreshing calls, which read them and so find no world. The
// world's path is left alone; ForgetFailedWorld clears it where needed.
void CMainFrame::CloseWorld()
{
    m_designEdits.clear();
    m_pGame->Reset();
    // The main game screen's window must let go of the maps that are gone.
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->LoadWindow();
    m_pWorld = nullptr;
    m_pMap = nullptr;
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    ClearUndo();
    FreeCopyBuffer();
    SetModified(false);
    m_mapView.update();
    // Nothing of the closed world stays on show or in reach, also behind a message or dialog that follows
    // and after a command that then stops: no map in the list, no type of it in the palettes, no cell in
    // the panel, no map counts, no last frame of its view, and no command that needs a world.
    UpdateMapInfo();
    if (CSurface* pSurface = m_pGame->m_pSurface)
    {
        pSurface->Clear(0);
        pSurface->Present();
    }
    RefreshAfterWorldChange();
}

void CMainFrame::OnFileClose()
{
    ConfirmClose(true);
}

// Brings the whole editor in line with m_pWorld and m_pMap, so callers set both before the call.
// The remembered palette choices are dropped because they may point to types of the previous
// world. The active position goes back to the whole block at 0, 0 on level 1, with no cell
// selected yet.
void CMainFrame::RefreshAfterWorldChange()
{
    m_nKeepFamily = -1;
    m_nKeepDensity = -1;
    m_pKeepType = nullptr;
    m_pKeepPalette = nullptr;
    m_pKeepMask = nullptr;
    m_pKeepMonsterType = nullptr;
    m_bFilling = true;

    m_nActiveX = 0;
    m_nActiveY = 0;
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    m_nActiveWallSide = -1;
    m_nActiveLevel = 1;

    FillMapCombo();
    UpdateLevelButtons();
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->Reset();
    UpdateDayTime();
    RefreshPalettes();
    SetActiveMap(m_pMap, false);
    FillObjectFamilies(false);
    UpdatePositionInfo();
    UpdateTypePreview();
    m_mapView.activateWindow();
    m_mapView.setFocus();
    m_pGame->GetPlayer()->ResetPlayer();
    update();
}

// By this time m_pWorld may point to a base world that did load, so everything is closed and both
// paths are emptied.
void CMainFrame::ForgetFailedWorld()
{
    CloseWorld();
    m_strWorldPath.clear();
    m_strLoadPath.clear();
}

// The properties are asked for before anything is loaded, and are kept in the m_strNewWorld
// members and their like because no world object exists yet. Cancelling there costs no loading,
// but the previous world is already closed.
bool CMainFrame::NewWorld()
{
    if (m_pWorld && !ConfirmClose(true))
        return false;
    if (!EditWorldProperties(true))
        return false;
    for (const BaseWorld& base : kBaseWorlds)
    {
        if (!LoadBaseWorld(base.pId))
        {
            Say(base.pMessage, platform::MessageKind::Stop);
            ForgetFailedWorld();
            return false;
        }
    }
    CWorld* pWorld = m_pGame->CreateWorld();
    if (!pWorld)
    {
        ForgetFailedWorld();
        return false;
    }
    // LoadBaseWorld has left m_pWorld and the game's current world at the last base world; both
    // are now set to the new one.
    m_pWorld = pWorld;
    pWorld->m_Name.Assign(m_strNewWorldName);
    pWorld->SetId(m_strNewWorldId.GetString());
    pWorld->m_FileName.Assign(m_strNewWorldFile);
    pWorld->m_nConnectedCity = static_cast<uint8_t>(m_nNewWorldConnect);
    pWorld->m_nDemo = m_bNewWorldDemo ? 1 : 0;
    m_pGame->SetCurrentWorld(pWorld);

    NewMap();
    UpdateTitle();
    update();
    RefreshAfterWorldChange();
    m_strWorldPath = QString::fromLatin1(m_strNewWorldFile.GetString());
    m_pMap = GetSelectedComboMap();
    SetActiveMap(m_pMap, false);
    SetModified(true);
    return true;
}

void CMainFrame::OnFileNew()
{
    if (!NewWorld())
        SetActiveMap(nullptr, true);
}

// With an empty path the user picks the file, and only then is success reported. The old world is
// closed before that choice, so a cancelled dialog leaves the editor without a world. After the
// choice, each failure shows a message and ends in ForgetFailedWorld.
bool CMainFrame::LoadWorld(const QString& path)
{
    if (!ConfirmClose(false))
        return false;
    const bool bAsk = path.isEmpty();
    QString chosen = path;
    if (bAsk)
    {
        chosen = QFileDialog::getOpenFileName(this, QString(), m_strLastFolder, kWorldFileFilter);
        if (chosen.isEmpty())
            return false;
    }
    m_strLoadPath = chosen;
    m_strLastFolder = FolderOf(chosen);
    platform::RegWriteString(kEditorRegistryKey, "LastFolder", EnginePath(m_strLastFolder).constData());

    CGameString worldId(10);
    // Only the header is read at this point. It shows whether the file is a world at all, and its
    // id decides which base worlds have to be loaded before it.
    if (!OpenWorldFile(chosen, worldId))
    {
        Say("Not exists or not a world file.", platform::MessageKind::Stop);
        ForgetFailedWorld();
        return false;
    }
    for (const BaseWorld& base : kBaseWorlds)
    {
        // The chosen file is itself a base world: the ones before it are loaded by now, and it is
        // loaded below as the edited world.
        if (worldId.Equals(base.pId))
            break;
        if (!LoadBaseWorld(base.pId))
        {
            Say(base.pMessage, platform::MessageKind::Stop);
            ForgetFailedWorld();
            return false;
        }
    }

    CPdbFile db;
    db.Init(m_pGame.get());
    if (!db.Open(EnginePath(chosen).constData()) || !db.IsCreator(kWorldCreator) || !db.IsType(kWorldType))
    {
        Say("Not a world file.", platform::MessageKind::Stop);
        ForgetFailedWorld();
        return false;
    }
    CWorld* pWorld = m_pGame->CreateWorld();
    m_pWorld = pWorld;
    m_pGame->SetCurrentWorld(pWorld);
    if (!pWorld || !pWorld->Load(&db))
    {
        db.Close();
        Say("Invalid world file.", platform::MessageKind::Stop);
        ForgetFailedWorld();
        return false;
    }

    // The refresh runs without a map and fills the map list; only then can GetSelectedComboMap
    // give the map to make active.
    m_pMap = nullptr;
    RefreshAfterWorldChange();
    m_strWorldPath = m_strLoadPath;
    m_pMap = GetSelectedComboMap();
    SetActiveMap(m_pMap, false);
    db.Close();
    SetModified(false);
    m_history.Add(pWorld->m_Name.GetString(), pWorld->m_Id.GetString(),
                  EnginePath(m_strWorldPath).constData());
    if (bAsk)
        Say("Successfully loaded.", platform::MessageKind::Information);
    return true;
}

void CMainFrame::OnFileLoad()
{
    if (m_history.GetCount() == 0)
    {
        LoadWorld();
        return;
    }
    CWorldHistoryDlg dialog(this, &m_history);
    // Confirming the dialog and its load button do the same. Leaving it any other way loads
    // nothing and keeps the current world.
    switch (dialog.exec())
    {
    case kIdLoadSelected:
    case QDialog::Accepted:
        LoadWorld(dialog.m_strSelectedPath);
        break;
    case kIdLoadOther:
        LoadWorld();
        break;
    default:
        SetActiveMap(nullptr, true);
        break;
    }
}

// Reads the header into a temporary world, so the game's current world does not change. worldId is
// set only when the result is true.
bool CMainFrame::OpenWorldFile(const QString& path, CGameString& worldId)
{
    CPdbFile db;
    db.Init(m_pGame.get());
    bool bWorld = false;
    if (db.Open(EnginePath(path).constData()) && db.IsCreator(kWorldCreator) && db.IsType(kWorldType))
    {
        CWorld header;
        header.SetGame(m_pGame.get());
        if (header.LoadHeader(&db))
        {
            worldId.Assign(header.m_Id.GetString());
            bWorld = true;
        }
    }
    db.Close();
    return bWorld;
}

bool CMainFrame::IsWorldWithId(const QString& folder, const QString& fileName, const char* pWorldId)
{
    CGameString worldId(10);
    return OpenWorldFile(folder + fileName, worldId) && worldId.Equals(pWorldId);
}

// Goes by the id inside each file and not by its name, so a renamed base world is still found. The
// first match wins. The folder must end with its separator, as the pattern and file names are
// simply appended; an empty folder gives relative paths.
QString CMainFrame::FindWorldWithId(const QString& folder, const char* pWorldId)
{
    CFileSystem* pFiles = m_pGame->m_pFileSystem;
    if (!pFiles)
        return QString();
    const QByteArray pattern = EnginePath(folder + "*.pdb");
    CGameString name(10);
    QString found;
    for (int bMore = pFiles->FindFirst(pattern.constData(), name); bMore; bMore = pFiles->FindNext(name))
    {
        const QString fileName = QFile::decodeName(name.GetString());
        if (IsWorldWithId(folder, fileName, pWorldId))
        {
            found = folder + fileName;
            break;
        }
    }
    // Reached after a match as well as at the end of the list, so the search is closed either way.
    pFiles->FindClose();
    return found;
}

bool CMainFrame::LoadBaseWorld(const char* pWorldId)
{
    // The last folder may hold the designer's worlds alone; the base worlds then come from the program's
    // folder, where the starter kit puts them.
    QString found = FindWorldWithId(m_strLastFolder, pWorldId);
    if (found.isEmpty() && !m_strLastFolder.isEmpty())
        found = FindWorldWithId(QString(), pWorldId);
    if (found.isEmpty())
        return false;

    CPdbFile db;
    db.Init(m_pGame.get());
    CWorld* pWorld = db.Open(EnginePath(found).constData()) ? m_pGame->CreateWorld() : nullptr;
    if (pWorld)
    {
        m_pWorld = pWorld;
        m_pGame->SetCurrentWorld(pWorld);
        if (pWorld->Load(&db))
            return true;
    }
    Say("Invalid world file.", platform::MessageKind::Stop);
    db.Close();
    return false;
}

// No open world counts as success. Without a path SaveWorldAs takes over and, once a file is
// chosen, calls back here with the path set, so the two do not call each other endlessly.
bool CMainFrame::SaveWorld()
{
    if (!m_pWorld)
        return true;
    if (m_strWorldPath.isEmpty())
        return SaveWorldAs();
    TakeDesignEdits();

    CPdbWriter writer;
    writer.Init(m_pGame.get());
    writer.SetHeader(m_pWorld->m_FileName.GetString(), kWorldType, kWorldCreator, false, false);
    // Test play stands still while the world is written and the result is shown; a pause that was
    // already on stays on afterwards.
    const bool bWasPaused = m_bTestPaused;
    m_bTestPaused = true;
    // The writer reports a file that could not be written, and then the old file stays as it was.
    const bool bSaved = m_pWorld->Save(&writer) && writer.Write(EnginePath(m_strWorldPath).constData());
    if (bSaved)
    {
        SetModified(false);
        Say("World saved.", platform::MessageKind::Information);
        m_history.Add(m_pWorld->m_Name.GetString(), m_pWorld->m_Id.GetString(),
                      EnginePath(m_strWorldPath).constData());
    }
    else
        Say(writer.DescribeFailure("Save failed.").c_str(), platform::MessageKind::Stop);
    RefreshPalettes();
    m_bTestPaused = bWasPaused;
    return bSaved;
}

bool CMainFrame::SaveWorldAs()
{
    if (!m_pWorld)
        return true;
    QFileDialog dialog(this, QString(), m_strLastFolder, kWorldFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("pdb");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    // A save that fails names neither the file nor its folder: the world keeps its file and New and
    // Load keep finding the base worlds where they were.
    const QString previousPath = m_strWorldPath;
    m_strWorldPath = chosen;
    if (!SaveWorld())
    {
        m_strWorldPath = previousPath;
        UpdateTitle();
        return false;
    }
    m_strLastFolder = FolderOf(chosen);
    platform::RegWriteString(kEditorRegistryKey, "LastFolder", EnginePath(m_strLastFolder).constData());
    return true;
}

void CMainFrame::OnFileSave()
{
    SaveWorld();
}

void CMainFrame::OnFileSaveAs()
{
    SaveWorldAs();
}

// Returns false on cancel and then changes nothing. For a new world the values go into members
// that NewWorld reads later; for an open one they go straight into the world.
bool CMainFrame::EditWorldProperties(bool bIsNew)
{
    const CWorldChangeWatch watch(*this);
    CWorldPropertiesDlg dialog(this, bIsNew, m_pGame.get(), bIsNew ? nullptr : m_pWorld);
    if (bIsNew || !m_pWorld)
    {
        dialog.m_strFileName = "Velmoran";
        dialog.m_nConnect = 1;
    }
    else
    {
        dialog.m_strName = QString::fromLatin1(m_pWorld->m_Name.GetString());
        dialog.m_strId = QString::fromLatin1(m_pWorld->m_Id.GetString());
        dialog.m_strFileName = QString::fromLatin1(m_pWorld->m_FileName.GetString());
        dialog.m_nConnect = m_pWorld->m_nConnectedCity;
        dialog.m_bDemo = m_pWorld->m_nDemo != 0;
        for (const char* pBaseId : kBaseWorldIds)
            dialog.m_bBaseWorld = dialog.m_bBaseWorld || m_pWorld->m_Id.Equals(pBaseId);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QByteArray name = dialog.m_strName.toLatin1();
    const QByteArray id = dialog.m_strId.toLatin1();
    const QByteArray fileName = dialog.m_strFileName.toLatin1();
    if (bIsNew || !m_pWorld)
    {
        m_strNewWorldName.Assign(name.constData());
        m_strNewWorldId.Assign(id.constData());
        m_strNewWorldFile.Assign(fileName.constData());
        m_nNewWorldConnect = dialog.m_nConnect;
        m_bNewWorldDemo = dialog.m_bDemo;
    }
    else
    {
        m_pWorld->m_Name.Assign(name.constData());
        m_pWorld->SetId(id.constData());
        m_pWorld->m_FileName.Assign(fileName.constData());
        m_pWorld->m_nConnectedCity = static_cast<uint8_t>(dialog.m_nConnect);
        m_pWorld->m_nDemo = dialog.m_bDemo ? 1 : 0;
    }
    SetModified(true);
    return true;
}

void CMainFrame::OnFileProperties()
{
    if (m_pWorld && EditWorldProperties(false))
        SetModified(true);
}

bool CMainFrame::EditMapProperties()
{
    if (!m_pWorld || !m_pMap)
        return false;
    const CWorldChangeWatch watch(*this);
    CMapPropertiesDlg dialog(this, m_pWorld, m_pMap);
    dialog.m_strId = QString::fromLatin1(m_pMap->m_Id.GetName());
    dialog.m_strName = QString::fromLatin1(m_pMap->m_pTitle ? m_pMap->m_pTitle : "");
    dialog.m_nFlags = m_pMap->m_nFlags;
    dialog.m_nFogColor = m_pMap->m_nConfigFogColor;
    dialog.m_nViewDistance = m_pMap->m_nConfigViewDistance;
    dialog.m_nRainColor = m_pMap->m_nRainColor;
    dialog.m_nRainColorNight = m_pMap->m_nRainColorNight;
    dialog.m_nFixedCloud = m_pMap->m_nFixedCloud;
    if (dialog.exec() != QDialog::Accepted)
        return false;

    m_pMap->m_Id.SetName(dialog.m_strId.toLatin1().constData());
    const QByteArray title = dialog.m_strName.toLatin1();
    // The map owns its title as a malloc block, so the old one is freed and the new one allocated
    // the same way. The extra byte takes the closing zero: "Cave" needs 5 bytes, and an empty
    // title still gets 1.
    std::free(m_pMap->m_pTitle);
    m_pMap->m_pTitle = static_cast<char*>(std::malloc(title.size() + 1));
    std::memcpy(m_pMap->m_pTitle, title.constData(), title.size() + 1);
    m_pMap->m_nFlags = static_cast<uint16_t>(dialog.m_nFlags);
    // Asked after the new flags are stored. A surface map takes only the rain and cloud values
    // from the dialog, any other map only fog and view distance; the other group keeps its old
    // values.
    if (m_pMap->IsSurface())
    {
        m_pMap->m_nRainColor = dialog.m_nRainColor;
        m_pMap->m_nRainColorNight = dialog.m_nRainColorNight;
        m_pMap->m_nFixedCloud = dialog.m_nFixedCloud;
    }
    else
    {
        m_pMap->m_nConfigFogColor = dialog.m_nFogColor;
        m_pMap->m_nConfigViewDistance = static_cast<uint8_t>(dialog.m_nViewDistance);
        // The configured values are also copied to the ones in use, so that the change does not
        // wait for the map to be loaded again.
        m_pMap->m_nFogColor = m_pMap->m_nConfigFogColor;
        m_pMap->m_nViewDistance = m_pMap->m_nConfigViewDistance;
    }
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pScreen->UpdateWeather(1);
        pScreen->UpdateSky(1);
    }
    FillMapCombo();
    SetModified(true);
    return true;
}

void CMainFrame::OnMapProperties()
{
    if (EditedMap(*this) && EditMapProperties())
        SetModified(true);
}
