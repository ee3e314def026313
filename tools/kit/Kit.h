#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CPdbWriter;

// The starter data kit: the interface database and the worlds the engine expects in its data folder,
// drawn and composed by code. One file per kind of data; Generator.cpp puts them together.
namespace kit
{

// Database names and file names of what the kit writes.
constexpr const char* kDatabaseType = "VrLD";
constexpr const char* kWorldType = "VrLW";
constexpr const char* kCreator = "VrLm";
constexpr const char* kBaseWorldFile = "VelmoranBase";
constexpr const char* kResourceWorldFile = "VelmoranRes";
constexpr const char* kSoundWorldFile = "VelmoranSound";
constexpr const char* kMusicWorldFile = "VelmoranMusic";
constexpr const char* kDemoWorldFile = "VelmoranDemo";

// Records of the interface database.
constexpr uint16_t kLayoutRecord = 3002;
constexpr uint16_t kFormBackgroundRecord = 3200;
constexpr uint16_t kUiSoundRecords[] = {4031, 4032};

// The device kind whose layouts the kit writes, and the main game screen's view item.
constexpr uint16_t kLayoutDeviceKind = 4;
constexpr uint16_t kMainGameForm = 43;
constexpr uint16_t kViewItemKey = 550;

// Layout.cpp: the layout table record.
std::vector<uint8_t> BuildLayoutRecord(CGame* pGame);

// Fonts.cpp: the stored picture of a font strip (3010-3014), drawn so that it agrees with the engine's
// glyph table of that record; empty for another record.
std::vector<uint8_t> BuildFontStrip(uint16_t nRecord);

// InterfacePictures.cpp: the interface pictures.
// Every interface picture record (the form background and each slot's record) with its picture.
struct PictureRecord
{
    uint16_t m_nRecord;
    std::vector<uint8_t> m_data;
};
std::vector<PictureRecord> BuildInterfacePictures();

// Sounds.cpp: WAV files (RIFF, 16-bit mono PCM) synthesised from a named recipe; empty for an unknown
// name. The names are those of the sound world's records without the "bsnd_" prefix, plus "uiclick"
// and "uiconfirm" for the two interface sounds.
std::vector<uint8_t> BuildWav(const std::string& name);
const std::vector<std::string>& SoundNames();

// Music.cpp: a short four-channel ProTracker module of the kit's own composing; each variant 0..4 plays
// another progression at another speed over the same instruments.
constexpr int kTuneVariants = 5;
std::vector<uint8_t> BuildModTune(int nVariant);

// Writes the interface database "VelmoranData" into the game's data folder; 1 on success.
int WriteInterfaceDatabase(CGame* pGame);
// BaseWorlds.cpp: builds "bmus", "bsnd", "bres" and "base" in the game and saves each; 1 on success.
int WriteBaseWorlds(CGame* pGame);
// DemoWorld.cpp: builds the demo world on the base worlds (which the game must hold) and saves it.
int WriteDemoWorld(CGame* pGame);

// Generates the whole kit into the folder; 0 on success, else a message on stderr and 1.
int Generate(const std::string& folder);

// Loading.cpp: loads the four base worlds and the demo world of the folder into the game, the demo world
// last and current, and links their pictures to the catalogue; false when one does not load.
bool LoadWorlds(CGame& game, const std::string& folder);

} // namespace kit
