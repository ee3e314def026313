/*
 * Checks the sky, fog, clouds, rain, thunder, cover and clock of the main game screen by setting
 * its fields and calling its update methods directly, without running game ticks. A shared fixture
 * builds a surface map, a dungeon and two skies, then enters the surface, so a test that needs the
 * dungeon enters it itself. UpdateSky turns the hour, the map and a forced sky into view settings;
 * UpdateWeather rolls clouds and moves the rain; UpdateRainParticles hands the rain level to the
 * renderer. Screen, maps and skies are changed in place, so later steps of a test build on what
 * earlier ones left.
 */
#include "WindowFixture.h"

#include "tests/support/CataloguePictures.h"

#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/world/SkyTypeTable.h"

#include <gtest/gtest.h>

using window_testing::WindowFixture;

namespace
{

// The clock counts minutes, so a day is 24 * 60 of them; adding kDay moves a time to the same hour
// of the next day.
constexpr uint32_t kDay = 1440;

// Minutes since midnight on the first day: At(23, 30) is 23 * 60 + 30 = 1410.
uint32_t At(int nHour, int nMinute)
{
    return static_cast<uint32_t>(nHour * 60 + nMinute);
}

// A surface map and a dungeon of one world, with a day and a night sky of cloud level 40.
class Weather : public ::testing::Test
{
protected:
    // The seed is set first, so that weather rolled while the window loads is the same on every
    // run. The skies and the surface exist before Enter loads the window.
    Weather()
    {
        f.game.m_pRandom->Seed(99);
        surface = f.AddSurface(1, 1);
        dungeon = f.AddMap("test_cave", false);
        daySky = AddSky("test_sky-day", kSkyDaylight, 0x0011, 3);
        nightSky = AddSky("test_sky-night", kSkyNight, 0x0022, 0);
        f.Enter(surface);
        // This Enter does not place the party, so the position is set by hand afterwards; the
        // window is not reloaded for it.
        screen.m_playerX = 10;
        screen.m_playerY = 10;
    }

    // The sky and its catalogue picture share one id and one fog colour. The returned pointer is
    // the object put into the game's table, so a test can change a sky later and the next
    // UpdateSky works with the change.
    CSkyType* AddSky(const char* pId, uint8_t nDayKind, uint16_t nFog, int8_t nScroll)
    {
        testing_support::AddCataloguePicture(f.game, pId, 8, 8, nFog);
        CSkyType* pSky = new CSkyType;
        pSky->GetId().SetName(pId);
        pSky->m_nDayKind = nDayKind;
        pSky->m_nCloud = 40;
        pSky->m_nFogColor = nFog;
        pSky->m_nScroll = nScroll;
        f.game.m_skyTypes.Add(pSky);
        return pSky;
    }
    CRenderer& Renderer() { return *f.game.m_pSurface->m_pRenderer; }

