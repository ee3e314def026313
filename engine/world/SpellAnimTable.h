#pragma once
#include "engine/base/NamedRef.h"
#include "engine/base/ValueArray.h"
#include "engine/world/PictureList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CPictureCatalog;
class CSerializer;

constexpr uint8_t kSpellAnimTableTag = 48;
constexpr uint8_t kSpellAnimTag = 49;
// Databases of these versions store a text between the type and the frames, which is dropped.
constexpr int kVersionSpellAnimOldTextFrom = 26;
constexpr int kVersionSpellAnimOldTextTo = 108;

// How a spell animation is shown.
constexpr uint8_t kSpellAnimMove = 1;
constexpr uint8_t kSpellAnimMoveAndTarget = 2;
constexpr uint8_t kSpellAnimTarget = 3;
constexpr uint8_t kSpellAnimSelf = 4;

// The pictures that the view shows for a spell in flight or at its target, in colour variants through
// the palettes of its picture list.
class CSpellAnim : public CPictureList
{
public:
    CSpellAnim() = default;
    ~CSpellAnim() override = default;

    // After reading or writing, an empty palette list gets its entry 0.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Id, frames and type; the palette list stays as it is.
    void CopyFrom(const CSpellAnim& other);
    CSpellAnim* Clone() const;
    // The frame pictures.
    void VisitDependencies(CReferenceVisitor* pPackage);

    int GetFrameCount() const { return m_frames.GetCount(); }
    // Null (a consistency failure) outside the frames.
    const char* GetFrame(int nIndex) const;
    // Appends a copy of the text.
    void AddFrame(const char* pText);
    // Removes and frees the first frame equal to the text; the caller's text stays the caller's.
    void RemoveFrame(const char* pText);
    // A copy of the text replaces the frame; outside the frames a consistency failure.
    void SetFrame(int nIndex, const char* pText);
    // The first frame; null (a consistency failure) without frames.
    const char* GetFirstPicture() const;
    // Appends copies of the first frames, at most four, to the list; without frames a consistency failure.
    void GetFirstPictures(CStrArray& list) const;

    // The catalogue indexes of the frames, in frame order, as ResolveFrames left them.
    const CGameValueArray<int>& GetFrameIndexes() const { return m_frameIndexes; }

    uint8_t m_nType = kSpellAnimMove; // 1 move, 2 move and target, 3 target, 4 self

private:
    friend class CSpellAnimTable;

    CStrArray m_frames{4};                  // picture ids in display order
    CGameValueArray<int> m_frameIndexes{4}; // not stored
};

// The game's spell animations of every loaded world. The table record ends with the palettes that the
// world adds to spell animations of other worlds.
class CSpellAnimTable : public CRecordTable<CSpellAnim, kSpellAnimTableTag>
{
public:
    // The frames' catalogue indexes anew; a picture the catalogue lacks is a consistency failure and
    // counts as index 0.
    void ResolveFrames(const CPictureCatalog* pCatalog);

    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SavePictureTableRecord(m_list, kSpellAnimTableTag, pWorld, pWriter, nRecord, pSerializer,
                                      nVersion);
    }
};
