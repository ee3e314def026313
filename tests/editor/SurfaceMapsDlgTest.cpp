/*
 * Checks the dialog that lays out a world's surface as a grid of maps, first by itself and then
 * through the frame's menu command that creates the maps. The tests that use the dialog alone set
 * its public fields, initialise it and call accept() directly, reading the choice back from the
 * same fields. The others let RunWithDialog start the command and operate the controls while the
 * dialog is open, then look at the world. A map's id is the base id followed by two digits for the
 * column and two for the row, which decides both which maps collide and which are still to be
 * made.
 */
#include "editor/dialogs/world/SurfaceMapsDlg.h"
#include "editor/dialogs/common/EditBox.h"
#include "tests/editor/SurfaceMapsFixture.h"

#include <QPushButton>
#include <QStringList>

using testing_support::Ctl;

namespace
{

// The messages are compared whole, so a change of wording in the dialog has to be repeated here.
// The prefix alone is five characters long, which is why "abcd_" by itself is refused.
const char* const kIdRule = "The ID must begin with abcd_ and must be longer than 5 characters.";
const char* const kEmpty = "The base ID cannot be empty.";
const char* const kExists =
    "At least one of the maps exists which needs to be created.Please choose another base id.";

// Adds to the shared fixture a way to read a combo box as a list and a shortcut for running the
// menu command to its end.
class SurfaceMapsDlgTest : public testing_support::SurfaceMapsFixture
{
protected:
    // Gives an empty list when the combo box isn't found, so the comparison in the test fails
    // instead of the helper crashing.
    QStringList ComboTexts(int nId, const QDialog* pDlg) const
    {
        QStringList texts;
        QComboBox* pCombo = Ctl<QComboBox>(pDlg, nId);
        for (int i = 0; pCombo && i < pCombo->count(); ++i)
            texts << pCombo->itemText(i);
        return texts;
    }

    // Create Surface Maps with the base id typed (null: left as shown) and the grid chosen, then Ok.
    void CreateThroughMenu(const char* pBaseId, const char* pGrid)
    {
        // The first callback opens the dialog and the second works its controls while it is open.
        // The base id has to be null once the world has a surface, because the box is then
        // disabled and shows the existing id.
        RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                       [&](CSurfaceMapsDlg* pDlg)
                                       {
                                           if (pBaseId)
                                               Ctl<CEditBox>(pDlg, 1328)->setText(pBaseId);
                                           ChooseText(Ctl<QComboBox>(pDlg, 1329), pGrid);
                                           Ctl<QPushButton>(pDlg, 1)->click();
                                       });
    }
};