    // Must stay above screen: members are initialised in the order of declaration, and screen
    // binds to *f.screen.
    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* surface = nullptr;
    CMapArea* dungeon = nullptr;
    CSkyType* daySky = nullptr;
    CSkyType* nightSky = nullptr;
};

TEST_F(Weather, TheSurfaceSkySetsFogAndViewDistanceByItsPercentAndTheTime)
{
    struct Case
    {
        uint8_t nPercent;
        uint32_t nMinutes;
        int nFogStart;
        int nViewDistance;
        uint16_t nFogColor;
    };
    // By day the fog start goes 0, 1, 2 and the view distance 3, 5, 7 as the percentage goes 0,
    // 50, 100. At 23:00 the full percentage still gives distance 7, but the fog starts at 1
    // instead of 2.
    const Case cases[] = {{100, At(14, 0), 2, 7, 0x0011},
                          {100, At(23, 0), 1, 7, 0x0022},
                          {50, At(14, 0), 1, 5, 0x0011},
                          {0, At(14, 0), 0, 3, 0x0011}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int{c.nPercent} << " at " << c.nMinutes);
        daySky->m_nViewDistance = c.nPercent;
        nightSky->m_nViewDistance = c.nPercent;
        screen.m_gameMinutes = c.nMinutes;
        // Cleared so that the two flags checked below can only come from this call.
        screen.m_view.m_nFlags = 0;
        screen.UpdateSky(0);
        EXPECT_EQ(screen.m_fogStart, c.nFogStart);
        EXPECT_EQ(screen.m_viewDistance, c.nViewDistance);
        // The view holds both distances multiplied by 336: a distance of 7 becomes 2352.
        EXPECT_EQ(screen.m_view.m_nFogStart, c.nFogStart * 336);
        EXPECT_EQ(screen.m_view.m_nViewDistance, c.nViewDistance * 336);
        EXPECT_EQ(screen.m_view.m_nFogColor, c.nFogColor);
        EXPECT_EQ(screen.m_view.m_nFlags & (kViewFlagSkyVisible | kViewFlagWeather),
                  kViewFlagSkyVisible | kViewFlagWeather);
    }
    // The last case ran at 14:00, so the picture and the scroll of 3 belong to the day sky.
    EXPECT_NE(screen.m_view.m_nSkyPicture, 0);
    EXPECT_EQ(screen.m_driftOn, 3);
    screen.m_gameMinutes = At(2, 0);
    screen.UpdateSky(0);
    EXPECT_EQ(screen.m_driftOn, 0); // the night sky does not scroll
}

TEST_F(Weather, WithoutASkyForTheHourTheFogBandShowsAtFullDistance)
{
    // With the day sky turned into a special one, no sky of the daylight kind is left for noon.
    daySky->m_nDayKind = kSkySpecial;
    screen.m_gameMinutes = At(12, 0);
    // A colour that neither sky has: finding it again afterwards proves that UpdateSky leaves the
    // fog colour alone when it has no sky to take one from.
    screen.m_view.m_nFogColor = 0x0777;
    screen.UpdateSky(0);
    EXPECT_EQ(screen.m_view.m_nFlags & (kViewFlagSkyVisible | kViewFlagWeather), kViewFlagWeather);
    EXPECT_EQ(screen.m_viewDistance, 7);
    EXPECT_EQ(screen.m_view.m_nFogColor, 0x0777);
    EXPECT_EQ(screen.m_driftOn, 0);
}

TEST_F(Weather, ADungeonTakesItsOwnDistanceAndFogAndShowsItsCeilingInsteadOfSky)
{
    // The ceiling stands in the sky's place in the view: index 33 must come out as the sky
    // picture, and Palette(2), whose catalogue index is 3, as the sky palette.
    CMapObjectType* pCeiling = f.Type(kKindTexture, "test_ceiling");
    pCeiling->AddPictureSlot(new CPictureName);
    pCeiling->m_pictureIndexes.Add(uint16_t{33});
    dungeon->m_pCeilingType = pCeiling;
    dungeon->m_pCeilingPalette = f.Palette(2);
    dungeon->m_nFogColor = 0x1234;
    dungeon->m_nViewDistance = 100;
    // Loading the window already applies the dungeon's settings; no UpdateSky call is needed
    // before the checks.
    f.Enter(dungeon);
    EXPECT_EQ(screen.m_fogStart, 1);
    EXPECT_EQ(screen.m_viewDistance, 6);
    EXPECT_EQ(screen.m_view.m_nFogColor, 0x1234);
    EXPECT_EQ(screen.m_view.m_nFlags & (kViewFlagSkyVisible | kViewFlagWeather), 0);
    EXPECT_EQ(screen.m_view.m_nSkyPicture, 33);
    EXPECT_EQ(screen.m_view.m_nSkyPalette, 3);
    EXPECT_EQ(screen.m_driftOn, 0);

    // The dungeon's scale differs from the surface's: 100 gives 6 rather than 7, and 10 gives 1,
    // below the 3 that the surface keeps even at 0 percent.
    dungeon->m_nViewDistance = 10;
    screen.UpdateSky(0);
    EXPECT_EQ(screen.m_fogStart, 0);
    EXPECT_EQ(screen.m_viewDistance, 1);
}

