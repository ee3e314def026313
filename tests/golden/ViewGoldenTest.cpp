// Frames of the first-person view of the starter kit's demo keep, compared with reference pictures kept in
// tests/golden/references. A missing reference (or VELMORAN_UPDATE_GOLDEN=1) is written from the frame.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"
#include "tools/kit/Kit.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace
{

constexpr int kDeviceKind = 4;
constexpr uint32_t kSeed = 20261214;
constexpr uint32_t kMinutes = 14 * 60; // day 1, 14:00

// A pixel differs when a channel moves by more than this; a frame matches when at most one pixel in a
// thousand differs.
constexpr int kChannelTolerance = 8;
constexpr double kDifferingShare = 0.001;

// Frames of the demo world with so few colours are broken, not worth keeping as references.
constexpr int kLeastColours = 16;

// A place of the party in the keep's window and its facing (0 north, 90 west, 180 south, 270 east).
struct Shot
{
    const char* pName;
    int x;
    int y;
    int nFacing;
};

const Shot kShots[] = {
    // From the corridor's east end back west along it to the door.
    {"Corridor", 20, 12, 90},
    // From room A east at the closed door.
    {"Door", 13, 12, 270},
    // From room B's west end east at the cyclops two cells ahead.
    {"Monster", 22, 12, 270},
};

// Names the case in test listings (and so in CTest's test names).
void PrintTo(const Shot& shot, std::ostream* pOut)
{
    *pOut << shot.pName << " at (" << shot.x << ", " << shot.y << ") facing " << shot.nFacing;
}

// The RGB565 pixels of the view rectangle as an RGB picture.
QImage ViewImage(const CViewDescriptor& view)
{
    QImage image(view.m_nViewWidth, view.m_nViewHeight, QImage::Format_RGB888);
    for (int y = 0; y < view.m_nViewHeight; ++y)
    {
        const uint16_t* pRow = view.m_pFrameBuffer + (view.m_nViewY + y) * view.m_nPitch + view.m_nViewX;
        for (int x = 0; x < view.m_nViewWidth; ++x)
        {
            const int r = (pRow[x] >> 11) & 0x1F;
            const int g = (pRow[x] >> 5) & 0x3F;
            const int b = pRow[x] & 0x1F;
            image.setPixel(x, y, qRgb(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2));
        }
    }
    return image;
}

int CountColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

struct Difference
{
    int nPixels = 0;  // pixels with a channel beyond the tolerance
    int nLargest = 0; // largest change of any channel
};

Difference Compare(const QImage& actual, const QImage& reference)
{
    Difference d;
    for (int y = 0; y < actual.height(); ++y)
    {
        for (int x = 0; x < actual.width(); ++x)
        {
            const QRgb a = actual.pixel(x, y);
            const QRgb r = reference.pixel(x, y);
            const int nChange = std::max({std::abs(qRed(a) - qRed(r)), std::abs(qGreen(a) - qGreen(r)),
                                          std::abs(qBlue(a) - qBlue(r))});
            d.nLargest = std::max(d.nLargest, nChange);
            if (nChange > kChannelTolerance)
                ++d.nPixels;
        }
    }
    return d;
}

bool UpdateRequested()
{
    const char* pValue = std::getenv("VELMORAN_UPDATE_GOLDEN");
    return pValue && std::string(pValue) == "1";
}

// The game on the starter kit with the demo world open on the keep; everything that could vary between
// runs (the generator's seed, the clock, the weather) is fixed.
class ViewGolden : public testing::TestWithParam<Shot>
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        ASSERT_TRUE(m_game.Init(kDeviceKind));
        ASSERT_NE(m_game.m_pRandom, nullptr);
        m_game.m_pRandom->Seed(kSeed);
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pScreen = m_game.GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
        m_pKeep = m_game.m_pCurrentWorld->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
    }

    // The frame of the view from the party's place and facing.
    QImage Render(const Shot& shot)
    {
        m_pScreen->Reset();
        m_game.m_pCurrentWorld->SetCurrentMap(m_pKeep);
        m_pScreen->m_gameMinutes = kMinutes;
        m_pScreen->m_nWeatherCloud = 0;
        m_pScreen->m_nWeatherRain = 0;
        m_pScreen->m_SkyId.Assign("");
        m_pScreen->m_playerX = shot.x;
        m_pScreen->m_playerY = shot.y;
        // The lights around the party are set up for its facing when the window loads.
        m_pScreen->m_facing = shot.nFacing;
        m_pScreen->LoadWindow();
        m_pScreen->RenderView();
        return ViewImage(m_pScreen->m_view);
    }

    CGame m_game;
    CMainGameScreen* m_pScreen = nullptr;
    CMapArea* m_pKeep = nullptr;
};

TEST_P(ViewGolden, FrameMatchesItsReference)
{
    const Shot& shot = GetParam();
    const QImage actual = Render(shot);
    ASSERT_FALSE(actual.isNull());
    const std::string file = std::string(shot.pName) + ".png";
    const std::filesystem::path referencePath = std::filesystem::path(VELMORAN_GOLDEN_REFERENCES) / file;

    if (UpdateRequested() || !std::filesystem::exists(referencePath))
    {
        ASSERT_GE(CountColours(actual), kLeastColours) << "the frame is too plain to keep as a reference";
        std::filesystem::create_directories(referencePath.parent_path());
        ASSERT_TRUE(actual.save(QString::fromStdString(referencePath.string()), "PNG")) << referencePath;
        std::cout << "Wrote the reference " << referencePath.string() << "\n";
        return;
    }

    const QImage reference =
        QImage(QString::fromStdString(referencePath.string()), "PNG").convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(reference.isNull()) << referencePath << " cannot be read";
    bool bMatches = reference.size() == actual.size();
    Difference difference;
    if (bMatches)
    {
        difference = Compare(actual, reference);
        bMatches = difference.nPixels <= actual.width() * actual.height() * kDifferingShare;
    }
    if (bMatches)
        return;

    const std::filesystem::path actualPath = std::filesystem::path(VELMORAN_GOLDEN_OUTPUT) / file;
    std::filesystem::create_directories(actualPath.parent_path());
    const bool bSaved = actual.save(QString::fromStdString(actualPath.string()), "PNG");
    ADD_FAILURE() << "The frame " << actual.width() << "x" << actual.height()
                  << " does not match the reference " << reference.width() << "x" << reference.height() << " "
                  << referencePath << ": " << difference.nPixels << " pixels differ, by up to "
                  << difference.nLargest
                  << (bSaved ? "; the frame is at " + actualPath.string()
                             : "; the frame could not be written");
}

INSTANTIATE_TEST_SUITE_P(DemoKeep, ViewGolden, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& info)
                         { return std::string(info.param.pName); });

} // namespace