TEST_F(SurfaceMapsDlgTest, ANewSetOffersThePrefixAndTheGridSizesAndChecksTheTypedBaseIdOnEveryOk)
{
    // This one map is what the later cases run into: with the base id "abcd_s", 2x2 and 3x2 both
    // need "abcd_s0202", while 2x1 needs only "abcd_s0101" and "abcd_s0201".
    AddMap("abcd_s0202", true);
    CSurfaceMapsDlg dlg(m_pFrame.get());
    dlg.OnInitDialog();
    CEditBox* pBox = Ctl<CEditBox>(&dlg, 1328);
    QComboBox* pGrid = Ctl<QComboBox>(&dlg, 1329);
    ASSERT_TRUE(pBox && pGrid);
    EXPECT_EQ(pBox->text(), "abcd_");
    EXPECT_TRUE(pBox->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), "Surface maps");
    EXPECT_EQ(ComboTexts(1329, &dlg),
              QStringList({"2x1", "1x2", "2x2", "3x2", "2x3", "3x3", "3x4", "4x3", "4x4", "5x5", "6x6", "7x7",
                           "8x8", "9x9", "10x10", "12x12", "14x14"}));
    for (int i = 0; i < pGrid->count(); ++i)
    {
        const QStringList size = pGrid->itemText(i).split('x');
        // The item data packs the size into one number, width * 100 + height, so "3x4" is 304 and
        // "12x12" is 1212. The dialog's text and its data have to agree for this to hold.
        EXPECT_EQ(pGrid->itemData(i).toULongLong(), size[0].toULongLong() * 100 + size[1].toULongLong());
    }
    EXPECT_EQ(pGrid->currentText(), "2x2");

    // One dialog throughout: a refused base id is read and checked again at the next Ok.
    struct Case
    {
        const char* pTyped;
        const char* pGrid;
        const char* pMessage; // null: accepted
    };
    // An empty id has a message of its own. The prefix is compared exactly: capitals and a leading
    // space are both refused. The accepted case has to stay last, because the result of the one
    // dialog is still Rejected only as long as no OK has succeeded.
    const Case cases[] = {
        {"abcd_", "2x2", kIdRule},  {"", "2x2", kEmpty},         {"xyzw_s", "2x2", kIdRule},
        {"ABCD_s", "2x2", kIdRule}, {" abcd_s", "2x2", kIdRule}, {"abcd_s", "2x2", kExists},
        {"abcd_s", "3x2", kExists}, {"abcd_s", "2x1", nullptr},
    };
    for (const Case& c : cases)
    {
        // Starts each case with an empty record of messages. The old responder is destroyed before
        // the new one is built; assigning alone would have both exist for a moment.
        m_responder.reset();
        m_responder = std::make_unique<testing_support::MessageBoxResponder>();
        pBox->setText(c.pTyped);
        ChooseText(pGrid, c.pGrid);
        dlg.accept();
        if (c.pMessage)
        {
            // Comparing the whole list also proves that only one message was shown, so a bad id
            // isn't reported a second time by a later check.
            EXPECT_EQ(m_responder->Texts(), std::vector<std::string>{c.pMessage})
                << c.pTyped << " " << c.pGrid;
            for (const testing_support::RecordedMessage& message : m_responder->Messages())
                EXPECT_EQ(message.kind, platform::MessageKind::Plain);
            EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.pTyped;
        }
        else
            EXPECT_TRUE(m_responder->Texts().empty()) << c.pTyped;
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strBaseId, "abcd_s");
    // The width comes first in the text: "2x1" is two columns and one row.
    EXPECT_EQ(dlg.m_nWidth, 2);
    EXPECT_EQ(dlg.m_nHeight, 1);
}

