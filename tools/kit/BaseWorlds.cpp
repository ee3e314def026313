#include "tools/kit/Kit.h"
#include "tools/kit/WorldArt.h"
#include "tools/kit/WorldBuilder.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"

#include <functional>
#include <string>

namespace kit
{

namespace
{

// The surface grid of the base world and the maps it holds: those the saved games fall back to.
constexpr const char* kBaseSurfaceId = "base_s";
constexpr int kBaseGridSize = 10;
constexpr const char* kBaseSurfaceMaps[] = {"base_s0403", "base_s0609", "base_s0804"};

constexpr const char* kModBankId = "bmus_kitbank";
constexpr const char* kTuneIds[kTuneVariants] = {"bmus_main", "bmus_dungeon", "bmus_fight", "bmus_surfaceday",
                                                 "bmus_surfacenight"};

int BuildMusicWorld(CGame* pGame)
{
    CWorld* pWorld = NewWorld(pGame, "bmus", "Velmoran Music", kMusicWorldFile, 0);
    CModBase* pBank = new CModBase;
    pBank->GetId().SetName(kModBankId);
    const std::vector<uint8_t> first = BuildModTune(0);
    if (!pBank->ParseMod(first.data(), static_cast<uint32_t>(first.size())))
    {
        delete pBank;
        return 0;
    }
    pGame->m_sounds.AddModBase(pBank);
    for (int i = 0; i < kTuneVariants; ++i)
    {
        const std::vector<uint8_t> tune = BuildModTune(i);
        CModMusic* pMusic = new CModMusic;
        pMusic->GetId().SetName(kTuneIds[i]);
        if (!pMusic->ParseMod(tune.data(), static_cast<uint32_t>(tune.size())))
        {
            delete pMusic;
            return 0;
        }
        pMusic->m_ModBaseId.Assign(kModBankId);
        pGame->m_sounds.AddModMusic(pMusic);
    }
    return SaveWorld(pWorld);
}

int BuildSoundWorld(CGame* pGame)
{
    CWorld* pWorld = NewWorld(pGame, "bsnd", "Velmoran Sounds", kSoundWorldFile, 0);
    for (const std::string& name : SoundNames())
    {
        const std::vector<uint8_t> wav = BuildWav(name);
        CWavSound* pSound = new CWavSound;
        pSound->GetId().SetName(("bsnd_" + name).c_str());
        if (!pSound->SetData(wav.data(), static_cast<uint32_t>(wav.size())))
        {
            delete pSound;
            return 0;
        }
        // 16-bit mono PCM at 22,050 Hz; 44 bytes of header before the samples.
        pSound->m_nFormat = 3;
        pSound->m_nRate = 4;
        pSound->m_nChannels = 1;
        pSound->m_nDuration = static_cast<uint16_t>((wav.size() - 44) / 2 * 1000 / 22050);
        pGame->m_sounds.AddWavSound(pSound);
    }
    return SaveWorld(pWorld);
}

CTopicList* AddSharedGreeting(CGame* pGame, const char* pId, const char* pText)
{
    CTopicList* pGreeting = new CTopicList;
    pGreeting->GetId().SetName(pId);
    pGreeting->SetTitle("Greeting");
    CTopic* pResponse = new CTopic;
    pResponse->SetText(pText);
    pGreeting->AddTopic(pResponse);
    pGame->m_dialogue.AddGreetingList(pGreeting);
    return pGreeting;
}

// Where a wall face's picture hangs on the face: across it (1 left, 16 centre, 31 right), up it (1 on the
// floor, 31 at the top) and, for chests, out from it (1 against the wall).
constexpr int kAcrossCentre = 16;
constexpr int kOnTheFloor = 1;
constexpr int kAgainstTheWall = 1;
void PlaceOnWall(CMapObjectType* pType, int nAcross, int nUp)
{
    if (!pType)
        return;
    pType->m_values[3] = static_cast<int16_t>(nUp);
    pType->m_values[4] = static_cast<int16_t>(nAcross);
    pType->m_values[5] = kAgainstTheWall;
}

bool AddSky(CGame* pGame, const char* pId, uint8_t nDayKind, uint8_t nCloud, QColor top, QColor horizon,
            uint16_t nFog, uint8_t nDistance)
{
    if (!AddPicture(pGame, pId, DrawSky(top, horizon, nCloud, nCloud + nDayKind), false))
        return false;
    CSkyType* pSky = new CSkyType;
    pSky->GetId().SetName(pId);
    pSky->m_nDayKind = nDayKind;
    pSky->m_nCloud = nCloud;
    pSky->m_nFogColor = nFog;
    pSky->m_nViewDistance = nDistance;
    pGame->m_skyTypes.Add(pSky);
    return true;
}

// A picture of base item types: the catalogue picture and its record in the item table, shown in the
// inventory or lying on the floor.

// A first-person picture set of the frames given (their pictures already in the catalogue).
void AddFpsSet(CGame* pGame, const char* pId, uint8_t nKind, const std::vector<std::string>& frames,
               int8_t nPierceFrame, uint8_t nSlash, int8_t nSlide)
{
    CFpsItem* pSet = new CFpsItem;
    pSet->GetId().SetName(pId);
    pSet->AddName("");
    for (const std::string& frame : frames)
        pSet->AddFrame(StrDup(frame.c_str()));
    pSet->m_nKind = nKind;
    pSet->m_nDefaultFrame = 0;
    pSet->m_nSlideX = nSlide;
    pSet->m_nSlideY = nSlide;
    pSet->m_nPierceFrame = nPierceFrame;
    pSet->m_nSlash = nSlash;
    pGame->m_ItemTypeTable.AddFpsItem(pSet);
}

// A base monster type of the kind with a monster's frames (not a city person's): the pose pictures, drawn
// under the type's id and the slot's number, then the face picture named.
bool AddMonsterBase(CGame* pGame, const char* pId, const char* pName, const char* pPlural, uint8_t nKind,
                    const std::function<QImage(int)>& drawPose, const char* pFaceId)
{
    CBaseMonsterType* pBase = new CBaseMonsterType;
    pBase->GetId().SetName(pId);
    pBase->SetName(pName);
    pBase->SetPlural(pPlural);
    pBase->m_nKind = nKind;
    pBase->SetSlotCount(kMonsterFrameSlots);
    bool bMade = true;
    for (int nPose = 0; nPose < kMonsterFrameSlots - 1; ++nPose)
    {
        const std::string id = pId + std::to_string(nPose + 1);
        bMade &= AddPicture(pGame, id.c_str(), drawPose(nPose), true);
        pBase->SetPictureSlot(nPose, id.c_str());
    }
    pBase->SetPictureSlot(kMonsterFrameSlots - 1, pFaceId);
    pBase->AddName("");
    pBase->SetAttackSound("bsnd_hitmiss");
    pBase->SetDieSound("bsnd_fallmale");
    pGame->m_MonsterTypeTable.AddBaseMonsterType(pBase);
    return bMade;
}

// A spell animation of the kind with its frames drawn in code, each picture named after the animation and
// the frame's number.
bool AddSpellAnim(CGame* pGame, const char* pId, uint8_t nKind, int nFrames,
                  const std::function<QImage(int)>& draw)
{
    CSpellAnim* pAnim = new CSpellAnim;
    pAnim->GetId().SetName(pId);
    pAnim->m_nType = nKind;
    pAnim->AddName("");
    bool bMade = true;
    for (int i = 0; i < nFrames; ++i)
    {
        const std::string id = pId + std::to_string(i + 1);
        bMade &= AddPicture(pGame, id.c_str(), draw(i), true);
        pAnim->AddFrame(id.c_str());
    }
    pGame->m_spellAnims.Add(pAnim);
    return bMade;
}

// The hands the attack and spell animations look up by id, and the sword's swing: frames drawn in code.
bool AddHandSets(CGame* pGame)
{
    constexpr uint8_t kFpsThrowBase = 3;
    constexpr uint8_t kFpsFist = 7;
    constexpr uint8_t kFpsCastOther = 8;
    constexpr uint8_t kFpsCastSelf = 9;
    constexpr uint8_t kFpsCastTouch = 11;
    constexpr int kFrames = 6;
    bool bMade = true;
    auto frames = [&](const char* pPrefix, auto draw)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < kFrames; ++i)
        {
            ids.push_back(std::string(pPrefix) + std::to_string(i + 1));
            bMade &= AddPicture(pGame, ids.back().c_str(), draw(i), true);
        }
        return ids;
    };
    const std::vector<std::string> fist = frames("bres_fpsfist", [](int i) { return DrawFpsHand(0, i); });
    const std::vector<std::string> open = frames("bres_fpsopen", [](int i) { return DrawFpsHand(1, i); });
    const std::vector<std::string> cast = frames("bres_fpscast", [](int i) { return DrawFpsHand(2, i); });
    const std::vector<std::string> sword = frames("bres_fpssword", [](int i) { return DrawFpsSword(i); });
    // Fists and swords slash only (no pierce frame); the sword is a weapon attack with slash frames.
    AddFpsSet(pGame, "bres_fpsfist", kFpsFist, fist, -1, 1, 10);
    AddFpsSet(pGame, "bres_fpsthrow", kFpsThrowBase, open, -1, 0, 10);
    AddFpsSet(pGame, "bres_fpscastself", kFpsCastSelf, cast, -1, 0, 0);
    AddFpsSet(pGame, "bres_fpscasttouch", kFpsCastTouch, cast, -1, 0, 0);
    AddFpsSet(pGame, "bres_fpscastother", kFpsCastOther, cast, -1, 0, 0);
    AddFpsSet(pGame, "bres_fpssword", kFpsWeaponAttack, sword, -1, 1, 10);
    return bMade;
}

