#pragma once
#include "fuzz/FuzzTarget.h"

#include <string>

class CGame;

// What several fuzz targets share: the starter data kit in a data folder of their own, and seeds read from
// the kit's databases.
namespace fuzz
{

// A folder that holds a copy of the starter data kit, made once per process; VELMORAN_DATA_DIR and
// VELMORAN_CONFIG_DIR point at it (and at a config folder beside it) after the call.
const std::string& UseKitDataFolder();

// The whole content of a file, empty when it cannot be read.
Bytes ReadWholeFile(const std::string& path);

// The whole content of a kit database ("VelmoranDemo"), empty when it cannot be read.
Bytes ReadKitDatabase(const std::string& name);

// Writes bytes to a file in the kit data folder, replacing it; true when written.
bool WriteDataFile(const std::string& name, const uint8_t* pData, size_t nSize);

// The whole content of a file of the kit data folder, empty when it cannot be read.
Bytes ReadDataFile(const std::string& name);

// The game of this process, initialised once in the kit data folder. The caller may change it: the next
// KitGameWithWorlds loads the kit's worlds again.
CGame& KitGame();

// The game with the kit's worlds freshly loaded as LoadKitWorlds(game, bDemo) loads them. Loading is slow,
// so it is skipped while the game holds those worlds unchanged: a caller calls KitWorldsChange before it
// lets anything change the game's worlds, records or player.
CGame& KitGameWithWorlds(bool bDemo);
void KitWorldsChange();

// The game with the kit's base and demo worlds for the play targets, which change them and put them back
// themselves (fuzz/PlaySupport.h): they are loaded again only when another caller changed the game since.
CGame& KitGameForPlay();

// The number of times the game was handed out by the calls above: a caller that left the game in a known
// state knows it unchanged while the number stays.
uint64_t KitGameUses();

// Forgets the game's worlds and player and loads the kit's base worlds into it in the editor's order, then
// with bDemo the demo world, which becomes current with its first map. Ends the process when a kit world
// does not load: the targets that need them test nothing without them.
void LoadKitWorlds(CGame& game, bool bDemo);

// Scripts that call commands of every family on the demo world's objects, records and the player.
const std::vector<std::string>& DemoScriptSources();

// The byte code of each of those scripts as the demo world's script records store it: compiled by the kit
// game with the demo world current and the demo's lever as the script's object.
std::vector<Bytes> DemoScriptByteCode();

// Stored pictures of every kind made by the engine's encoder and writers, each a few hundred bytes to a few
// kilobytes: VQ8, a VQ8 sprite, VQ16, PAL with an odd index count, a 50 x 50 PAL portrait and a BIT mask.
std::vector<Bytes> MadePictures();

} // namespace fuzz