TEST_F(SurfaceMapsDlgTest, AnExistingSetKeepsItsBaseIdAndTakesAnyGrid)
{
    // A map of the set already exists, yet no case here may be refused for it: for a set that is
    // being extended, existing maps are expected.
    AddMap("abcd_s0101", true);
    struct Case
    {
        int nWidth, nHeight;
        const char* pShown; // a size not offered shows the first
    };
    // Both orders of 3 and 4 are tried so that a swap of width and height would show. 5x3 isn't
    // among the offered sizes, so the first entry, "2x1", comes up instead.
    for (const Case& c : {Case{3, 4, "3x4"}, Case{4, 3, "4x3"}, Case{14, 14, "14x14"}, Case{5, 3, "2x1"}})
    {
        CSurfaceMapsDlg dlg(m_pFrame.get());
        // The fields have to be set before OnInitDialog, which reads them to fill the controls. A
        // base id given here is what tells the dialog that the set exists and disables the box.
        dlg.m_strBaseId = "abcd_s";
        dlg.m_nWidth = c.nWidth;
        dlg.m_nHeight = c.nHeight;
        dlg.OnInitDialog();
        EXPECT_EQ(Ctl<CEditBox>(&dlg, 1328)->text(), "abcd_s");
        EXPECT_FALSE(Ctl<CEditBox>(&dlg, 1328)->isEnabled());
        EXPECT_EQ(Ctl<QComboBox>(&dlg, 1329)->currentText(), c.pShown);
        ChooseText(Ctl<QComboBox>(&dlg, 1329), "2x2");
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_strBaseId, "abcd_s");
        EXPECT_EQ(dlg.m_nWidth, 2);
        EXPECT_EQ(dlg.m_nHeight, 2);
    }
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(SurfaceMapsDlgTest, TheBackgroundOffersTexturesWithTheirPalettes)
{
    // The second palette id is never added as a palette, so it has to be missing from the list. Of
    // the four types added here, only the texture and the animated texture qualify as a
    // background; the mask and the wall don't.
    CMapObjectType* pGrass = AddType(kKindTexture, "abcd_grass", "Grass", {"abcd_green", "abcd_missing"});
    AddType(kKindTextureMask, "abcd_edge", "Edge");
    AddType(kKindWall, "abcd_rock", "Rock");
    CMapObjectType* pWave = AddType(kKindTextureAnim, "abcd_wave", "Waves", {"abcd_deep"});
    CPalette* pGreen = AddPalette("abcd_green", "Green grass");
    CPalette* pDeep = AddPalette("abcd_deep", "Deep");

    CSurfaceMapsDlg dlg(m_pFrame.get());
    dlg.m_strBaseId = "abcd_s";
    // An existing choice of type and palette, which the dialog has to show as selected when it
    // opens. It isn't the first entry of either list, so a fallback to the first would be noticed.
    dlg.m_pBgType = pWave;
    dlg.m_pBgPalette = pDeep;
    dlg.OnInitDialog();
    QComboBox* pTypes = Ctl<QComboBox>(&dlg, 1330);
    QComboBox* pPalettes = Ctl<QComboBox>(&dlg, 1331);
    ASSERT_TRUE(pTypes && pPalettes);
    EXPECT_EQ(ComboTexts(1330, &dlg),
              QStringList({"bres_water (Water)", "abcd_grass (Grass)", "abcd_wave (Waves)"}));
    EXPECT_EQ(pTypes->currentText(), "abcd_wave (Waves)");
    EXPECT_EQ(ComboTexts(1331, &dlg), QStringList({"default", "abcd_deep (Deep)"}));
    EXPECT_EQ(pPalettes->currentText(), "abcd_deep (Deep)");

    // Another type: its palettes, a palette id without a palette left out, the first selected.
    ChooseText(pTypes, "abcd_grass (Grass)");
    EXPECT_EQ(ComboTexts(1331, &dlg), QStringList({"default", "abcd_green (Green grass)"}));
    EXPECT_EQ(pPalettes->currentText(), "default");
    ChooseText(pPalettes, "abcd_green (Green grass)");
    dlg.accept();
    EXPECT_EQ(dlg.m_pBgType, pGrass);
    EXPECT_EQ(dlg.m_pBgPalette, pGreen);

    // The same dialog is accepted a second time, which works because OK reads the combo boxes
    // afresh. "default" gives a null palette, replacing the green one from the first OK.
    ChooseText(pPalettes, "default");
    dlg.accept();
    EXPECT_EQ(dlg.m_pBgPalette, nullptr);
}

TEST_F(SurfaceMapsDlgTest, WithoutTexturesTheBackgroundIsNone)
{
    // Takes away the only texture the fixture provides. Without a type there isn't even a
    // "default" palette, so both lists are empty, and OK still succeeds with null for both.
    m_pGame->m_MapObjectTypes.DeleteType(m_pSeaFloor);
    CSurfaceMapsDlg dlg(m_pFrame.get());
    dlg.m_strBaseId = "abcd_s";
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<QComboBox>(&dlg, 1330)->count(), 0);
    EXPECT_EQ(Ctl<QComboBox>(&dlg, 1331)->count(), 0);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_pBgType, nullptr);
    EXPECT_EQ(dlg.m_pBgPalette, nullptr);
}

