#pragma once
#include "engine/base/GamePrefs.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/front/SettingsScreen.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace settings_testing
{

// The light grey of the settings labels, packed 0x00BBGGRR.
constexpr uint32_t kLabelColour = 0xC8C8C8;

// A sound kit that also notes the master sound volume at each play.
class VolumeNotingKit : public testing_support::RecordingSoundKit
{
public:
    VolumeNotingKit(testing_support::SoundKitLog& log, std::vector<int>& volumesAtPlay)
        : RecordingSoundKit(log), m_log(log), m_volumesAtPlay(volumesAtPlay)
    {
    }
    int PlaySample(platform::SoundSample& sample, int nChannel) override
    {
        m_volumesAtPlay.push_back(m_log.soundVolume);
        return RecordingSoundKit::PlaySample(sample, nChannel);
    }

private:
    testing_support::SoundKitLog& m_log;
    std::vector<int>& m_volumesAtPlay;
};

// An n x n palettized picture of one colour.
inline CPicture* MakeSquarePicture(int n)
{
    const size_t nIndexBytes = static_cast<size_t>(n * n + (n * n & 1));
    const size_t nSize = kPictureHeaderSize + nIndexBytes + 2;
    auto* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    CPictureHeaderRef header(pData);
    header.SetKind(kPictureKindPal);
    header.SetWidth(static_cast<uint16_t>(n));
    header.SetHeight(static_cast<uint16_t>(n));
    header.SetEntryCount(1);
    auto* pPicture = new CPicture;
    pPicture->m_pData = pData;
    pPicture->m_nDataSize = static_cast<uint32_t>(nSize);
    return pPicture;
}

// Every key of a form, each at its own place on a grid of 48 x 30 cells.
inline std::vector<testing_support::LayoutItemSpec> GridItems(const std::vector<uint16_t>& keys)
{
    std::vector<testing_support::LayoutItemSpec> items;
    for (size_t i = 0; i < keys.size(); ++i)
        items.push_back(
            {keys[i], static_cast<uint16_t>(i % 10 * 48), static_cast<uint16_t>(i / 10 * 30), 46, 28});
    return items;
}

inline std::vector<uint16_t> SettingsKeys()
{
    std::vector<uint16_t> keys = {16,  587, 599, 598, 610, 611, 612, 613, 651,
                                  652, 653, 654, 655, 614, 647, 25,  656, 657};
    for (uint16_t k = 588; k <= 597; ++k)
        keys.push_back(k);
    for (uint16_t k = 600; k <= 609; ++k)
        keys.push_back(k);
    for (uint16_t k = 615; k <= 650; ++k)
        keys.push_back(k);
    keys.push_back(152);
    return keys;
}

// The settings screen of a game started on a complete interface database, with forms 46, 50 and 53 laid
// out for the device kinds (3, 4 and 14 unless given), a recording sound kit, and the display surface in the
// orientation.
class SettingsFixture
{
public:
    explicit SettingsFixture(uint32_t nSurfaceOrientation = 1, int32_t nDeviceKind = kDeviceKindEditor,
                             std::initializer_list<uint16_t> layoutKinds = {3, 4, 14})
    {
        EXPECT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::CompleteInterfaceRecords()));
        game.Init(nDeviceKind);
        game.SetDeviceKind(nDeviceKind);
        std::vector<testing_support::FormEntrySpec> forms;
        const std::vector<uint16_t> pageKeys[2] = {{16, 735, 736, 737, 738, 739, 740, 760, 761, 762, 25},
                                                   {16, 744, 745, 746, 747, 748, 749, 782, 783, 784, 25}};
        const std::pair<uint16_t, std::vector<uint16_t>> formKeys[] = {
            {kLayoutFormSettings, SettingsKeys()},
            {kLayoutFormControlSettings, pageKeys[0]},
            {kLayoutFormMiscSettings, pageKeys[1]}};
        for (const auto& [nForm, keys] : formKeys)
        {
            std::vector<testing_support::LayoutItemSpec> items = GridItems(keys);
            // The page bullets' names wrap in a grid cell and would reach into the cells below them: they get
            // a row of their own under the grid. A page's title gets one too, wide enough to show it.
            for (testing_support::LayoutItemSpec& item : items)
            {
                if (item.key == kSettingsCommandControlPage)
                    item = {item.key, 0, 280, 200, 20};
                else if (item.key == kSettingsCommandMiscPage)
                    item = {item.key, 240, 280, 200, 20};
                else if (item.key == 16 && nForm != kLayoutFormSettings)
                    item = {item.key, 0, 240, 480, 30};
            }
            testing_support::FormEntrySpec form{nForm, {}};
            for (uint16_t nKind : layoutKinds)
                form.kinds.push_back({nKind, 480, 320, items});
            forms.push_back(form);
        }
        testing_support::SetLayoutRecord(game, testing_support::MakeLayoutRecord(forms));
        game.m_pSoundManager->Init(&game, std::make_unique<VolumeNotingKit>(log, volumesAtPlay));
        // Buttons take the size of their first picture: 10 x 10 ones keep them inside their grid cells.
        const std::initializer_list<int> buttonRecords = {3324, 4154, 4156};
        for (int nRecord : buttonRecords)
            EXPECT_NE(game.FindInterfaceSlots(nRecord), nullptr) << nRecord;
        testing_support::ForEachButtonSlot(game, buttonRecords,
                                           [&](int, int nSlot)
                                           {
                                               delete game.m_apUiPictures[nSlot];
                                               game.m_apUiPictures[nSlot] = MakeSquarePicture(10);
                                           });
        game.m_pSurface->SetOrientation(nSurfaceOrientation);
        screen = dynamic_cast<CSettingsScreen*>(game.GetScreen(kScreenSettings));
        EXPECT_NE(screen, nullptr);
    }

    void Open() { screen->Open(0, nullptr, nullptr, 0); }

    // A press and a release at the centre of the widget, through the screen.
    int Tap(const CGameWidget& widget) { return testing_support::TapAnswer(*screen, widget); }

    static int32_t Stored(const std::string& name) { return RegReadDword(kGamePrefsKey, name.c_str(), -1); }
    static std::string Text(const CGameLabel& label) { return label.m_text.GetString(); }

    CGame game;
    testing_support::SoundKitLog log;
    std::vector<int> volumesAtPlay;
    CSettingsScreen* screen = nullptr;
};

// A settings page shown by the settings screen: page 1 the controls, 2 the miscellaneous one.
template <class TPage> class SettingsPageTest : public ::testing::Test
{
protected:
    SettingsPageTest(TPage CSettingsScreen::*pPage, int nPage) : page(f.screen->*pPage), m_nPage(nPage) {}

    void Show()
    {
        f.Open();
        f.screen->ShowPage(m_nPage);
    }

    // The pixels in the packed colour when the widget alone is drawn on a cleared surface.
    int PixelsDrawnIn(CGameWidget& widget, uint32_t nColour)
    {
        CSurface& surface = *f.game.m_pSurface;
        surface.Clear(0);
        widget.Draw();
        const uint16_t n565 = RgbTo565(nColour & 0xFF, nColour >> 8 & 0xFF, nColour >> 16 & 0xFF);
        const uint16_t* pPixels = surface.GetBackBuffer();
        return static_cast<int>(std::count(pPixels, pPixels + surface.m_nWidth * surface.m_nHeight, n565));
    }

    SettingsFixture f;
    TPage& page;
    CGamePrefs& prefs = f.game.m_Prefs;

private:
    int m_nPage;
};

} // namespace settings_testing