TEST_F(Weather, ScriptValuesAreClampedAndAnUnknownSkyIsDropped)
{
    // Rain is held to 0..999 and cloud to at most 100. A null sky id is accepted and leaves the
    // stored id empty.
    screen.SetWeatherRain(1500);
    EXPECT_EQ(screen.GetWeatherRain(), 999);
    screen.SetWeatherRain(-4);
    EXPECT_EQ(screen.GetWeatherRain(), 0);
    screen.SetWeatherCloud(nullptr, 130);
    EXPECT_EQ(screen.GetWeatherCloud(), 100);
    EXPECT_STREQ(screen.m_SkyId.GetString(), "");

    screen.m_gameMinutes = At(23, 0); // night, but the forced sky wins
    screen.SetWeatherCloud("test_sky-day", 50);
    EXPECT_EQ(screen.m_view.m_nFogColor, 0x0011);
    EXPECT_STREQ(screen.m_SkyId.GetString(), "test_sky-day");
    // An id that no sky has also drops the sky forced before it, so the choice falls back to the
    // hour: at 23:00 the night sky's fog colour returns. SetWeatherCloud refreshes the view
    // itself, as no UpdateSky call stands in between.
    screen.SetWeatherCloud("test_nosuchsky", 50);
    EXPECT_STREQ(screen.m_SkyId.GetString(), "");
    EXPECT_EQ(screen.m_view.m_nFogColor, 0x0022);
}

TEST_F(Weather, CloudsAboveEightyBringARainSpell)
{
    // The rolls are random, so the ranges are tried with thirty seeds. From the second seed on,
    // the step with cloud 80 starts from the rain that the step with 81 left, and so also shows
    // that a fresh roll ends a spell.
    for (int nSeed = 1; nSeed <= 30; ++nSeed)
    {
        f.game.m_pRandom->Seed(static_cast<uint32_t>(nSeed));
        surface->m_nFixedCloud = 80;
        screen.UpdateWeather(1);
        EXPECT_EQ(screen.GetWeatherCloud(), 80);
        EXPECT_EQ(screen.GetWeatherRain(), 0);
        EXPECT_GE(screen.m_weatherCountdown, 60);
        EXPECT_LT(screen.m_weatherCountdown, 120);

        // One above the limit is enough: 80 stays dry, 81 must start with a rain level of at least
        // 275.
        surface->m_nFixedCloud = 81;
        screen.UpdateWeather(1);
        EXPECT_GE(screen.GetWeatherRain(), 275) << nSeed;
        EXPECT_LE(screen.GetWeatherRain(), 999) << nSeed;
        EXPECT_GE(screen.m_rainTarget, 0) << nSeed;
        EXPECT_LE(screen.m_rainTarget, 999) << nSeed;
    }
}

TEST_F(Weather, TheRainLevelHeadsForItsTargetAndStaysInItsRange)
{
    // Always cloudy: spells follow one another, some starting at the very top of the range.
    surface->m_nFixedCloud = 100;
    // The argument 1 rolls new weather at once; the 0 in the loop only lets it run on from there.
    screen.UpdateWeather(1);
    for (int n = 0; n < 20000; ++n)
    {
        screen.UpdateWeather(0);
        ASSERT_GE(screen.GetWeatherRain(), 0) << n;
        ASSERT_LE(screen.GetWeatherRain(), 999) << n;
        screen.m_thunderPending = 0;
    }

    // A script set the level past the target: it turns round.
    screen.m_rainTarget = 500;
    // The step points away from the target: 900 lies above 500, yet the step is +1. One update
    // must turn it to -1 and already move the level to 899. The countdown is 0 so that nothing
    // holds the level back.
    screen.m_rainStep = 1;
    screen.m_weatherCountdown = 0;
    screen.SetWeatherRain(900);
    screen.UpdateWeather(0);
    EXPECT_EQ(screen.GetWeatherRain(), 899);
    EXPECT_EQ(screen.m_rainStep, -1);
}

