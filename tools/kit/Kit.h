#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CMapArea;
class CWorld;
class CPdbWriter;
class QImage;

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

// Sizes of interface pictures that fill the places the layout table gives them: the rest form's fire
// (3062-3069), the race portraits (3070-3074), the main menu's banner, side scenes and emblem (3080-3083),
// the death screen's pictures (3518-3520), the intro's logo and second picture (3521-3523) and the scene
// screen's picture place, and the player's face.
constexpr uint16_t kFireWidth = 64;
constexpr uint16_t kFireHeight = 72;
constexpr uint16_t kRaceWidth = 96;
constexpr uint16_t kRaceHeight = 120;
constexpr uint16_t kMenuBannerWidth = 400;
constexpr uint16_t kMenuBannerHeight = 100;
constexpr uint16_t kMenuSceneWidth = 120;
constexpr uint16_t kMenuSceneHeight = 90;
constexpr uint16_t kMenuEmblemSide = 80;
constexpr uint16_t kDeathPictureWidth = 148;
constexpr uint16_t kDeathPictureHeight = 200;
constexpr uint16_t kIntroLogoX = 80;
constexpr uint16_t kIntroLogoY = 60;
constexpr uint16_t kIntroLogoWidth = 320;
constexpr uint16_t kIntroLogoHeight = 120;
constexpr uint16_t kIntroSecondX = 140;
constexpr uint16_t kIntroSecondY = 200;
constexpr uint16_t kIntroSecondWidth = 200;
constexpr uint16_t kIntroSecondHeight = 60;
constexpr uint16_t kScenePictureWidth = 300;
constexpr uint16_t kScenePictureHeight = 180;
constexpr uint16_t kFaceSide = 64;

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
// True for an interface record the kit draws as a stand-in, a shape told apart by the record's number: what
// it gives the slots that no screen of the game draws; and for a card picture drawn by the shape helper.
bool IsStandInPicture(uint16_t nRecord);

// ItemPictures.cpp: the inventory pictures of the base and demo worlds' items, the pictures of the demo's
// goods lying on the floor or a shelf ("demo_dropbook" for "demo_book") and the door's keyhole plate, by
// picture id, each drawn as what it is; a null image for another id.
QImage DrawItemPicture(const std::string& id);
// True when the kit draws the picture of that id as a stand-in, a shape of the shape helper.
bool IsStandInItemPicture(const std::string& id);

// FrontPictures.cpp: the pictures the front-end screens and the play screen's popups load by record: the
// fire frames, race portraits, death, intro and scene frame pictures, and the main menu's emblem for the
// other device kinds, drawn from the kit's emblem.
void AddFrontPictures(std::vector<PictureRecord>& records, const QImage& emblem);

// ButtonPictures.cpp: the buttons with pictures of their own: the round buttons (back, OK, delete, the fast
// arrows, the play screen's popups, the settings' arrows, the direction pad) and the inventory's item
// filters, each with its pressed picture after it. Opaque, so that a screen may draw them with or without
// the colour key. Drawing another record gives a null image.
bool HasButtonPicture(uint16_t nRecord);
QImage DrawButtonPicture(uint16_t nRecord);

// MarkPictures.cpp: the marks and stand-ins with pictures of their own: the item grid's marks of worn,
// wearable and barred items, an empty item slot and a marked one, the quest list's icons, the default
// portrait, the view's wounds, the card game's hit marks, the missing picture's placeholder and the target
// marker. Marks drawn with the colour key are keyed around their shape. Drawing another record gives a
// null image.
bool HasMarkPicture(uint16_t nRecord);
QImage DrawMarkPicture(uint16_t nRecord);

// SchoolTabs.cpp: the spell book's tabs, one for each spell school 1..6 and one for magic items, each a
// normal picture and a pressed one after it from kFirstSchoolTabRecord on; every tab shows its school's
// sign, which its pressed picture keeps.
constexpr uint16_t kFirstSchoolTabRecord = 3310;
constexpr int kSchoolTabs = 7;
constexpr int kSchoolTabSide = 24;
QImage DrawSchoolTab(int nSchool, bool bPressed);

// CardPictures.cpp: the card game's pictures, which the card game loads by record rather than through the
// interface picture slots. Cards are kCardWidth x kCardHeight; a card's picture sits in its front frame at
// (kCardArtX, kCardArtY), and a marker slot shows a card's picture.
constexpr int kCardWidth = 52;
constexpr int kCardHeight = 72;
constexpr int kCardArtX = 10;
constexpr int kCardArtY = 6;
constexpr int kCardArtWidth = 32;
constexpr int kCardArtHeight = 40;
constexpr int kCardDecks = 3;
constexpr int kCardsPerDeck = 25;
constexpr uint16_t kCardArtRecords[kCardDecks] = {3570, 3600, 3630};
constexpr uint16_t kFirstCardBackRecord = 3048; // one per deck
constexpr uint16_t kCardTableTileRecord = 3051;
constexpr uint16_t kCardEmptyPileRecord = 3052;
constexpr uint16_t kCardEmptyMarkerRecord = 3053;
constexpr uint16_t kCardFrontRecord = 3054;       // instant and combo cards
constexpr uint16_t kCardMarkerFrontRecord = 3055; // marker cards
constexpr uint16_t kCardOverlayARecord = 3056;
constexpr uint16_t kCardOverlayBRecord = 3057;
constexpr uint16_t kGiveUpRecord = 3655; // normal, pressed after it
constexpr int kGiveUpWidth = 70;
constexpr int kGiveUpHeight = 24;
std::vector<PictureRecord> BuildCardPictures();
// True for a card picture's record whose picture is drawn by the shape helper.
bool IsStandInCardPicture(uint16_t nRecord);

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
// The kinds of the base monster types that are neither undead nor city people: a person's body, or a
// creature's.
constexpr uint8_t kMonsterKindHumanoid = 1;
constexpr uint8_t kMonsterKindCreature = 2;
// The faces of the demo's people: NPC-only faces of the resource world "bres", which every world holds, so
// that a person who names one can be carried into another world.
constexpr const char* kKeeperFaceId = "bres_headkeeper";
constexpr const char* kGamblerFaceId = "bres_headgambler";
constexpr const char* kTrainerFaceId = "bres_headtrainer";
constexpr const char* kSmithFaceId = "bres_headsmith";
constexpr const char* kEnchanterFaceId = "bres_headenchanter";
// DemoWorld.cpp: builds the demo world on the base worlds (which the game must hold) and saves it.
int WriteDemoWorld(CGame* pGame);

