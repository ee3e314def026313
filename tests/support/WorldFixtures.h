#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CWorld;

namespace testing_support
{

// The id of the test world; its records are named "mine_...".
constexpr const char* kTestWorldId = "mine";
// Surface maps of the test world are this id followed by four grid digits.
constexpr const char* kTestSurfaceBase = "mine_surf";

// Item and monster types that the test world's maps and monster types name: the game that builds the
// test world adds them; a game that loads the world file gets them from it.
constexpr int kTestItemTypeCount = 3;
void AddTestRecordTypes(CGame& game);

// The test world: three pictures, three palettes, a world picture, five map object types (one of them
// the water type) and three maps ("mine_hall", "mine_cave" and the surface map "mine_surf0101") with
// floors, walls, a high block, map objects, monsters and item piles. The game must have been
// initialised and must hold AddTestRecordTypes' types.
CWorld* BuildTestWorld(CGame& game);

// Saves the world as a database of the data folder; the writer's result.
int SaveWorldFile(CWorld* pWorld, const char* pName);

// Loads the database into a new world of the game; the world's Load result.
int LoadWorldFile(CGame& game, const char* pName, CWorld** ppWorld = nullptr);

// The file without the database header's dates and modification number, which differ between two saves.
std::vector<uint8_t> WithoutDates(std::vector<uint8_t> file);

// Where each record of a database file lies: its id, offset and size (up to the next record or the end
// of the file). Empty when the file is too short for its record list.
struct RecordSpan
{
    uint16_t id;
    uint32_t offset;
    uint32_t size;
};
std::vector<RecordSpan> DatabaseRecordSpans(const std::vector<uint8_t>& file);

} // namespace testing_support
