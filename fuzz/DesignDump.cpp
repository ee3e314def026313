/*
 * Turns a world into lines of text by content, and finds the first place where two such texts or
 * two saved database files differ. DumpWorld writes the type ids first, then the maps in id order;
 * under each map heading come the cells row by row, then objects, monsters and piles, each kind
 * sorted. Per-map numbers are looked up and replaced by what they refer to. Headings start in the
 * first column and detail lines with two spaces, which DescribeDifference relies on to name the
 * heading above a difference. DescribeFileDifference works on raw bytes instead, and takes its
 * record names from the list that MapRecords builds.
 */
#include "fuzz/DesignDump.h"

#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace fuzz
{

std::string NameOf(const CNamedRef& id)
{
    return id.IsEmpty() ? std::string("-") : std::string(id.GetName());
}

// Collects the world's own map pointers into a new list and sorts only that list, so the world's
// order of maps stays as it is.
std::vector<CMapArea*> SortedMaps(const CWorld& world)
{
    std::vector<CMapArea*> maps;
    for (int i = 0; i < world.GetMapCount(); ++i)
        maps.push_back(world.GetMapAt(i));
    SortById(maps);
    return maps;
}

namespace
{

// Null and the empty text both become "-", so the dump does not tell them apart and a field never
// prints as nothing.
std::string Text(const char* pText)
{
    return pText && *pText ? std::string(pText) : std::string("-");
}

std::string TypeName(const CMapObjectType* pType)
{
    return pType ? NameOf(pType->GetId()) : std::string("-");
}

std::string PaletteName(const CPalette* pPalette)
{
    return pPalette ? NameOf(*pPalette) : std::string("-");
}

// Writes the entries in pile order, without sorting them. An entry of type gold with style 2,
// count 5, chance 50 and condition 1 prints as "gold/style2x5@50%c1". A null pile gives "none",
// while a pile without entries gives "[]" and its flags.
std::string Entries(const CItemPile* pPile)
{
    if (!pPile)
        return "none";
    std::ostringstream out;
    out << '[';
    for (int i = 0; i < pPile->GetEntryCount(); ++i)
    {
        const CItemEntry* pEntry = pPile->GetEntry(i);
        out << (i ? " " : "") << Text(pEntry->GetItemType()) << "/style" << int(pEntry->m_nAutoStyle) << 'x'
            << int(pEntry->m_nCount) << '@' << int(pEntry->m_nChance) << "%c" << int(pEntry->m_nCondition);
    }
    // kPileFilled is masked out, so two piles that differ only in that flag print the same.
    out << "] flags " << (pPile->m_nFlags & ~kPileFilled);
    return out.str();
}

// Replaces a pile number by the pile's contents, since the number itself may differ between equal
// designs. 0 means no pile; a number that finds no pile is kept in the text as "missing" with the
// number.
std::string PileEntries(const CMapArea& map, unsigned nId)
{
    if (nId == 0)
        return "none";
    // The range test comes before the cast because a cast to eight bits would wrap: 257 would look
    // up pile 1 instead of being reported missing.
    const CItemPile* pPile = nId <= 255 ? map.FindItemPile(static_cast<uint8_t>(nId)) : nullptr;
    return pPile ? Entries(pPile) : "missing " + std::to_string(nId);
}

// Works as PileEntries does, but gives the object's id, and "-" for 0.
std::string ObjectName(const CMapArea& map, unsigned nId)
{
    if (nId == 0)
        return "-";
    const CMapObject* pObject = nId <= 255 ? map.FindMapObject(static_cast<uint8_t>(nId)) : nullptr;
    return pObject ? NameOf(*pObject) : "missing " + std::to_string(nId);
}

// Unlike the pile and object lookups, 0 gives "missing 0" here, so a caller skips empty slots
// itself, as DumpCells does.
std::string DescribeMonsterId(const CMapArea& map, unsigned nId)
{
    const CMonsterInstance* pMonster =
        nId && nId <= 255 ? map.FindMonster(static_cast<uint8_t>(nId)) : nullptr;
    return pMonster ? DescribeMonster(map, *pMonster) : "missing " + std::to_string(nId);
}

// A type with its palette: "type/palette".
std::string Part(const CMapObjectType* pType, const CPalette* pPalette)
{
    return TypeName(pType).append("/").append(PaletteName(pPalette));
}

// A template because base and high cells are separate types with the same wall members. Each side
// prints as wall/palette+line/palette, so a bare side is "-/-+-/-" and the four positions stay
// fixed.
template <class TCell> void WriteSides(std::ostream& out, const TCell& cell)
{
    out << " sides";
    for (int nSide = 0; nSide < 4; ++nSide)
        out << ' ' << Part(cell.m_pWalls[nSide], cell.m_pWallPalettes[nSide]) << '+'
            << Part(cell.m_pWallLines[nSide], cell.m_pWallLinePalettes[nSide]);
}

// Shared by both cell types as well. Empty faces print as "-", so the place in the list still
// tells which face an object is on.
template <class TCell> void WriteObjects(std::ostream& out, const CMapArea& map, const TCell& cell)
{
    out << " object " << ObjectName(map, cell.m_nBlockObject) << " faces";
    for (uint8_t nObject : cell.m_faceObjects)
        out << ' ' << ObjectName(map, nObject);
}

// Decides whether a cell gets a line at all. Palettes are not tested, so a cell with nothing but a
// palette set counts as blank; a content field added to the cell line needs a test here too, or a
// cell holding only that field would be left out.
bool IsBlankBase(const CMapCell& cell)
{
    bool bBlank = !cell.m_pFloor && !cell.m_pFloorMask && !cell.m_pRoad && !cell.m_pRoadMask &&
                  !cell.m_pBlock && !cell.m_pOverlay && !cell.m_nBlockOption && !cell.m_nBlockObject &&
                  !cell.m_nItemPile && !cell.m_nMonster1 && !cell.m_nMonster2;
    for (int nSide = 0; nSide < 4; ++nSide)
        bBlank = bBlank && !cell.m_pWalls[nSide] && !cell.m_pWallLines[nSide] && !cell.m_faceObjects[nSide];
    return bBlank;
}

// The same test for the high layer, on the fields that its line prints; roads, masks, piles and
// monsters are not part of that line.
bool IsBlankHigh(const CMapCellHigh& cell)
{
    bool bBlank = !cell.m_pFloor && !cell.m_pBlock && !cell.m_pOverlay && !cell.m_nBlockObject;
    for (int nSide = 0; nSide < 4; ++nSide)
        bBlank = bBlank && !cell.m_pWalls[nSide] && !cell.m_pWallLines[nSide] && !cell.m_faceObjects[nSide];
    return bBlank;
}

// Needs both cell arrays to exist, which DumpMap checks first. The order is by row and then
// column, so these lines need no sorting, and a base cell comes directly before the high cell of
// the same position.
void DumpCells(const CMapArea& map, std::vector<std::string>& lines)
{
    for (int y = 0; y < map.GetHeight(); ++y)
    {
        for (int x = 0; x < map.GetWidth(); ++x)
        {
            const CMapCell& cell = *map.GetCell(x, y);
            if (!IsBlankBase(cell))
            {
                // The monsters that the cell names, in either slot.
                std::vector<std::string> monsters;
                for (uint16_t nId : {cell.m_nMonster1, cell.m_nMonster2})
                    if (nId)
                        monsters.push_back(DescribeMonsterId(map, nId));
                // Sorted by description, so it makes no difference which of the two slots holds
                // which monster.
                std::sort(monsters.begin(), monsters.end());
                std::ostringstream out;
                out << "  cell " << x << ',' << y << " floor " << Part(cell.m_pFloor, cell.m_pFloorPalette)
                    << '/' << TypeName(cell.m_pFloorMask) << " road "
                    << Part(cell.m_pRoad, cell.m_pRoadPalette) << '/' << TypeName(cell.m_pRoadMask)
                    << " block " << Part(cell.m_pBlock, cell.m_pBlockPalette) << " option "
                    << int(cell.m_nBlockOption) << " overlay "
                    << Part(cell.m_pOverlay, cell.m_pOverlayPalette);
                WriteSides(out, cell);
                WriteObjects(out, map, cell);
                out << " pile " << PileEntries(map, cell.m_nItemPile);
                for (const std::string& monster : monsters)
                    out << " monster " << monster;
                lines.push_back(out.str());
            }
            const CMapCellHigh& high = *map.GetHighCell(x, y);
            if (!IsBlankHigh(high))
            {
                std::ostringstream out;
                out << "  high " << x << ',' << y << " floor " << Part(high.m_pFloor, high.m_pFloorPalette)
                    << " block " << Part(high.m_pBlock, high.m_pBlockPalette) << " overlay "
                    << Part(high.m_pOverlay, high.m_pOverlayPalette);
                WriteSides(out, high);
                WriteObjects(out, map, high);
                lines.push_back(out.str());
            }
        }
    }
}

// Lines of one kind, sorted so that they compare as a multiset.
template <class T, class TDescribe>
void DumpSorted(const char* pKind, const CGameArray<T>& list, TDescribe describe,
                std::vector<std::string>& lines)
{
    // Sorted apart from the lines already collected, then appended, so the map heading and the
    // cells before them keep their places. Equal descriptions are all kept, so a second identical
    // monster still shows as a difference.
    std::vector<std::string> sorted;
    for (int i = 0; i < list.GetCount(); ++i)
        sorted.push_back(std::string("  ") + pKind + " " + describe(*list.GetAt(i)));
    std::sort(sorted.begin(), sorted.end());
    lines.insert(lines.end(), sorted.begin(), sorted.end());
}

void DumpMap(const CMapArea& map, std::vector<std::string>& lines)
{
    // The heading has no leading spaces, unlike every line below it; DescribeDifference finds it
    // by that.
    std::ostringstream header;
    header << "map " << NameOf(map.GetId()) << " \"" << Text(map.m_pTitle) << "\" flags " << map.m_nFlags
           << " size " << map.GetWidth() << 'x' << map.GetHeight() << " floor "
           << Part(map.m_pFloorType, map.m_pFloorPalette) << " ceiling "
           << Part(map.m_pCeilingType, map.m_pCeilingPalette);
    lines.push_back(header.str());
    // A map lacking either cell array is dumped as its heading alone, without its objects,
    // monsters and piles.
    if (!map.m_pCells || !map.m_pHighCells)
        return;
    DumpCells(map, lines);
    DumpSorted(
        "object", map.m_MapObjects,
        [&](const CMapObject& object)
        {
            std::ostringstream out;
            out << NameOf(object) << " at " << int(object.m_nX) << "," << int(object.m_nY) << " state "
                << object.m_nState << " flags " << int(object.m_nFlags) << "/" << int(object.m_nInitialFlags)
                << " script state " << int(object.m_nScriptState) << " target " << Text(object.GetTarget())
                << " script " << Text(object.GetScript()) << " pile " << PileEntries(map, object.m_nItemPile);
            return out.str();
        },
        lines);
    DumpSorted(
        "monster", map.m_Monsters,
        [&](const CMonsterInstance& monster) { return DescribeMonster(map, monster); }, lines);
    DumpSorted(
        "pile", map.m_ItemPiles,
        [&](const CItemPile& pile)
        {
            std::ostringstream out;
            out << "at " << int(pile.m_nX) << ',' << int(pile.m_nY) << ' ' << Entries(&pile);
            return out.str();
        },
        lines);
}

// The ids of a record table that belong to the world.
template <class TRecord>
std::string RecordIds(const char* pKind, const CWorld& world, int nCount,
                      const std::function<TRecord*(int)>& at)
{
    // Null records and those of other worlds are skipped, so the tables may hold more than the
    // world's own types. The ids are sorted because their place in a table is not part of the
    // design.
    std::vector<std::string> ids;
    for (int i = 0; i < nCount; ++i)
    {
        const TRecord* pRecord = at(i);
        if (pRecord && pRecord->GetId().IsInWorld(&world))
            ids.push_back(NameOf(pRecord->GetId()));
    }
    std::sort(ids.begin(), ids.end());
    std::string text = std::string("records ") + pKind;
    for (const std::string& id : ids)
        text += " " + id;
    return text;
}

} // namespace

// Names the linked object by id and writes out the pile's contents, so the monster's own number
// and its pile's number do not appear. Both the cell lines and the sorted monster lines use this
// text, so a monster named by a cell shows up in both.
std::string DescribeMonster(const CMapArea& map, const CMonsterInstance& monster)
{
    std::ostringstream out;
    out << (monster.m_pType ? NameOf(monster.m_pType->GetId()) : "-") << " home " << int(monster.m_nHomeX)
        << "," << int(monster.m_nHomeY) << " at " << int(monster.m_nX) << "," << int(monster.m_nY) << " hp "
        << monster.m_nHp << " flags " << int(monster.m_nFlags) << "/" << int(monster.m_nInitialFlags)
        << " object " << ObjectName(map, monster.m_nLinkedObject) << " pile "
        << PileEntries(map, monster.m_nItemPile);
    return out.str();
}

std::string DumpWorld(const CWorld& world, const CGame& game)
{
    std::vector<std::string> lines;
    // The record type is spelled out because it cannot be deduced from a lambda; with it given,
    // the lambda converts to the std::function parameter.
    lines.push_back(RecordIds<CItemType>("item types", world, game.m_ItemTypeTable.GetItemTypeCount(),
                                         [&](int i) { return game.m_ItemTypeTable.GetItemTypeAt(i); }));
    lines.push_back(
        RecordIds<CMonsterType>("monster types", world, game.m_MonsterTypeTable.GetMonsterTypeCount(),
                                [&](int i) { return game.m_MonsterTypeTable.GetMonsterTypeAt(i); }));
    for (const CMapArea* pMap : SortedMaps(world))
        DumpMap(*pMap, lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

namespace
{

// The creation, modification and backup dates of the database header.
constexpr size_t kPdbDatesAt = 36;
// One past the last date byte: three dates of four bytes each, 36 + 12 = 48.
constexpr size_t kPdbDatesEnd = 48;

// A record's id and its half-open byte range in the file. SavedRecords keeps nStart <= nEnd <=
// file size, so the range can be read without further checks.
struct SavedRecord
{
    uint16_t nId = 0;
    size_t nStart = 0;
    size_t nEnd = 0;
};

// The records in file order, each up to the next one's start; empty for a file too short for its list.
std::vector<SavedRecord> SavedRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<SavedRecord> records;
    if (bytes.size() < kPdbHeaderSize)
        return records;
    CPdbHeader header;
    header.Decode(bytes.data());
    const size_t nCount = header.m_nRecordCount;
    // The whole list must fit before an entry is decoded, since the count comes from the file
    // itself.
    if (bytes.size() < kPdbHeaderSize + nCount * kPdbEntrySize)
        return records;
    for (size_t i = 0; i < nCount; ++i)
    {
        CPdbRecordEntry entry;
        entry.Decode(&bytes[kPdbHeaderSize + i * kPdbEntrySize]);
        // An offset past the end of the file is pulled back to the end, which makes that record
        // empty.
        const size_t nStart = std::min<size_t>(entry.m_nOffset, bytes.size());
        // The end is set to the file size for now and corrected when the next record is read, so
        // only the last record keeps it.
        records.push_back({entry.GetId(), nStart, bytes.size()});
        // The larger value guards against offsets that go backwards: with starts 100 and then 80,
        // the first record becomes the empty range 100 to 100 instead of one that ends before it
        // starts.
        if (i > 0)
            records[i - 1].nEnd = std::max(records[i - 1].nStart, nStart);
    }
    return records;
}

// Gives at most 16 bytes, each after a space, so 10 and 255 print as " 0a ff". It stops at nEnd or
// at the end of the data, whichever is first, and gives an empty text when nFrom is already there.
std::string HexBytes(const std::vector<uint8_t>& bytes, size_t nFrom, size_t nEnd)
{
    constexpr size_t kShown = 16;
    std::ostringstream out;
    // The cast to int makes the stream print a number rather than a character. The width holds for
    // one output only, so it is set again for each byte.
    for (size_t i = nFrom; i < std::min(nEnd, bytes.size()) && i < nFrom + kShown; ++i)
        out << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(bytes[i]);
    return out.str();
}

} // namespace

std::vector<uint8_t> ReadSavedFile(const std::string& path)
{
    // Binary mode and stream buffer iterators take the bytes as they are, without converting line
    // ends or skipping white space. A file that does not open gives the same empty result as an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MapRecordList MapRecords(const CWorld& world)
{
    MapRecordList maps;
    for (const CMapArea* pMap : SortedMaps(world))
        maps.emplace_back(pMap->m_nFirstRecord, NameOf(pMap->GetId()));
    return maps;
}

std::string NameRecord(const MapRecordList& maps, uint16_t nId)
{
    // Indexed by the distance from the map's first record, so the order here has to match the
    // order of a map's records.
    static constexpr const char* kMapRecordNames[kMapRecordCount] = {"cells", "cell offsets", "monsters",
                                                                     "objects", "piles"};
    for (const auto& [nFirst, mapId] : maps)
    {
        // With a first record of 20, id 22 is at distance 2 and is named as the map's monsters. An
        // id outside every map's range falls through to the names below.
        if (nId >= nFirst && nId < nFirst + kMapRecordCount)
            return "map " + mapId + " " + kMapRecordNames[nId - nFirst];
    }
    return nId == kWorldHeaderRecord ? "the world header" : "a record table";
}

std::string DescribeFileDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                   const MapRecordList& maps)
{
    auto nameRecord = [&](uint16_t nId) { return NameRecord(maps, nId); };
    auto isDate = [](size_t nAt) { return nAt >= kPdbDatesAt && nAt < kPdbDatesEnd; };
    // Counts how many bytes agree from the two starting points, and stops at the end of the
    // shorter range. The result is relative to the starts, so records can be compared even when
    // they lie at different offsets. Date bytes are passed over only when both sides are at the
    // same file offset.
    auto firstDifference = [&](size_t nFromA, size_t nEndA, size_t nFromB, size_t nEndB)
    {
        size_t n = 0;
        while (
            nFromA + n < nEndA && nFromB + n < nEndB &&
            (expected[nFromA + n] == actual[nFromB + n] || (nFromA + n == nFromB + n && isDate(nFromA + n))))
            ++n;
        return n;
    };
    // The sizes must match too, because the count alone would also reach the end when one file is
    // merely the beginning of the other.
    if (expected.size() == actual.size() &&
        firstDifference(0, expected.size(), 0, actual.size()) == expected.size())
        return std::string();
    const std::vector<SavedRecord> a = SavedRecords(expected);
    const std::vector<SavedRecord> b = SavedRecords(actual);
    // The shorter file limits the count, so a file that ends inside the header is reported here,
    // at the byte where it ends.
    const size_t nHeader = firstDifference(0, std::min<size_t>(expected.size(), kPdbHeaderSize), 0,
                                           std::min<size_t>(actual.size(), kPdbHeaderSize));
    if (nHeader < kPdbHeaderSize)
        return "the database header differs at byte " + std::to_string(nHeader) + ":\n-" +
               HexBytes(expected, nHeader, kPdbHeaderSize) + "\n+" +
               HexBytes(actual, nHeader, kPdbHeaderSize) + "\n";
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        // Ids are compared before contents: after an added or dropped record, the remaining pairs
        // would be different records, and their bytes would say nothing useful.
        if (a[i].nId != b[i].nId)
            return "record " + std::to_string(i) + " of the list is " + std::to_string(a[i].nId) + " (" +
                   nameRecord(a[i].nId) + ") in one and " + std::to_string(b[i].nId) + " (" +
                   nameRecord(b[i].nId) + ") in the other\n";
        const size_t n = firstDifference(a[i].nStart, a[i].nEnd, b[i].nStart, b[i].nEnd);
        // Equal only if both ranges are used up. Records of 10 and 12 bytes that agree for 10
        // differ at byte 10, with nothing to show for the first and two bytes for the second.
        if (a[i].nStart + n == a[i].nEnd && b[i].nStart + n == b[i].nEnd)
            continue;
        return "record " + std::to_string(a[i].nId) + " (" + nameRecord(a[i].nId) + "), of " +
               std::to_string(a[i].nEnd - a[i].nStart) + " and " + std::to_string(b[i].nEnd - b[i].nStart) +
               " bytes, differs at byte " + std::to_string(n) + ":\n-" +
               HexBytes(expected, a[i].nStart + n, a[i].nEnd) + "\n+" +
               HexBytes(actual, b[i].nStart + n, b[i].nEnd) + "\n";
    }
    // A file too short for its own record list counts as holding 0 records, so the loop above
    // compares nothing and the difference shows here.
    if (a.size() != b.size())
        return "the files hold " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
               " records\n";
    // The paired records agree at this point, so the difference is elsewhere, such as in the other
    // bytes of the list entries or in gaps between records. The whole files are compared by
    // position to find it.
    const size_t n = firstDifference(0, expected.size(), 0, actual.size());
    return "the files differ at byte " + std::to_string(n) + " of " + std::to_string(expected.size()) +
           " and " + std::to_string(actual.size()) + "\n";
}

std::string DescribeDifference(const std::string& expected, const std::string& actual)
{
    constexpr size_t kContext = 6;
    auto split = [](const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline does not yield an extra empty line after the final line break, so texts that
        // differ only in that last break compare as equal.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> a = split(expected);
    const std::vector<std::string> b = split(actual);
    size_t nAt = 0;
    // Stops at the first unequal line or at the end of the shorter dump; only when both have ended
    // are they equal.
    while (nAt < a.size() && nAt < b.size() && a[nAt] == b[nAt])
        ++nAt;
    if (nAt == a.size() && nAt == b.size())
        return std::string();
    std::string text = "first difference at line " + std::to_string(nAt + 1);
    // The map (or other heading) that the line belongs to.
    for (size_t i = nAt; i-- > 0;)
    {
        if (!a[i].empty() && a[i][0] != ' ')
        {
            text += ", under " + a[i];
            break;
        }
    }
    text += "\n";
    // Shows up to six lines from each side. A dump that has already ended adds none, so added
    // lines at the end show only as "+".
    for (size_t i = nAt; i < a.size() && i < nAt + kContext; ++i)
        text += "- " + a[i] + "\n";
    for (size_t i = nAt; i < b.size() && i < nAt + kContext; ++i)
        text += "+ " + b[i] + "\n";
    return text;
}

} // namespace fuzz
