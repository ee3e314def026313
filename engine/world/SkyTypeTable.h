#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CSerializer;

constexpr uint8_t kSkyTypeTableTag = 66;
constexpr uint8_t kSkyTypeTag = 65;
// From this format version on a sky type stores its fog colour and view distance.
constexpr int kVersionSkyFog = 32;
// From this format version on a sky type stores a second picture id.
constexpr int kVersionSkySecondPicture = 39;
// From this format version on a sky type stores its scroll flag.
constexpr int kVersionSkyScroll = 76;

// Day kinds of a sky type.
constexpr uint8_t kSkyDaylight = 1;
constexpr uint8_t kSkyNight = 2;
constexpr uint8_t kSkySpecial = 3; // found only by id
constexpr uint8_t kSkyMorningEvening = 4;

// A sky picture of the first-person view with the light and weather it is shown in, its fog colour and
// its relative view distance. Its id is also the id of the sky picture.
class CSkyType
{
public:
    CSkyType() = default;
    virtual ~CSkyType();
    CSkyType(const CSkyType&) = delete;
    CSkyType& operator=(const CSkyType&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CSkyType& other);
    CSkyType* Clone() const;
    // The sky picture of its id and the second picture.
    void VisitDependencies(CReferenceVisitor* pPackage);

    const char* GetSecondPictureId() const { return m_pSecondPictureId; }
    // An empty text is stored as none.
    void SetSecondPictureId(const char* pText);

    uint8_t m_nDayKind = kSkyDaylight;
    uint8_t m_nCloud = 0;          // 0 clear .. 100 cloudy
    int8_t m_nScroll = 0;          // non-zero: the sky picture scrolls
    uint16_t m_nFogColor = 0;      // RGB565
    uint8_t m_nViewDistance = 100; // percent, 10 to 100 in steps of 10

private:
    CNamedRef m_Id;
    char* m_pSecondPictureId = nullptr; // malloc text; null when none
};

// The game's sky types of every loaded world, and the choice of the sky to show.
class CSkyTypeTable : public CRecordTable<CSkyType, kSkyTypeTableTag>
{
public:
    // 1 with the outputs filled from the sky type of that id; 0 (outputs unchanged) when none has it. The
    // picture index is the sky picture's catalogue index, 0 when the catalogue lacks it.
    int SelectById(const char* pId, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                   int& nPictureIndex) const;
    // The first sky type of the hour's day kind whose cloud is nearest the cloud given; the outputs stay
    // unchanged when no sky type has that day kind. Always 2.
    int SelectForTime(int nHour, int nCloud, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                      int& nPictureIndex) const;

private:
    void Select(const CSkyType& sky, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                int& nPictureIndex) const;
};
