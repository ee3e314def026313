#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CSerializer;

constexpr uint8_t kInteriorPictureTableTag = 59;
constexpr uint8_t kInteriorPictureTag = 58;
// From this format version on an interior picture stores its music.
constexpr int kVersionInteriorMusic = 112;
// How long a new frame is shown, in hundredths of a second.
constexpr uint16_t kDefaultFrameDelay = 50;

// One frame of an interior picture: a picture of the catalogue drawn at a position for a time.
class CInteriorPicturePart
{
public:
    CInteriorPicturePart() = default;
    ~CInteriorPicturePart();
    CInteriorPicturePart(const CInteriorPicturePart&) = delete;
    CInteriorPicturePart& operator=(const CInteriorPicturePart&) = delete;

    const char* GetPicture() const { return m_pPicture; }
    void SetPicture(const char* pText);

    // Picture, x, y and delay; no marker of its own.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CInteriorPicturePart& other);
    CInteriorPicturePart* Clone() const;
    // The picture.
    void VisitDependencies(CReferenceVisitor* pPackage);

    uint16_t m_nX = 0; // pixels over the base picture
    uint16_t m_nY = 0;
    uint16_t m_nDelay = kDefaultFrameDelay; // hundredths of a second

private:
    char* m_pPicture = nullptr; // malloc name in the picture catalogue; null when none
};

// The animated scene shown for an NPC's services: the base picture (frame 0), frames drawn over it, and
// the music that plays with it.
class CInteriorPicture
{
public:
    CInteriorPicture() = default;
    ~CInteriorPicture();
    CInteriorPicture(const CInteriorPicture&) = delete;
    CInteriorPicture& operator=(const CInteriorPicture&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetMusic() const { return m_pMusic; }
    void SetMusic(const char* pText);

    int GetPartCount() const { return m_frames.GetCount(); }
    // Null (a consistency failure) outside the frames.
    CInteriorPicturePart* GetPart(int nIndex) const;
    // The record takes the frame over; null is a consistency failure.
    void AddPart(CInteriorPicturePart* pPart);
    // Takes the frame out, drops its picture from the game's catalogue unless another frame of this
    // record or of the game's interior pictures still names it, and deletes the frame.
    void RemovePart(CGame* pGame, CInteriorPicturePart* pPart);
    void RemoveAllParts(CGame* pGame);
    // Lock and unlock the frames' pictures in the catalogue while the interior is shown.
    void AcquirePictures(CGame* pGame);
    void ReleasePictures(CGame* pGame);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CInteriorPicture& other);
    CInteriorPicture* Clone() const;
    // The frames' pictures and the music.
    void VisitDependencies(CReferenceVisitor* pPackage);

    // Some frame names the picture.
    bool UsesPicture(const char* pPicture) const;

private:
    // Drops a frame already out of the list.
    void DropPart(CGame* pGame, CInteriorPicturePart* pPart);

    CNamedRef m_Id;
    CGameArray<CInteriorPicturePart> m_frames{4}; // frame 0 the base picture
    char* m_pMusic = nullptr;                     // malloc music id; null when none
};

// The game's interior pictures of every loaded world.
class CInteriorPictureTable : public CRecordTable<CInteriorPicture, kInteriorPictureTableTag>
{
public:
    void AcquirePictures(CInteriorPicture* pPicture);
    void ReleasePictures(CInteriorPicture* pPicture);
    // Takes the record out, removes its frames with their pictures, and retires it.
    void Remove(CInteriorPicture* pPicture);
    // Some record of the table has a frame that names the picture.
    bool UsesPicture(const char* pPicture) const;
};
