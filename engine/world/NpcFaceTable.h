#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CSerializer;

constexpr uint8_t kNpcFaceTableTag = 37;
constexpr uint8_t kNpcFaceTag = 38;
// From this format version on a face stores its player face flag.
constexpr int kVersionPlayerFace = 11;

// A portrait of the picture catalogue that conversations show for a speaker, and that the player may
// choose when the flag says so.
class CNpcFace
{
public:
    CNpcFace() = default;
    ~CNpcFace() = default;
    CNpcFace(const CNpcFace&) = delete;
    CNpcFace& operator=(const CNpcFace&) = delete;

    // The id is the name of the face picture.
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CNpcFace& other);
    CNpcFace* Clone() const;
    // The face picture of its id.
    void VisitDependencies(CReferenceVisitor* pPackage);

    uint8_t m_bPlayerFace = 0; // 1 when the player may choose this face

private:
    CNamedRef m_Id;
};

// The faces of every loaded world.
class CNpcFaceTable : public CRecordTable<CNpcFace, kNpcFaceTableTag>
{
public:
    // The first face whose id equals the text exactly, without the hash test; null for null or none.
    CNpcFace* FindById(const char* pId) const;
    // Empties ids and fills it with copies of the player faces' ids (empty ids left out), sorted; the copies
    // keep the list whole when a world is unloaded meanwhile.
    void CopyPlayerFaceIds(CStrArray& ids) const;
    // Every id of the list still names a face of the table: a list of CopyPlayerFaceIds is up to date.
    bool NamesOnlyFaces(const CStrArray& ids) const;
};