TEST_F(SurfaceMapsDlgTest, CreateSurfaceMapsMakesTheGridColumnByColumnAndActivatesTheFirst)
{
    CMapObjectType* pWave = AddType(kKindTextureAnim, "abcd_wave", "Waves");
    // Cleared after the type has been added, so that the flag found set at the end can only come
    // from the command.
    m_pFrame->SetModified(false);
    RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                   [&](CSurfaceMapsDlg* pDlg)
                                   {
                                       Ctl<CEditBox>(pDlg, 1328)->setText("abcd_s");
                                       ChooseText(Ctl<QComboBox>(pDlg, 1329), "3x2");
                                       ChooseText(Ctl<QComboBox>(pDlg, 1330), "abcd_wave (Waves)");
                                       Ctl<QPushButton>(pDlg, 1)->click();
                                   });
    // The ids come in order of creation: the rows of column 1, then those of column 2, then column
    // 3. With three columns and two rows the first pair of digits is seen to be the column.
    EXPECT_EQ(SurfaceMapIds(), (std::vector<std::string>{"abcd_s0101", "abcd_s0102", "abcd_s0201",
                                                         "abcd_s0202", "abcd_s0301", "abcd_s0302"}));
    EXPECT_EQ(m_pFrame->m_pMap, m_pWorld->FindMap("abcd_s0101"));
    EXPECT_STREQ(m_pWorld->m_SurfaceBaseId.GetString(), "abcd_s");
    EXPECT_EQ(m_pWorld->m_nGridWidth, 3);
    EXPECT_EQ(m_pWorld->m_nGridHeight, 2);
    // The type chosen as the background is kept by the world as its water type.
    EXPECT_EQ(m_pWorld->m_pWaterType, pWave);
    EXPECT_NE(m_pWorld->m_pWorldPicture, nullptr);
    EXPECT_TRUE(m_pFrame->m_bModified);
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(SurfaceMapsDlgTest, ABaseIdThatMeetsAnExistingMapIsRefusedAndTheDialogStaysOpen)
{
    AddMap("abcd_s0202", true);
    RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                   [&](CSurfaceMapsDlg* pDlg)
                                   {
                                       Ctl<CEditBox>(pDlg, 1328)->setText("abcd_s");
                                       Ctl<QPushButton>(pDlg, 1)->click();
                                       // The refused OK must not close the dialog; the second id
                                       // is typed into the same one. The grid was left at its
                                       // initial 2x2, which needs the existing "abcd_s0202".
                                       EXPECT_TRUE(pDlg->isVisible());
                                       Ctl<CEditBox>(pDlg, 1328)->setText("abcd_t");
                                       Ctl<QPushButton>(pDlg, 1)->click();
                                   });
    EXPECT_EQ(m_responder->Texts(), std::vector<std::string>{kExists});
    // Of the refused set only the map that was there before is listed, so the refusal came before
    // any map was made.
    EXPECT_EQ(SurfaceMapIds(), (std::vector<std::string>{"abcd_s0202", "abcd_t0101", "abcd_t0102",
                                                         "abcd_t0201", "abcd_t0202"}));
    EXPECT_STREQ(m_pWorld->m_SurfaceBaseId.GetString(), "abcd_t");
}