int BuildResourceWorld(CGame* pGame)
{
    CWorld* pWorld = NewWorld(pGame, "bres", "Velmoran Resources", kResourceWorldFile, 0);
    bool bMade = true;

    // Floors, ceilings and water: 256 x 256 textures.
    bMade &= AddPicture(pGame, "bres_floorstone", DrawStoneTexture(256, QColor(110, 100, 90), 11), false);
    bMade &= AddPicture(pGame, "bres_ceilingstone", DrawStoneTexture(256, QColor(70, 66, 62), 12), false);
    bMade &= AddPicture(pGame, "bres_water", DrawWaterTexture(256, QColor(40, 80, 150), 0), false);
    bMade &= AddPicture(pGame, "bres_wave1", DrawWaterTexture(256, QColor(40, 90, 140), 1), false);
    bMade &= AddPicture(pGame, "bres_wave2", DrawWaterTexture(256, QColor(40, 90, 140), 2), false);
    // A small PAL floor whose colours the palettes turn.
    bMade &= AddPicture(pGame, "bres_tiles", DrawStoneTexture(256, QColor(150, 120, 80), 13), false);
    bMade &= AddRecolouredPalette(pGame, "bres_tilesblue", "bres_tiles", 180) != nullptr;
    bMade &= AddRecolouredPalette(pGame, "bres_tilesgreen", "bres_tiles", 90) != nullptr;
    bMade &= AddPicture(pGame, "bres_wallstone", DrawWallTexture(QColor(120, 110, 100), 21), false);
    bMade &= AddPicture(pGame, "bres_wallbrick", DrawWallTexture(QColor(150, 70, 50), 22), false);

    AddType(pGame, kKindTexture, "bres_floor", "Stone floor", {"bres_floorstone"});
    AddType(pGame, kKindTexture, "bres_ceiling", "Stone ceiling", {"bres_ceilingstone"});
    AddType(pGame, kKindTexture, "bres_water", "Water", {"bres_water"});
    AddType(pGame, kKindTexture, "bres_tilefloor", "Tiled floor", {"bres_tiles"},
            {"bres_tilesblue", "bres_tilesgreen"});
    AddType(pGame, kKindTextureAnim, "bres_tileanim", "Shimmering tiles", {"bres_tiles", "bres_tiles"},
            {"bres_tilesblue"});
    AddType(pGame, kKindTextureAnim, "bres_wateranim", "Moving water", {"bres_wave1", "bres_wave2"});
    AddType(pGame, kKindWall, "bres_wall", "Stone wall", {"bres_wallstone"});
    AddType(pGame, kKindWall, "bres_brickwall", "Brick wall", {"bres_wallbrick"});

    // Doors, levers, chests, traps and the door openers.
    // The view lays the leaves on the frame at (43, 43) and keeps the frame's top at the wall's height when
    // its height is 240 / 336 of its width: 280 x 200 leaves the leaves' 194 x 140 opening centred, with a
    // sill below it. The door has no back: through the clear opening of an open door the view shows the
    // passage beyond.
    const QColor doorStone(120, 110, 100);
    bMade &= AddPicture(pGame, "bres_doorleaf", DrawDoor(194, 140, QColor(130, 90, 50)), true);
    bMade &= AddPicture(pGame, "bres_doorfront",
                        DrawDoorFrame(QSize(280, 200), QRect(43, 43, 194, 140), doorStone, 23), true);
    // The view sinks a door's side picture 20 rows into the floor: those rows are clear.
    bMade &= AddPicture(pGame, "bres_doorside", DrawDoorJamb(56, 240, 20, doorStone), true);
    AddType(pGame, kKindDoorInner, "bres_doorinner", "Door leaf", {"bres_doorleaf"});
    CMapObjectType* pDoor = AddType(pGame, kKindDoor, "bres_door", "Wooden door", {"bres_doorfront"});
    if (pDoor)
    {
        // Slot 1, the back, stays empty.
        pDoor->SetPictureName(2, "bres_doorside");
        pDoor->m_pSecondTypeId = StrDup("bres_doorinner");
        pDoor->m_pSounds[0] = StrDup("bsnd_cdooropen");
        pDoor->m_pSounds[1] = StrDup("bsnd_cdoorclose");
    }
    bMade &= AddPicture(pGame, "bres_keyhole", DrawItemPicture("bres_keyhole"), true);
    bMade &= AddPicture(pGame, "bres_leveroff", DrawLever(false, false), true);
    bMade &= AddPicture(pGame, "bres_leveron", DrawLever(true, false), true);
    AddType(pGame, kKindDoorOpener, "bres_doormain", "Door keyhole and levers",
            {"bres_keyhole", "bres_leveroff", "bres_leveron"});
    bMade &= AddPicture(pGame, "bres_leversideoff", DrawLever(false, true), true);
    bMade &= AddPicture(pGame, "bres_leversideon", DrawLever(true, true), true);
    // The lever at hand height, the chest on the floor, both in the middle of their wall.
    PlaceOnWall(AddType(pGame, kKindLever, "bres_lever", "Wall lever",
                        {"bres_leveron", "bres_leveroff", "bres_leversideon", "bres_leversideoff"}),
                kAcrossCentre, 12);
    bMade &= AddPicture(pGame, "bres_chestfront", DrawChest(false), true);
    bMade &= AddPicture(pGame, "bres_chestside", DrawChest(true), true);
    PlaceOnWall(AddType(pGame, kKindContainer, "bres_chest", "Chest", {"bres_chestfront", "bres_chestside"}),
                kAcrossCentre, kOnTheFloor);
    bMade &= AddPicture(pGame, "bres_spikesin", DrawSpikes(false), true);
    bMade &= AddPicture(pGame, "bres_spikesout", DrawSpikes(true), true);
    AddType(pGame, kKindTrap, "bres_trap", "Spike trap", {"bres_spikesin", "bres_spikesout"});
    // Stairs: a doorway's frame with the steps seen through its opening at (44, 44), up or down.
    bMade &= AddPicture(pGame, "bres_stairframe",
                        DrawDoorFrame(QSize(280, 200), QRect(44, 44, 192, 140), doorStone, 24), true);
    bMade &= AddPicture(pGame, "bres_stairsup", DrawSteps(192, 140, false, doorStone), false);
    bMade &= AddPicture(pGame, "bres_stairsdown", DrawSteps(192, 140, true, doorStone), false);
    AddType(pGame, kKindStair, "bres_stairs", "Stone stairs",
            {"bres_stairframe", "bres_stairsup", "bres_stairsdown"});
    // Where stairs and teleports put the party: nothing to see.
    AddType(pGame, kKindPosition, "bres_position", "Arrival position", {});
    for (int i = 0; i < 4; ++i)
        bMade &= AddPicture(pGame, ("bres_flame" + std::to_string(i + 1)).c_str(), DrawFlame(i), true);
    AddType(pGame, kKindAnimation, "bres_animfire", "Fire",
            {"bres_flame1", "bres_flame2", "bres_flame3", "bres_flame4"});

    // A spark that flies to its target and bursts there, and the fire a fire trap sets off before the party.
    bMade &= AddSpellAnim(pGame, "bres_spark", kSpellAnimMoveAndTarget, 4, DrawSpark);
    bMade &= AddSpellAnim(pGame, kFireBurstAnimId, kSpellAnimTarget, kFireBurstFrames, DrawFireBurst);

    bMade &= AddHandSets(pGame);

    // The town's things: a shelf and a banner for walls, a fountain, a footbridge and a raised floor.
    bMade &= AddPicture(pGame, "bres_shelffront", DrawShelf(false), true);
    bMade &= AddPicture(pGame, "bres_shelfside", DrawShelf(true), true);
    PlaceOnWall(AddType(pGame, kKindShelf, "bres_shelf", "Wall shelf", {"bres_shelffront", "bres_shelfside"}),
                kAcrossCentre, 8);
    bMade &= AddPicture(pGame, "bres_banner", DrawBanner(QColor(40, 70, 150)), true);
    PlaceOnWall(AddType(pGame, kKindWallDecor, "bres_banner", "Banner", {"bres_banner"}), kAcrossCentre, 10);
    std::vector<std::string> fountain;
    for (int i = 0; i < 4; ++i)
    {
        fountain.push_back("bres_fountain" + std::to_string(i + 1));
        bMade &= AddPicture(pGame, fountain.back().c_str(), DrawFountain(i), true);
    }
    if (CMapObjectType* pFountain = AddType(pGame, kKindBlockAnim, "bres_fountain", "Fountain", fountain))
        pFountain->m_pSounds[0] = StrDup("bsnd_fountain");
    bMade &= AddPicture(pGame, "bres_planks", DrawPlanks(336, 120), true);
    AddType(pGame, kKindFootbridge, "bres_footbridge", "Footbridge", {"bres_planks"});
    AddType(pGame, kKindTexture, "bres_raisedfloor", "Raised floor", {"bres_tiles"});

    // Faces and the cyclops.
    bMade &= AddPicture(pGame, "bres_headunknown", DrawFace(QColor(0, 0, 0), QColor(0, 0, 0), true), false);
    bMade &=
        AddPicture(pGame, "bres_head34", DrawFace(QColor(220, 180, 150), QColor(90, 60, 30), false), false);
    auto addFace = [pGame](const char* pFaceId, bool bPlayerFace)
    {
        CNpcFace* pFace = new CNpcFace;
        pFace->GetId().SetName(pFaceId);
        pFace->m_bPlayerFace = bPlayerFace ? 1 : 0;
        pGame->m_npcFaces.Add(pFace);
    };
    addFace("bres_head34", true);
    addFace("bres_headunknown", false);
    // Player faces, one for each race; the new player starts with the first.
    struct RaceFace
    {
        const char* pId;
        QColor skin, hair;
    };
    for (const RaceFace& face :
         {RaceFace{"bres_head00_raceetherim", QColor(235, 205, 175), QColor(230, 200, 90)},
          RaceFace{"bres_head01_racerasvim", QColor(170, 180, 160), QColor(40, 40, 40)},
          RaceFace{"bres_head02_raceseiry", QColor(200, 150, 110), QColor(150, 40, 30)},
          RaceFace{"bres_head03_racederth", QColor(150, 110, 80), QColor(20, 20, 20)},
          RaceFace{"bres_head04_racenogur", QColor(140, 170, 110), QColor(70, 60, 40)}})
    {
        bMade &= AddPicture(pGame, face.pId, DrawFace(face.skin, face.hair, false), false);
        addFace(face.pId, true);
    }
    // Faces offered to NPCs only, for the demo's people: the keeper, an old man with a white beard round a
    // bald head; the gambler in his cap; the trainer, a bearded fire mage in his red hood; the smith with her
    // copper hair tied back; the enchanter with long black hair and violet eyes.
    FaceLook gambler{QColor(205, 160, 120), QColor(40, 30, 25)};
    gambler.headwear = FaceLook::Cap;
    gambler.headwearColour = QColor(40, 110, 70);
    FaceLook trainer{QColor(190, 140, 105), QColor(150, 64, 30), FaceLook::Bald, true};
    trainer.headwear = FaceLook::Hood;
    trainer.headwearColour = QColor(150, 40, 30);
    struct PersonFace
    {
        const char* pId;
        FaceLook look;
    };
    for (const PersonFace& face :
         {PersonFace{kKeeperFaceId,
                     FaceLook{QColor(226, 192, 168), QColor(214, 212, 204), FaceLook::Bald, true}},
          PersonFace{kGamblerFaceId, gambler}, PersonFace{kTrainerFaceId, trainer},
          PersonFace{kSmithFaceId, FaceLook{QColor(232, 182, 150), QColor(190, 92, 40), FaceLook::Tied}},
          PersonFace{kEnchanterFaceId, FaceLook{QColor(240, 215, 200), QColor(30, 28, 48), FaceLook::Long,
                                                false, QColor(120, 60, 170)}}})
        bMade &= AddFace(pGame, face.pId, DrawFace(face.look), false);
    bMade &= AddPicture(pGame, "bres_cyclopsface", DrawFace(QColor(110, 160, 100), QColor(60, 40, 20), false),
                        false);
    bMade &= AddMonsterBase(
        pGame, "bres_cyclops", "Cyclops", "Cyclopes", kMonsterKindCreature,
        [](int nPose) { return DrawCreature(128, 160, QColor(90, 140, 80), nPose); }, "bres_cyclopsface");
    // A man: a person's body that stands and fights as monsters do, for the people of the dungeons.
    bMade &= AddMonsterBase(
        pGame, "bres_man", "Man", "Men", kMonsterKindHumanoid,
        [](int nPose) { return DrawPersonPose(96, 160, QColor(96, 100, 124), QColor(220, 180, 150), nPose); },
        "bres_head34");
    // Townsfolk: city people who walk about.
    CBaseMonsterType* pTownsman = new CBaseMonsterType;
    pTownsman->GetId().SetName("bres_townsman");
    pTownsman->SetName("Townsman");
    pTownsman->SetPlural("Townsfolk");
    pTownsman->m_nKind = kMonsterKindCityNpc;
    // A city person's slots: three walking steps seen from the back, from the side and from the front, then
    // the face.
    pTownsman->SetSlotCount(kCityNpcFrameSlots);
    constexpr int kPersonViews = 3;
    constexpr int kPersonSteps = 3;
    for (int nView = 0; nView < kPersonViews; ++nView)
    {
        for (int nStep = 0; nStep < kPersonSteps; ++nStep)
        {
            const int nSlot = nView * kPersonSteps + nStep;
            const std::string id = "bres_townsman" + std::to_string(nSlot + 1);
            bMade &= AddPicture(pGame, id.c_str(),
                                DrawPerson(96, 160, QColor(170, 120, 70), QColor(220, 180, 150), nView, nStep),
                                true);
            pTownsman->SetPictureSlot(nSlot, id.c_str());
        }
    }
    pTownsman->SetPictureSlot(kCityNpcFrameSlots - 1, "bres_head34");
    pTownsman->AddName("");
    pTownsman->SetDieSound("bsnd_fallmale");
    pGame->m_MonsterTypeTable.AddBaseMonsterType(pTownsman);
    AddSharedGreeting(pGame, "bres_monster", "The creature stares at you and says nothing you understand.");
    AddSharedGreeting(pGame, "bres_cyclops", "The cyclops grunts: \"Go away, little one.\"");

    // Skies: the thunderstorm, found by id, and one for each time of day.
    bMade &= AddSky(pGame, "bres_sky-thunder", kSkySpecial, 100, QColor(40, 40, 50), QColor(90, 90, 100),
                    0x4208, 60);
    bMade &= AddSky(pGame, "bres_sky-day", kSkyDaylight, 30, QColor(60, 110, 200), QColor(170, 200, 230),
                    0xAD7F, 100);
    bMade &= AddSky(pGame, "bres_sky-night", kSkyNight, 10, QColor(5, 5, 20), QColor(30, 30, 60), 0x0842, 60);
    bMade &= AddSky(pGame, "bres_sky-dusk", kSkyMorningEvening, 40, QColor(80, 60, 120), QColor(240, 150, 80),
                    0x6A6A, 80);

    // What piles of random items show on the floor: a sack for each quality, bigger and richer as it rises.
    struct RandomDrop
    {
        const char* pId;
        int nWidth;
        int nHeight;
        QColor cloth;
    };
    const RandomDrop kRandomDrops[] = {{"bres_droprandomcheap", 30, 28, QColor(150, 120, 80)},
                                       {"bres_droprandomnormal", 36, 32, QColor(110, 130, 80)},
                                       {"bres_droprandombetter", 42, 36, QColor(70, 100, 160)},
                                       {"bres_droprandombest", 48, 40, QColor(120, 70, 150)},
                                       {"bres_droprandomsuper", 54, 46, QColor(170, 40, 40)}};
    for (int i = 0; i < 5; ++i)
    {
        const RandomDrop& drop = kRandomDrops[i];
        bMade &= AddItemPicture(pGame, drop.pId, DrawSack(drop.nWidth, drop.nHeight, drop.cloth, i), false);
    }
    return bMade ? SaveWorld(pWorld) : 0;
}

