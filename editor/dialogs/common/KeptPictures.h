#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CGame;
class CSerializer;
class CPalette;
class CPictureCatalog;
class CPictureList;

// A record edited in place, as its Serialize writes it. GiveBack reads it back into the record, whose lists
// the caller empties first (reading appends to them), passing over the first nSkip bytes, which the
// record's own reading leaves to its table (a map object type's kind).
class CKeptRecord
{
public:
    template <class TRecord> void Keep(CGame* pGame, TRecord& record)
    {
        Keep(pGame, [&record](CSerializer* pSerializer, int nVersion, bool bWriting)
             { record.Serialize(pSerializer, nVersion, bWriting); });
    }
    template <class TRecord> void GiveBack(CGame* pGame, TRecord& record, int nSkip = 0) const
    {
        GiveBack(pGame, nSkip,
                 [&record](CSerializer* pSerializer, int nVersion, bool bWriting)
                 { record.Serialize(pSerializer, nVersion, bWriting); });
    }

private:
    using Serialize = std::function<void(CSerializer*, int, bool)>;
    void Keep(CGame* pGame, const Serialize& serialize);
    void GiveBack(CGame* pGame, int nSkip, const Serialize& serialize) const;

    std::vector<uint8_t> m_bytes;
};

// The pictures and palettes of a record as the catalogue held them when the record's dialog opened, for its
// Cancel: each picture gets back its data (a finalized picture is finalized again) and its upload, each
// palette its colours, what was removed meanwhile comes back, and what was made for the record since leaves
// the catalogue.
class CKeptPictures
{
public:
    // Notes which pictures and palettes the catalogue holds, and the data of those with the ids.
    CKeptPictures(CPictureCatalog& catalog, const std::vector<std::string>& pictureIds,
                  const std::vector<std::string>& paletteIds = {});
    ~CKeptPictures();

    // The kept pictures and palettes as they were; of those the record names now, the ones that the
    // catalogue did not hold when the dialog opened are removed.
    void GiveBack(const std::vector<std::string>& picturesNow,
                  const std::vector<std::string>& palettesNow = {}) const;

private:
    struct Kept
    {
        std::string id;
        std::vector<uint8_t> data;
        std::optional<std::vector<uint8_t>> upload; // the raw copy, when the picture had one
    };

    CPictureCatalog& m_catalog;
    std::set<std::string> m_held;         // every picture id of the catalogue
    std::set<std::string> m_heldPalettes; // every palette id
    std::vector<Kept> m_kept;
    std::vector<std::unique_ptr<CPalette>> m_keptPalettes;
};

// The texts of n places (a record's picture slots), "" for an empty one.
std::vector<std::string> TextsOf(int nCount, const std::function<const char*(int)>& textAt);
// The names of a picture list (a record's palette ids, in order), and a list set to names.
std::vector<std::string> NamesOf(const CPictureList& list);
void SetNames(CPictureList& list, const std::vector<std::string>& names);
