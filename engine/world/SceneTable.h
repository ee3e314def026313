#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CPdbFile;
class CPdbWriter;
class CSerializer;

constexpr uint8_t kSceneTableTag = 53;
constexpr uint8_t kSceneTag = 54;
constexpr uint8_t kSceneViewTag = 55;
// From this format version on the scene record holds the list of scene pictures.
constexpr int kVersionScenePictures = 101;
// From this format version on a view names a script.
constexpr int kVersionSceneViewScript = 102;
// From this format version on a scene names its music.
constexpr int kVersionSceneMusic = 113;

// One view of a scene: a picture with a message, and a script run for it.
class CSceneView
{
public:
    CSceneView() = default;
    ~CSceneView();
    CSceneView(const CSceneView&) = delete;
    CSceneView& operator=(const CSceneView&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The picture and the script.
    void VisitDependencies(CReferenceVisitor* pPackage);

    const char* GetPictureId() const { return m_pPictureId; }
    const char* GetMessage() const { return m_pMessage; }
    const char* GetScriptId() const { return m_pScriptId; }
    // An empty text is stored as none.
    void SetPictureId(const char* pText);
    void SetMessage(const char* pText);
    void SetScriptId(const char* pText);

private:
    char* m_pPictureId = nullptr; // malloc text; a picture of the catalogue; null when none
    char* m_pMessage = nullptr;   // malloc text; null when none
    char* m_pScriptId = nullptr;  // malloc text; null when none
};

// A picture sequence the game shows full screen: a title before the first view, then the views in order.
class CScene
{
public:
    CScene() = default;
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);

    const char* GetTitle() const { return m_pTitle; }
    // The music, then each view's picture and script.
    void VisitDependencies(CReferenceVisitor* pPackage);
    const char* GetMusicId() const { return m_pMusicId; }
    // An empty text is stored as none.
    void SetTitle(const char* pText);
    void SetMusicId(const char* pText);

    int GetViewCount() const { return m_views.GetCount(); }
    // Null (a consistency failure) outside the views.
    CSceneView* GetView(int nIndex) const;
    CGameArray<CSceneView>& GetViews() { return m_views; }
    const CGameArray<CSceneView>& GetViews() const { return m_views; }

private:
    CNamedRef m_Id;
    char* m_pTitle = nullptr;          // malloc text; null when none
    char* m_pMusicId = nullptr;        // malloc text; a mod music; null when none
    CGameArray<CSceneView> m_views{4}; // in display order
};

// A picture of the catalogue finalized for scenes, kept by its world whether or not a view shows it.
class CScenePicture
{
public:
    CScenePicture() = default;
    ~CScenePicture() = default;
    CScenePicture(const CScenePicture&) = delete;
    CScenePicture& operator=(const CScenePicture&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // The id alone, without a marker.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);

private:
    CNamedRef m_Id;
};

// The game's scenes and scene pictures of every loaded world, both lists in one table record.
class CSceneTable
{
public:
    CSceneTable() = default;
    ~CSceneTable() { Clear(); }
    CSceneTable(const CSceneTable&) = delete;
    CSceneTable& operator=(const CSceneTable&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    CGame* GetOwner() const { return m_pGame; }

    CScene* FindById(const char* pId) const { return m_scenes.FindByName(pId); }
    void MakeUniqueId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_scenes, pBase, result);
    }

    // The table owns the element from then on; the new count (0 for null or a full list, not taken).
    int AddScene(CScene* pScene);
    int AddPicture(CScenePicture* pPicture);
    // Take the element out and retire it, also when it was not in the list; null is a consistency failure.
    void RemoveScene(CScene* pScene);
    // Takes the scene out of the list; it stays the caller's.
    void TakeScene(CScene* pScene) { m_scenes.Remove(pScene); }
    void RemovePicture(CScenePicture* pPicture);
    // Removes the first scene picture of that id; nothing when none has it.
    void RemovePictureById(const char* pId);
    // The views of all scenes whose picture id is exactly the text.
    int CountPictureUses(const char* pPictureId) const;

    // Deletes the scenes and the scene pictures.
    void Clear();

    const CGameArray<CScene>& GetScenes() const { return m_scenes; }
    const CGameArray<CScenePicture>& GetPictures() const { return m_pictures; }

    // Reads the table record at the counter and advances it; loading appends. 1 when read whole; 0 for a
    // missing or damaged record, the elements read before the damage staying.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);

    // The world's scene pictures, then the world's scenes with all their views.
    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        const uint16_t nThis = nRecord++;
        if (!pWriter || !pSerializer)
        {
            DebugHalt("CSceneTable::Save: no writer");
            return 0;
        }
        pSerializer->Rewind();
        pSerializer->Tag(kSceneTableTag);
        if (!m_pictures.SaveWorld(pWorld, pSerializer, nVersion) ||
            !m_scenes.SaveWorld(pWorld, pSerializer, nVersion))
            return 0;
        pWriter->AddRecord(nThis, pSerializer);
        return 1;
    }

private:
    CGame* m_pGame = nullptr;
    CGameArray<CScenePicture> m_pictures{4};
    CGameArray<CScene> m_scenes{4};
};