int BuildBaseWorld(CGame* pGame)
{
    CWorld* pWorld = NewWorld(pGame, "base", "Velmoran", kBaseWorldFile, 0);
    bool bMade = true;

    bMade &= AddPicture(pGame, "base_grass", DrawGroundTexture(256, QColor(70, 120, 50), 31), false);
    bMade &= AddPicture(pGame, "base_water", DrawWaterTexture(64, QColor(30, 70, 140), 0), false);
    bMade &= AddRecolouredPalette(pGame, "base_waterswamp", "base_water", 60) != nullptr;
    CMapObjectType* pGrass = AddType(pGame, kKindTexture, "base_grass", "Grass", {"base_grass"});
    pWorld->m_pWaterType =
        AddType(pGame, kKindTexture, "base_water", "Water", {"base_water"}, {"base_waterswamp"});
    pWorld->m_pWaterPalette = nullptr;

    // Food, water and a potion of the player's own brewing.
    // Each has an inventory picture and a picture of its own for lying on the floor.
    for (const char* pId : {"base_bread", "base_waterskin", "base_flask"})
        bMade &= AddItemPicture(pGame, pId, DrawItemPicture(pId), true);
    bMade &= AddItemPicture(pGame, "base_dropbread", DrawLyingLoaf(kBreadCrust), false);
    bMade &= AddItemPicture(pGame, "base_dropwaterskin", DrawLyingSkin(kSkinLeather), false);
    bMade &= AddItemPicture(pGame, "base_dropflask", DrawLyingFlask(kPotionColour), false);
    constexpr uint8_t kComestible = 14;
    constexpr uint8_t kPotion = 8;
    constexpr uint8_t kHomemadePotion = 1;
    const CBaseItemType* pFood =
        AddBaseItemType(pGame, "base_foodbase", "base_bread", "base_dropbread", kComestible, 1);
    const CBaseItemType* pDrink =
        AddBaseItemType(pGame, "base_drinkbase", "base_waterskin", "base_dropwaterskin", kComestible, 2);
    const CBaseItemType* pFlask =
        AddBaseItemType(pGame, "base_potionbase", "base_flask", "base_dropflask", kPotion, 1);
    AddItemType(pGame, pFood, "base_bread", "Bread", 2, 0);
    AddItemType(pGame, pDrink, "base_waterskin", "Water", 1, 0);
    AddItemType(pGame, pFlask, "base_homepotion", "Healing", 20, kHomemadePotion);

    // A scroll of sparks: its first effect casts the spell, which harms whatever it hits.
    CSpell* pSparks = new CSpell;
    pSparks->GetId().SetName("base_sparks");
    pSparks->m_pName = StrDup("Sparks");
    pSparks->m_pDescription = StrDup("A shower of sparks burns the target.");
    pSparks->m_pMoveAnim = StrDup("bres_spark");
    pSparks->m_pTargetAnim = StrDup("bres_spark");
    pSparks->m_pMoveSound = StrDup("bsnd_spellcast0");
    pSparks->m_nSchool = kSchoolMagicItems;
    pSparks->m_nTargetMode = kSpellTargetTarget;
    pSparks->m_nManaBase = 5;
    CEffect* pBurn = (new CEffect)->InitForUsage(kUsageSpell);
    pBurn->m_nKind = kEffectDamageAll;
    pBurn->m_nMagnitudeBase = 8;
    pBurn->m_nMagnitudePerLevel = 100;
    pSparks->AddEffect(pBurn);
    pGame->m_spells.Add(pSparks);
    // The spell a fire trap casts at the party: a burst of flame whose strength grows with the trap level.
    CSpell* pFireTrap = new CSpell;
    pFireTrap->GetId().SetName(kFireTrapSpellId);
    pFireTrap->m_pName = StrDup("Fireball");
    pFireTrap->m_pDescription = StrDup("A ball of fire bursts over the one who sets it off.");
    pFireTrap->m_pTargetAnim = StrDup(kFireBurstAnimId);
    pFireTrap->m_nSchool = kSchoolAttack;
    pFireTrap->m_nTargetMode = kSpellTargetTarget;
    CEffect* pFlame = (new CEffect)->InitForUsage(kUsageSpell);
    pFlame->m_nKind = kEffectDamageAll;
    pFlame->m_nMagnitudeBase = 4;
    pFlame->m_nMagnitudePerLevel = 60;
    pFireTrap->AddEffect(pFlame);
    pGame->m_spells.Add(pFireTrap);
    const QColor paper(230, 215, 170);
    const QColor seal(170, 30, 30);
    bMade &= AddItemPicture(pGame, "base_scroll", DrawScrollIcon(paper, seal), true);
    bMade &= AddItemPicture(pGame, "base_dropscroll", DrawLyingScroll(paper, seal), false);
    constexpr uint8_t kMagic = 9;
    constexpr uint8_t kScroll = 1;
    const CBaseItemType* pScrollBase =
        AddBaseItemType(pGame, "base_scrollbase", "base_scroll", "base_dropscroll", kMagic, kScroll);
    AddItemType(pGame, pScrollBase, "base_sparkscroll", "Sparks", 30, 0);
    if (CItemType* pScroll = pGame->m_ItemTypeTable.FindItemType("base_sparkscroll"))
    {
        CEffect* pCast = (new CEffect)->InitForUsage(kUsageScroll);
        pCast->m_nKind = kEffectCastSpell;
        pCast->m_nMode = kEffectModeCastSpell;
        pCast->m_nMagnitudePerLevel = 300;
        pCast->SetArgument("base_sparks");
        delete pScroll->m_pEffects;
        pScroll->m_pEffects = new CEffectList;
        pScroll->m_pEffects->Add(pCast);
    }

    // A sword: a weapon whose base type swings the sword's first-person set.
    bMade &= AddItemPicture(pGame, "base_longsword", DrawSwordIcon(), true);
    bMade &= AddItemPicture(pGame, "base_droplongsword", DrawLyingSword(), false);
    constexpr uint8_t kLongSword = 2;
    CBaseItemType* pSwordBase = AddBaseItemType(pGame, "base_longswordbase", "base_longsword",
                                                "base_droplongsword", kItemCategoryWeapon, kLongSword);
    pSwordBase->SetFpsItem("bres_fpssword");
    pSwordBase->m_nMinDamage = 6;
    pSwordBase->m_nMaxDamage = 12;
    pSwordBase->m_nWeight = 300;
    // A blade can be enchanted, and is worth the storage for it.
    constexpr uint16_t kSwordEnchantStorage = 100;
    pSwordBase->m_nEnchantStorage = kSwordEnchantStorage;
    AddItemType(pGame, pSwordBase, "base_longsword", "Long Sword", 40, 0);

    CZared* pMain = new CZared;
    pMain->GetId().SetName("base_main");
    pMain->SetTitle("The Heart of Velmoran");
    pMain->SetDescription("Find out what lies beneath the old keep.");
    pGame->m_quests.Add(pMain);

    CMonsterType* pCyclops = new CMonsterType;
    pCyclops->GetId().SetName("base_cyclops");
    pCyclops->SetBaseType(pGame->m_MonsterTypeTable.FindBaseMonsterType("bres_cyclops"));
    pCyclops->SetName("Cyclops");
    // A new party's fists do not get through its hide, the long sword of the demo keep does; a fight with
    // the sword from full health is won with a good part of the party's hit points lost.
    pCyclops->m_nStats[kStatHitPoints] = 30;
    pCyclops->m_nStats[kStatMinDamage] = 3;
    pCyclops->m_nStats[kStatMaxDamage] = 7;
    pCyclops->m_nStats[kStatArmorClass] = 2;
    pCyclops->m_nStats[kStatExperience] = 40;
    pGame->m_MonsterTypeTable.AddMonsterType(pCyclops);

    // Peaceful townsfolk: city people (attitude 4) who walk about, never attack and guard their purses.
    CMonsterType* pTownsman = new CMonsterType;
    pTownsman->GetId().SetName("base_townsman");
    pTownsman->SetBaseType(pGame->m_MonsterTypeTable.FindBaseMonsterType("bres_townsman"));
    pTownsman->SetName("Townsman");
    pTownsman->m_nKind = kMonsterKindCityNpc;
    pTownsman->m_nFlags = 0;
    pTownsman->m_nAttackKind = 0;
    pTownsman->m_nStealGuard = 30;
    pTownsman->m_nStats[kStatHitPoints] = 12;
    pGame->m_MonsterTypeTable.AddMonsterType(pTownsman);

    pWorld->m_SurfaceBaseId.Assign(kBaseSurfaceId);
    pWorld->m_nGridWidth = kBaseGridSize;
    pWorld->m_nGridHeight = kBaseGridSize;
    for (const char* pId : kBaseSurfaceMaps)
    {
        CMapArea* pMap = AddMap(pWorld, pId, "Plains of Velmoran", true, pGrass, nullptr);
        pMap->ComputeUsedRect();
    }
    return bMade ? SaveWorld(pWorld) : 0;
}

} // namespace

int WriteBaseWorlds(CGame* pGame)
{
    // In the order the editor loads them: each stands on the ones before.
    return BuildMusicWorld(pGame) && BuildSoundWorld(pGame) && BuildResourceWorld(pGame) &&
                   BuildBaseWorld(pGame)
               ? 1
               : 0;
}

} // namespace kit
