/*
 * Stores, edits and resolves the pictures of spell animations. Frames are heap texts that name
 * pictures, and the animation owns them, so the editing methods duplicate what they are given and
 * free what they take out. ResolveFrames turns the names into catalogue indexes, kept in a second
 * array beside the frames. The methods that edit, copy or read frames do not update that array, so
 * ResolveFrames has to run again after frames change and before the indexes are used.
 */
#include "engine/world/SpellAnimTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ReferenceVisitor.h"

#include <cstdlib>

namespace
{
// The spell dialog previews this many first frames.
constexpr int kFirstPictureCount = 4;
} // namespace

void CSpellAnim::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CSpellAnim::Serialize: no serializer");
        return;
    }
    pSerializer->Tag(kSpellAnimTag);
    pSerializer->Object(GetId());
    pSerializer->Byte(m_nType);
    // The text has to be read, though nothing uses it, so that the frames after it are read from
    // the right place.
    if (!bWriting && nVersion >= kVersionSpellAnimOldTextFrom && nVersion <= kVersionSpellAnimOldTextTo)
    {
        char* pDropped = nullptr;
        pSerializer->CString(pDropped);
        std::free(pDropped);
    }
    // After a failure the remaining lists are skipped, but the palette default below is still
    // applied.
    if (!pSerializer->HasFailed())
        m_frames.Serialize(pSerializer, bWriting);
    if (!pSerializer->HasFailed())
        SerializeNames(pSerializer, nVersion, bWriting);
    if (GetCount() == 0)
        AddName("");
}

void CSpellAnim::CopyFrom(const CSpellAnim& other)
{
    if (&other == this)
        return;
    GetId().CopyFrom(other.GetId());
    m_frames.CopyFrom(other.m_frames);
    m_nType = other.m_nType;
}

CSpellAnim* CSpellAnim::Clone() const
{
    CSpellAnim* pCopy = new CSpellAnim;
    pCopy->CopyFrom(*this);
    return pCopy;
}

const char* CSpellAnim::GetFrame(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_frames.GetCount())
    {
        DebugHalt("CSpellAnim::GetFrame: bad index");
        return nullptr;
    }
    return m_frames.GetAt(nIndex);
}

void CSpellAnim::AddFrame(const char* pText)
{
    // The array takes the pointer over only when Add succeeds; otherwise the copy is freed here.
    char* pCopy = StrDup(pText);
    if (!m_frames.Add(pCopy))
        std::free(pCopy);
}

void CSpellAnim::RemoveFrame(const char* pText)
{
    std::free(m_frames.RemoveText(pText));
}

void CSpellAnim::SetFrame(int nIndex, const char* pText)
{
    if (nIndex < 0 || nIndex >= m_frames.GetCount())
    {
        DebugHalt("CSpellAnim::SetFrame: bad index");
        return;
    }
    // Duplicated before the old text is freed, so pText may be the very text that GetFrame
    // returned for this index.
    char* pCopy = StrDup(pText);
    std::free(m_frames.GetAt(nIndex));
    m_frames.SetAt(nIndex, pCopy);
}

const char* CSpellAnim::GetFirstPicture() const
{
    if (m_frames.GetCount() == 0)
    {
        DebugHalt("CSpellAnim::GetFirstPicture: no frames");
        return nullptr;
    }
    return m_frames.GetAt(0);
}

void CSpellAnim::GetFirstPictures(CStrArray& list) const
{
    if (m_frames.GetCount() == 0)
    {
        DebugHalt("CSpellAnim::GetFirstPictures: no frames");
        return;
    }
    // Six frames give copies of frames 0 to 3, two frames give both. A failed Add ends the loop
    // and keeps the copies already appended.
    for (int i = 0; i < m_frames.GetCount() && i < kFirstPictureCount; ++i)
    {
        char* pCopy = StrDup(m_frames.GetAt(i));
        if (!list.Add(pCopy))
        {
            std::free(pCopy);
            return;
        }
    }
}

void CSpellAnimTable::ResolveFrames(const CPictureCatalog* pCatalog)
{
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        CSpellAnim* pAnim = m_list.GetAt(i);
        pAnim->m_frameIndexes.Reset();
        for (int j = 0; j < pAnim->m_frames.GetCount(); ++j)
        {
            const uint16_t nIndex = pCatalog ? pCatalog->FindPictureIndex(pAnim->m_frames.GetAt(j)) : 0;
            if (nIndex == 0)
                DebugHalt("CSpellAnimTable::ResolveFrames: missing picture");
            // Added even when 0, so that entry j of the indexes belongs to frame j.
            pAnim->m_frameIndexes.Add(nIndex);
        }
    }
}

int CSpellAnimTable::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    return LoadPictureTableRecord(m_list, kSpellAnimTableTag, pDb, nRecord, pSerializer, nVersion);
}

void CSpellAnim::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (pPackage)
        VisitIdList(pPackage, kRefPicture, m_frames);
}
