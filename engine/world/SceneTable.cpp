/*
 * Holds the scenes and scene pictures of a game and moves them through the serializer. Loading
 * runs from the table record down to scenes and then their views, with the format version deciding
 * which fields are present. Text fields are malloc texts that their record frees. Removing a
 * single element retires it through the game's keeper, while Clear empties both lists without that
 * step. VisitDependencies follows the same path from scene to view to report references.
 */
#include "engine/world/SceneTable.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Serializer.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CSceneView::~CSceneView()
{
    std::free(m_pPictureId);
    std::free(m_pMessage);
    std::free(m_pScriptId);
}

// The fields must keep this order, which is the order in the record. In a version below
// kVersionSceneViewScript the script id is not touched and keeps its present value, null in a new
// view.
void CSceneView::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer->Tag(kSceneViewTag) || !pSerializer->CString(m_pPictureId) ||
        !pSerializer->CString(m_pMessage))
        return;
    if (nVersion >= kVersionSceneViewScript)
        pSerializer->CString(m_pScriptId);
}

void CSceneView::SetPictureId(const char* pText)
{
    AssignTextField(m_pPictureId, pText);
}

void CSceneView::SetMessage(const char* pText)
{
    AssignTextField(m_pMessage, pText);
}

void CSceneView::SetScriptId(const char* pText)
{
    AssignTextField(m_pScriptId, pText);
}

CScene::~CScene()
{
    std::free(m_pTitle);
    std::free(m_pMusicId);
}

void CScene::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer->Tag(kSceneTag) || !pSerializer->Object(m_Id) || !pSerializer->CString(m_pTitle))
        return;
    // The music sits between the title and the views, so the version test decides where the views
    // begin: version 112 goes straight from title to views, version 113 has the music id first.
    if (nVersion >= kVersionSceneMusic && !pSerializer->CString(m_pMusicId))
        return;
    m_views.Serialize(pSerializer, nVersion, bWriting);
}

void CScene::SetTitle(const char* pText)
{
    AssignTextField(m_pTitle, pText);
}

void CScene::SetMusicId(const char* pText)
{
    AssignTextField(m_pMusicId, pText);
}

CSceneView* CScene::GetView(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_views.GetCount())
    {
        DebugHalt("CScene::GetView: bad index");
        return nullptr;
    }
    return m_views.GetAt(nIndex);
}

void CScenePicture::Serialize(CSerializer* pSerializer, int, bool)
{
    pSerializer->Object(m_Id);
}

// Ids are not compared here, so a caller that needs a unique one gets it from MakeUniqueId
// beforehand.
int CSceneTable::AddScene(CScene* pScene)
{
    if (!pScene)
    {
        DebugHalt("CSceneTable::AddScene: null scene");
        return 0;
    }
    return m_scenes.Add(pScene);
}

int CSceneTable::AddPicture(CScenePicture* pPicture)
{
    if (!pPicture)
    {
        DebugHalt("CSceneTable::AddPicture: null picture");
        return 0;
    }
    return m_pictures.Add(pPicture);
}

// The scene's memory outlives its place in the list when the table has an owner; without one,
// RetireThing deletes it at once.
void CSceneTable::RemoveScene(CScene* pScene)
{
    RetireElement(m_pGame, m_scenes, pScene, "CSceneTable::RemoveScene: null scene");
}

void CSceneTable::RemovePicture(CScenePicture* pPicture)
{
    RetireElement(m_pGame, m_pictures, pPicture, "CSceneTable::RemovePicture: null picture");
}

void CSceneTable::RemovePictureById(const char* pId)
{
    CScenePicture* pPicture = m_pictures.FindByName(pId);
    if (pPicture)
        RemovePicture(pPicture);
}

// Counts views, not scenes: a scene that shows the picture in two of its views adds 2.
int CSceneTable::CountPictureUses(const char* pPictureId) const
{
    int nUses = 0;
    for (int i = 0; i < m_scenes.GetCount(); ++i)
    {
        const CGameArray<CSceneView>& views = m_scenes.GetAt(i)->GetViews();
        for (int j = 0; j < views.GetCount(); ++j)
        {
            if (StrCmp(views.GetAt(j)->GetPictureId(), pPictureId) == 0)
                ++nUses;
        }
    }
    return nUses;
}

// Does not go through RetireElement, so no pointer to a scene or picture of this table may be used
// afterwards.
void CSceneTable::Clear()
{
    m_scenes.RemoveAll();
    m_pictures.RemoveAll();
}

int CSceneTable::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    // The counter moves on before any check, so the next table finds its own record even when this
    // one is missing or damaged.
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("CSceneTable::Load: no database");
        return 0;
    }
    CTableRecordReader record(pDb, nThis, pSerializer);
    if (!record.IsPresent() || !pSerializer->Tag(kSceneTableTag))
        return 0;
    uint16_t nCount = 0;
    // Version 101 has a picture count, the pictures, a scene count and the scenes; version 100 has
    // the scene count right after the tag.
    if (nVersion >= kVersionScenePictures)
    {
        if (!pSerializer->Short(nCount))
            return 0;
        for (int i = 0; i < nCount; ++i)
        {
            // Stop at the first bad element: the elements have no separate records, so the
            // position of the next one is unknown.
            if (!ReadRecordElement(m_pictures, pSerializer, nVersion))
                return 0;
        }
    }
    if (!pSerializer->Short(nCount))
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (!ReadRecordElement(m_scenes, pSerializer, nVersion))
            return 0;
    }
    return 1;
}

void CScene::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    // The member itself is passed, so an id rewritten by the visitor is stored in the scene
    // directly.
    if (m_pMusicId)
        pPackage->VisitId(kRefModMusic, m_pMusicId);
    m_views.VisitRefs(pPackage);
}

void CSceneView::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    if (m_pPictureId)
        pPackage->VisitId(kRefScenePicture, m_pPictureId);
    if (m_pScriptId)
        pPackage->VisitId(kExportScript, m_pScriptId);
}