TEST_F(SurfaceMapsDlgTest, RunningItAgainAddsOnlyTheMissingMapsAndASmallerGridKeepsThemAll)
{
    CreateThroughMenu("abcd_s", "2x2");
    ASSERT_EQ(SurfaceMapIds().size(), 4u);
    CMapArea* pFirst = m_pWorld->FindMap("abcd_s0101");
    CMapArea* pLast = m_pWorld->FindMap("abcd_s0202");
    // Counted after the first run, so the later comparisons measure only what the second and third
    // runs add.
    const int nMaps = m_pWorld->GetMapCount();

    RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                   [&](CSurfaceMapsDlg* pDlg)
                                   {
                                       EXPECT_EQ(Ctl<CEditBox>(pDlg, 1328)->text(), "abcd_s");
                                       EXPECT_FALSE(Ctl<CEditBox>(pDlg, 1328)->isEnabled());
                                       EXPECT_EQ(Ctl<QComboBox>(pDlg, 1329)->currentText(), "2x2");
                                       ChooseText(Ctl<QComboBox>(pDlg, 1329), "3x3");
                                       Ctl<QPushButton>(pDlg, 1)->click();
                                   });
    // A 3x3 grid has nine maps and four exist, so five are added. The pointers below show that the
    // existing maps were kept as they are and not made anew under the same id.
    EXPECT_EQ(m_pWorld->GetMapCount(), nMaps + 5);
    EXPECT_EQ(m_pWorld->FindMap("abcd_s0101"), pFirst);
    EXPECT_EQ(m_pWorld->FindMap("abcd_s0202"), pLast);
    EXPECT_NE(m_pWorld->FindMap("abcd_s0303"), nullptr);

    // Shrinking changes only the stored size of the grid. The map count stays the same, so maps
    // outside the 2x1 grid remain in the world.
    CreateThroughMenu(nullptr, "2x1");
    EXPECT_EQ(m_pWorld->GetMapCount(), nMaps + 5);
    EXPECT_EQ(m_pWorld->m_nGridWidth, 2);
    EXPECT_EQ(m_pWorld->m_nGridHeight, 1);
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(SurfaceMapsDlgTest, AGridThatWouldPassTheWorldsMapLimitIsRefusedAndTheDialogStaysOpen)
{
    // 250 maps: a 2x3 grid would make 256, a 2x2 one 254.
    for (int n = m_pWorld->GetMapCount(); n < 250; ++n)
        AddMap(("abcd_cave" + std::to_string(n)).c_str(), false);
    const char* const kTooMany =
        "This grid would give the world more than 255 maps, the most a world can hold. "
        "Please choose a smaller grid.";
    // Tries the grid that is too large first and then one that fits, in the same dialog, so it
    // shows both the refusal and the recovery from it. Null leaves the base id of the existing
    // set.
    const auto createRefusingFirst = [this](const char* pBaseId)
    {
        RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                       [&](CSurfaceMapsDlg* pDlg)
                                       {
                                           if (pBaseId)
                                               Ctl<CEditBox>(pDlg, 1328)->setText(pBaseId);
                                           ChooseText(Ctl<QComboBox>(pDlg, 1329), "2x3");
                                           Ctl<QPushButton>(pDlg, 1)->click();
                                           EXPECT_TRUE(pDlg->isVisible());
                                           ChooseText(Ctl<QComboBox>(pDlg, 1329), "2x2");
                                           Ctl<QPushButton>(pDlg, 1)->click();
                                       });
    };
    createRefusingFirst("abcd_s");
    EXPECT_EQ(m_pWorld->GetMapCount(), 254);
    EXPECT_EQ(m_responder->Texts(), std::vector<std::string>{kTooMany});

    // The set exists: only its 2 missing maps count, and 256 would be one too many.
    createRefusingFirst(nullptr);
    // The second run ends with 2x2 again, which is the grid that already exists, so it adds no map
    // and the count stays at 254.
    EXPECT_EQ(m_pWorld->GetMapCount(), 254);
    // The responder keeps its texts from the first run, so the second refusal appears as a second
    // entry.
    EXPECT_EQ(m_responder->Texts(), (std::vector<std::string>{kTooMany, kTooMany}));
}

TEST_F(SurfaceMapsDlgTest, CancelChangesNothing)
{
    CMapObjectType* pWave = AddType(kKindTextureAnim, "abcd_wave", "Waves");
    // Cleared after the setup, so the flag checked at the end would be set only by the cancelled
    // command.
    m_pFrame->SetModified(false);
    RunWithDialog<CSurfaceMapsDlg>([this] { m_pFrame->OnMapCreateSurfaceMaps(); },
                                   [&](CSurfaceMapsDlg* pDlg)
                                   {
                                       // Makes choices that would have succeeded with OK, so that
                                       // anything written before the dialog was closed shows up in
                                       // the world. Button 2 is Cancel.
                                       Ctl<CEditBox>(pDlg, 1328)->setText("abcd_s");
                                       ChooseText(Ctl<QComboBox>(pDlg, 1330), "abcd_wave (Waves)");
                                       Ctl<QPushButton>(pDlg, 2)->click();
                                   });
    EXPECT_TRUE(SurfaceMapIds().empty());
    EXPECT_TRUE(m_pWorld->m_SurfaceBaseId.IsEmpty());
    EXPECT_NE(m_pWorld->m_pWaterType, pWave);
    EXPECT_EQ(m_pFrame->m_pMap, m_pMap);
    EXPECT_FALSE(m_pFrame->m_bModified);
}

} // namespace
