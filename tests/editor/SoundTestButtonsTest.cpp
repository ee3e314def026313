/*
 * Opens four record dialogs in turn and clicks their Test buttons, judging the outcome by what a
 * recording sound kit logged rather than by audible sound. SetUp gives the game that kit, the test
 * builds each dialog from a table row, and ExpectEachButtonPlays works through its combo and
 * button ids. The log is shared by the dialogs and keeps growing, so plays are counted against the
 * size before a click.
 */
#include "editor/dialogs/items/FpsItemDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "editor/dialogs/monsters/BaseMonsterTypeDlg.h"
#include "editor/dialogs/rules/SpellDlg.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SoundTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/RecordingSoundKit.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using testing_support::Ctl;

constexpr const char* kSoundId = "bsnd_fountain";

// The editor's Test buttons beside the sound combos of four record dialogs: each plays the selected sound
// of the kit's sound world through the game's sound kit, and nothing while "(none)" is selected.
class SoundTestButtons : public worldfiles_testing::MyWorldFixture
{
protected:
    void SetUp() override
    {
        MyWorldFixture::SetUp();
        // Has to follow the base SetUp, which prepares the game. The kit writes into log, where
        // the test reads the plays back.
        game()->m_pSoundManager->Init(game(), std::make_unique<testing_support::RecordingSoundKit>(log));
    }

    void TearDown() override
    {
        // The dialog has the fixture's frame as its parent, so it goes before the base class takes
        // its world down.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    // Presses each Test button first with "(none)", then with the kit's sound selected beside it.
    void ExpectEachButtonPlays(const std::vector<std::pair<int, int>>& comboAndButtons, const char* pDialog)
    {
        CWavSound* pSound = game()->m_sounds.FindWavSound(kSoundId);
        // A fatal failure leaves only this helper; the caller's loop still goes on to the next
        // dialog.
        ASSERT_NE(pSound, nullptr);
        for (const auto& [nCombo, nButton] : comboAndButtons)
        {
            QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), nCombo);
            pCombo->setCurrentIndex(pCombo->findText("(none)"));
            const size_t nBefore = log.samplePlays.size();
            Ctl<QPushButton>(dlg.get(), nButton)->click();
            EXPECT_EQ(log.samplePlays.size(), nBefore) << pDialog << " " << nButton << " with (none)";

            const int nIndex = pCombo->findText(kSoundId);
            ASSERT_GE(nIndex, 0) << pDialog << " " << nCombo;
            pCombo->setCurrentIndex(nIndex);
            Ctl<QPushButton>(dlg.get(), nButton)->click();
            // Fatal, because back() on an empty log would be undefined.
            ASSERT_EQ(log.samplePlays.size(), nBefore + 1) << pDialog << " " << nButton;
            EXPECT_EQ(log.samplePlays.back().volume, platform::SoundKit::kMaxVolume) << pDialog;
            EXPECT_EQ(log.samplePlays.back().sample, pSound->GetVoice(10)) << pDialog;
        }
    }

    testing_support::SoundKitLog log;
    // The records under edit outlive the dialog.
    std::unique_ptr<CMapObjectType> mapObjectType;
    CBaseMonsterType baseMonsterType;
    CFpsItem fpsSet;
    std::unique_ptr<CEditorDlg> dlg;
};

TEST_F(SoundTestButtons, EachTestButtonPlaysTheSoundSelectedBesideIt)
{
    mapObjectType.reset(game()->m_MapObjectTypes.CreateType(kKindDoor, true));
    // The number pairs are control ids, the combo first and its button second. The factories put
    // off construction until the loop reaches the row, so only the dialog under test is built.
    const struct
    {
        const char* pDialog;
        std::function<CEditorDlg*()> make;
        std::vector<std::pair<int, int>> comboAndButtons;
    } cases[] = {
        {"map object type",
         [&] { return new CMapObjectTypeDlg(frame.get(), mapObjectType.get(), true); },
         {{1366, 1368}, {1369, 1371}}},
        {"base monster type",
         [&] { return new CBaseMonsterTypeDlg(frame.get(), &baseMonsterType, true); },
         {{1057, 1070}, {1058, 1072}, {1059, 1077}, {1067, 1075}}},
        {"spell", [&] { return new CSpellDlg(frame.get(), nullptr); }, {{1267, 1286}, {1268, 1287}}},
        {"first-person item", [&] { return new CFpsItemDlg(frame.get(), &fpsSet, true); }, {{1419, 1592}}},
    };
    for (const auto& c : cases)
    {
        dlg.reset(c.make());
        // Called by hand because the dialog is never run modally here; the controls must be filled
        // before the combos are searched.
        dlg->OnInitDialog();
        ExpectEachButtonPlays(c.comboAndButtons, c.pDialog);
    }
}

} // namespace
