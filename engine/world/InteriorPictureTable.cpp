/*
 * Stores interior pictures as a music id and a list of frames, each naming a catalogue picture,
 * and keeps the catalogue in step with them. Acquiring and releasing lock and unlock the named
 * pictures frame by frame. Removal runs from the table through the record to DropPart, which drops
 * a picture from the catalogue once no frame names it. That test searches the lists as they stand,
 * so whatever is being removed has to leave its list first.
 */
#include "engine/world/InteriorPictureTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ReferenceVisitor.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CInteriorPicturePart::~CInteriorPicturePart()
{
    std::free(m_pPicture);
}

void CInteriorPicturePart::SetPicture(const char* pText)
{
    AssignTextField(m_pPicture, pText);
}

void CInteriorPicturePart::Serialize(CSerializer* pSerializer, int, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CInteriorPicturePart::Serialize: no serializer");
        return;
    }
    // Reading and writing share this field order, and the first field that fails ends the frame.
    if (!pSerializer->CString(m_pPicture) || !pSerializer->Short(m_nX) || !pSerializer->Short(m_nY))
        return;
    pSerializer->Short(m_nDelay);
}

void CInteriorPicturePart::CopyFrom(const CInteriorPicturePart& other)
{
    SetPicture(other.m_pPicture);
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nDelay = other.m_nDelay;
}

CInteriorPicturePart* CInteriorPicturePart::Clone() const
{
    CInteriorPicturePart* pCopy = new CInteriorPicturePart;
    pCopy->CopyFrom(*this);
    return pCopy;
}

CInteriorPicture::~CInteriorPicture()
{
    std::free(m_pMusic);
}

void CInteriorPicture::SetMusic(const char* pText)
{
    AssignTextField(m_pMusic, pText);
}

CInteriorPicturePart* CInteriorPicture::GetPart(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_frames.GetCount())
    {
        DebugHalt("CInteriorPicture::GetPart: bad index");
        return nullptr;
    }
    return m_frames.GetAt(nIndex);
}

void CInteriorPicture::AddPart(CInteriorPicturePart* pPart)
{
    if (!pPart)
    {
        DebugHalt("CInteriorPicture::AddPart: null frame");
        return;
    }
    // The record owns the frame from the call on, so one that the list does not take is deleted
    // here and the caller must not use it afterwards.
    if (!m_frames.Add(pPart))
        delete pPart;
}

// The frame leaves the list before DropPart looks for other users, or it would count as a user of
// its own picture. If two frames name one picture and no other record does, removing the first
// keeps it in the catalogue and removing the second drops it.
void CInteriorPicture::RemovePart(CGame* pGame, CInteriorPicturePart* pPart)
{
    if (!pPart)
    {
        DebugHalt("CInteriorPicture::RemovePart: null frame");
        return;
    }
    m_frames.Remove(pPart);
    DropPart(pGame, pPart);
}

void CInteriorPicture::RemoveAllParts(CGame* pGame)
{
    while (m_frames.GetCount() > 0)
        DropPart(pGame, m_frames.RemoveAt(0));
}

void CInteriorPicture::DropPart(CGame* pGame, CInteriorPicturePart* pPart)
{
    const char* pPicture = pPart ? pPart->GetPicture() : nullptr;
    // Copies of a record share its picture names: a picture stays while another frame shows it.
    if (pGame && pPicture && !UsesPicture(pPicture) && !pGame->m_interiorPictures.UsesPicture(pPicture))
        pGame->m_PictureCatalog.RemovePicture(pPicture);
    // Deleted last, because pPicture points at text that the frame owns. Without a game the
    // catalogue is left alone and only the frame goes.
    delete pPart;
}

bool CInteriorPicture::UsesPicture(const char* pPicture) const
{
    for (int i = 0; i < m_frames.GetCount(); ++i)
    {
        const CInteriorPicturePart* pPart = m_frames.GetAt(i);
        if (pPart && StrCmp(pPart->GetPicture(), pPicture) == 0)
            return true;
    }
    return false;
}

void CInteriorPicture::AcquirePictures(CGame* pGame)
{
    if (!pGame)
        return;
    for (int i = 0; i < m_frames.GetCount(); ++i)
        pGame->m_PictureCatalog.FindAndLockPicture(m_frames.GetAt(i)->GetPicture());
}

// Looks the pictures up again by name and unlocks once per frame, as AcquirePictures locks once
// per frame. The frames and their names must stay the same between the two calls for the locks to
// balance.
void CInteriorPicture::ReleasePictures(CGame* pGame)
{
    if (!pGame)
        return;
    for (int i = 0; i < m_frames.GetCount(); ++i)
        pGame->m_PictureCatalog.UnlockPicture(
            pGame->m_PictureCatalog.FindPicture(m_frames.GetAt(i)->GetPicture()));
}

void CInteriorPicture::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CInteriorPicture::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kInteriorPictureTag) || !pSerializer->Object(m_Id))
        return;
    // Writing always includes the music. Data of version 111 goes straight from the id to the
    // frames, leaving m_pMusic as it was, while version 112 has the music in between.
    if ((bWriting || nVersion >= kVersionInteriorMusic) && !pSerializer->CString(m_pMusic))
        return;
    m_frames.Serialize(pSerializer, nVersion, bWriting);
}

void CInteriorPicture::CopyFrom(const CInteriorPicture& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    m_frames.CopyFrom(other.m_frames);
    SetMusic(other.m_pMusic);
}

CInteriorPicture* CInteriorPicture::Clone() const
{
    CInteriorPicture* pCopy = new CInteriorPicture;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CInteriorPictureTable::AcquirePictures(CInteriorPicture* pPicture)
{
    if (pPicture)
        pPicture->AcquirePictures(m_pGame);
}

void CInteriorPictureTable::ReleasePictures(CInteriorPicture* pPicture)
{
    if (pPicture)
        pPicture->ReleasePictures(m_pGame);
}

// The record leaves the table first, so the table's UsesPicture no longer counts its frames and
// pictures that only it names can be dropped. The record itself goes to RetireThing and is not
// deleted here.
void CInteriorPictureTable::Remove(CInteriorPicture* pPicture)
{
    if (!pPicture)
    {
        DebugHalt("CInteriorPictureTable::Remove: null record");
        return;
    }
    m_list.Remove(pPicture);
    pPicture->RemoveAllParts(m_pGame);
    RetireThing(m_pGame, pPicture);
}

bool CInteriorPictureTable::UsesPicture(const char* pPicture) const
{
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        const CInteriorPicture* pRecord = m_list.GetAt(i);
        if (pRecord && pRecord->UsesPicture(pPicture))
            return true;
    }
    return false;
}

// The visitor gets the name pointers by reference, so it can replace an id in place as well as
// note it. Absent music is not reported.
void CInteriorPicture::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    m_frames.VisitRefs(pPackage);
    if (m_pMusic)
        pPackage->VisitId(kRefModMusic, m_pMusic);
}

void CInteriorPicturePart::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (pPackage && m_pPicture)
        pPackage->VisitId(kRefPicture, m_pPicture);
}