TEST_F(Weather, ThunderOnlyOnRainySurfaceMapsWithoutSnowAndNeverTwiceInTenSeconds)
{
    struct Case
    {
        const char* what;
        bool bDungeon;
        bool bSnow;
        int nRain;
        int nFlashes;
    };
    // The two rain cases place the limit for thunder above 499 and no higher than 600. Snow and
    // the dungeon have enough rain and must still give none.
    const Case cases[] = {{"rain", false, false, 600, 1},
                          {"light rain", false, false, 499, 0},
                          {"snow", false, true, 600, 0},
                          {"dungeon", true, false, 600, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        f.Enter(c.bDungeon ? dungeon : surface);
        // Sets or clears the snow bit alone, so each case undoes the one before it and the map's
        // other flags stay.
        surface->m_nFlags =
            static_cast<uint16_t>(c.bSnow ? surface->m_nFlags | kMapSnow : surface->m_nFlags & ~kMapSnow);
        // Forgets the last thunder, so that the wait after one case's strike cannot silence the
        // next case.
        screen.m_thunderTime = 0;
        screen.SetWeatherRain(c.nRain);
        // Far more than the 300 calls below, to keep the rain at the level under test.
        screen.m_weatherCountdown = 1000000;
        int nFlashes = 0;
        for (int n = 0; n < 300; ++n)
        {
            // On the surface the flag starts at 0, so each one counted is a new strike. In the
            // dungeon it starts at 1, and the expected count of 0 shows that UpdateWeather takes a
            // pending strike back there.
            screen.m_thunderPending = c.bDungeon ? 1 : 0;
            screen.UpdateWeather(0);
            if (screen.m_thunderPending)
                ++nFlashes;
        }
        EXPECT_EQ(nFlashes, c.nFlashes);
    }
}

TEST_F(Weather, PassingADayAtOnceChangesTheDayOnceAndRollsWeatherAndSkyAfresh)
{
    surface->m_nFixedCloud = 95;
    screen.m_gameMinutes = At(23, 30);
    screen.SetWeatherRain(0);
    screen.m_view.m_nFogColor = 0;
    // Blanking a floor record that was not zero leaves a mark that only a rebuilt view removes.
    CViewCell* pCell = screen.GetViewCell(12, 12);
    const uint16_t nFloorRecord = pCell->m_nFloorLayer;
    ASSERT_NE(nFloorRecord, 0);
    pCell->m_nFloorLayer = 0;

    // 24 hours from 1410 give 2850 minutes, which is day 2, since days count from 1. Cloud 95 lies
    // above eighty, so the fresh roll must bring rain.
    screen.PassTime(0, 24, 0);
    EXPECT_EQ(screen.GetMinutes(), kDay + At(23, 30));
    EXPECT_EQ(screen.GetDay(), 2u);
    EXPECT_EQ(screen.GetWeatherCloud(), 95);
    EXPECT_GT(screen.GetWeatherRain(), 0);
    EXPECT_EQ(screen.m_view.m_nFogColor, 0x0022); // the night sky
    EXPECT_NE(pCell->m_nFloorLayer, 0);           // the view was rebuilt

    screen.PassTime(0, -5, 0); // the clock never goes back
    EXPECT_EQ(screen.GetMinutes(), kDay + At(23, 30));

    // At its end (a damaged save) the clock stops whatever moves it.
    screen.m_gameMinutes = UINT32_MAX - 30;
    // Eight hours are 480 minutes; added to UINT32_MAX - 30 they would wrap round to 449, so the
    // clock stops at its largest value instead.
    screen.PassHours(8);
    EXPECT_EQ(screen.GetMinutes(), UINT32_MAX);
    screen.AdvanceMinute();
    EXPECT_EQ(screen.GetMinutes(), UINT32_MAX);
}

TEST_F(Weather, RainParticlesFollowTheLevelAndTheMap)
{
    screen.m_gameMinutes = At(12, 0);
    screen.SetWeatherRain(300);
    // With 1 the particle count jumps to the rain level; with 0, as below, only the target changes
    // and the count follows later.
    screen.UpdateRainParticles(1);
    EXPECT_EQ(Renderer().m_nParticleCount, 300);
    EXPECT_EQ(Renderer().m_nParticleColor, surface->m_nRainColor);
    EXPECT_EQ(Renderer().m_nParticleMode, 0);

    screen.SetWeatherRain(100);
    screen.UpdateRainParticles(0);
    EXPECT_EQ(Renderer().m_nParticleCount, 300); // the others vanish as they leave the view
    EXPECT_EQ(Renderer().m_nParticleTarget, 100);

    // Snow goes by the rain level too, but in mode 1, and at 2:00 it takes the map's night colour.
    surface->m_nFlags |= kMapSnow;
    screen.m_gameMinutes = At(2, 0);
    screen.UpdateRainParticles(1);
    EXPECT_EQ(Renderer().m_nParticleCount, 100);
    EXPECT_EQ(Renderer().m_nParticleMode, 1);
    EXPECT_EQ(Renderer().m_nParticleColor, surface->m_nRainColorNight);
}

TEST_F(Weather, UnderARoofOfTheSurfaceThePartyIsUnderCover)
{
    CMapObjectType* pRoof = f.Type(kKindWall, "test_roof");
    CMapCellHigh* pHigh = screen.GetHighCell(10, 10);
    // A block in the high cell over the party's own position counts as a roof; one step east, at x
    // = 11, there is none.
    pHigh->m_pBlock = pRoof;
    screen.UpdateRoofFlag();
    EXPECT_EQ(screen.m_underRoof, 1);
    EXPECT_TRUE(screen.m_view.m_nFlags & kViewFlagUnderCover);

    screen.m_playerX = 11;
    screen.UpdateRoofFlag();
    EXPECT_EQ(screen.m_underRoof, 0);
    EXPECT_FALSE(screen.m_view.m_nFlags & kViewFlagUnderCover);
    // Taken off before the dungeon is loaded; after that the cell is looked up again instead of
    // going through pHigh.
    pHigh->m_pBlock = nullptr;

    f.Enter(dungeon);
    screen.GetHighCell(10, 10)->m_pBlock = pRoof;
    screen.m_playerX = 10;
    screen.m_playerY = 10;
    // The same block over the same position gives no cover in a dungeon.
    screen.UpdateRoofFlag();
    EXPECT_EQ(screen.m_underRoof, 0);
    screen.GetHighCell(10, 10)->m_pBlock = nullptr;
}

TEST_F(Weather, TheClockReadsOnTwelveHours)
{
    struct Case
    {
        uint32_t nMinutes;
        const char* pWant;
    };
    // Hour 0 and hour 12 both read as 12, the hour has no leading zero while the minutes do, and
    // whole days drop out: 1440 + 545 reads as 9:05 am.
    for (const Case& c : {Case{0, "12:00 am"}, Case{At(12, 59), "12:59 pm"}, Case{At(23, 59), "11:59 pm"},
                          Case{kDay + At(9, 5), "9:05 am"}})
    {
        screen.m_gameMinutes = c.nMinutes;
        CGameString text{CGameString::kDefaultGrowStep};
        screen.FormatTime(text);
        EXPECT_STREQ(text.GetString(), c.pWant) << c.nMinutes;
    }
}

TEST_F(Weather, ADayChangeClearsTheObjectMarks)
{
    CMapObject* pObject = surface->CreateMapObject(0, 3, 3);
    ASSERT_NE(pObject, nullptr);
    pObject->m_nFlags |= 0x80;
    // One minute before midnight, so a single AdvanceMinute reaches 1440 and with it the next day.
    screen.m_gameMinutes = At(23, 59);
    screen.AdvanceMinute();
    EXPECT_EQ(pObject->m_nFlags & 0x80, 0);
}

} // namespace