// DemoServices.cpp: the demo town's people who serve the player and the goods of its tool shelf. The NPC
// types, their townsmen and the map objects that name them share one id each.
constexpr const char* kDemoGamblerId = "demo_gambler";     // cards, in the tavern interior
constexpr const char* kDemoTrainerId = "demo_trainer";     // trains Attack Magic
constexpr const char* kDemoSmithId = "demo_smith";         // repairs
constexpr const char* kDemoEnchanterId = "demo_enchanter"; // enchants and recharges
constexpr const char* kDemoTavernId = "demo_tavern";       // interior picture and its base picture
constexpr uint16_t kDemoGamblerMaxBet = 100;
constexpr uint8_t kDemoTrainerMaxLevel = 40;
constexpr uint8_t kDemoEnchanterLevel = 60;
// An attack spell (school 3) that the spellbook teaches and the wand casts.
constexpr const char* kDemoFireBoltId = "demo_firebolt";
// The goods: item type ids.
constexpr const char* kDemoToolShelfId = "demo_toolshelf";
constexpr const char* kDemoBookId = "demo_keephistory";
constexpr const char* kDemoSpellbookId = "demo_fireboltbook";
constexpr const char* kDemoMortarId = "demo_mortar";
constexpr const char* kDemoRedleafId = "demo_redleaf";
constexpr const char* kDemoBitterrootId = "demo_bitterroot";
constexpr const char* kDemoVigourPotionId = "demo_vigourpotion";
constexpr const char* kDemoVigourRecipeId = "demo_vigourrecipe";
constexpr const char* kDemoHammerId = "demo_hammer";
constexpr const char* kDemoNotchedSwordId = "demo_notchedsword";
constexpr uint8_t kDemoNotchedSwordCondition = 35; // percent
constexpr const char* kDemoWandId = "demo_firewand";
constexpr int16_t kDemoWandCharges = 10;
constexpr const char* kDemoPurseId = "demo_purse";
constexpr uint32_t kDemoPurseGold = 200;
// Adds them to the game and the town map; false when a record could not be made.
bool AddDemoServices(CGame* pGame, CMapArea* pTown);

// DemoCellar.cpp: behind a locked, trapped door in the cellar's east corridor, a chest of potions and a
// tapestry that plays a scene; the lockpicks lie in a chest in the cellar's north room.
constexpr const char* kDemoCellarDoorId = "demo_cellardoor";
constexpr int kDemoCellarDoorLock = 3; // lock level in tens: difficulty 30
constexpr int kDemoCellarDoorTrap = 1; // trap level
// The trap type of a fire trap (a door cell's block option bits 4-6) and the spell it casts, of the base
// world.
constexpr uint8_t kFireTrapType = 16;
constexpr const char* kFireTrapSpellId = "base_spellfireball";
// The fire that the fire trap's spell shows before the party.
constexpr const char* kFireBurstAnimId = "bres_fireburst";
constexpr const char* kDemoLockpickId = "demo_lockpick";
constexpr const char* kDemoPickChestId = "demo_pickchest";
constexpr const char* kDemoPotionChestId = "demo_potionchest";
constexpr const char* kDemoHealingDraughtId = "demo_healingdraught";
constexpr const char* kDemoAntidoteId = "demo_antidote";
constexpr const char* kDemoTapestryId = "demo_tapestry";
constexpr const char* kDemoTapestryScriptId = "demo_tapestryscene";
constexpr const char* kDemoSceneId = "demo_sleeperscene";
// The keeper's note on the south wall of the room where the stairs come down offers three provisions
// through a script's object list; one can be taken.
constexpr const char* kDemoNoticeId = "demo_larder";
constexpr const char* kDemoNoticeScriptId = "demo_larderchoice";
constexpr int kDemoNoticeX = 11;
constexpr int kDemoNoticeY = 15;
// Adds them to the game and the cellar; false when a record could not be made.
bool AddCellarTreasure(CGame* pGame, CWorld* pWorld, CMapArea* pCellar);

// The skin of the first-person hands over the view (0xRRGGBB).
constexpr uint32_t kHandSkin = 0xDCAF8C;

// Generates the whole kit into the folder; 0 on success, else a message on stderr and 1.
int Generate(const std::string& folder);

// Loading.cpp: loads the four base worlds and the demo world of the folder into the game, the demo world
// last and current, and links their pictures to the catalogue; false when one does not load.
bool LoadWorlds(CGame& game, const std::string& folder);

} // namespace kit
