/*
 * Opens the map object properties dialog on the fixture's map, works its Qt controls by numeric
 * id, and checks both what they show and what they write into cells, map objects, monsters and
 * scripts. A test usually prepares a type, cell or monster first, calls Open, which leaves the new
 * dialog in m_pDlg, and then clicks or chooses and compares the model. Message boxes are answered
 * by the fixture's responder, so an answer has to be queued before the click that raises the
 * question. Two plain tests call static functions of the dialog class without opening one.
 */
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/ScriptTable.h"
#include "tests/editor/MapObjectPropertiesFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using testing_support::Ctl;

namespace
{

// Adds short accessors to the fixture so that tests can name controls by id. They read m_pDlg
// afresh on each call, so they follow the dialog of the latest Open and must not be used after
// m_pDlg is reset.
class MapObjectProperties : public testing_support::MapObjectPropertiesFixture
{
protected:
    std::string Text(int nId) { return Ctl<QLineEdit>(m_pDlg.get(), nId)->text().toStdString(); }
    std::string Label(int nId) { return Ctl<QLabel>(m_pDlg.get(), nId)->text().toStdString(); }
    bool Enabled(int nId) { return Ctl<QWidget>(m_pDlg.get(), nId)->isEnabled(); }
    // A control's object name is its id in decimal, so 1384 is found as "1384". findChild searches
    // nested children too and returns null when there is none, which lets a test assert that a
    // template lacks a control.
    bool Has(int nId) { return m_pDlg->findChild<QWidget*>(QString::number(nId)) != nullptr; }
    // Gives the displayed text, not the item data. With no entry selected it is an empty string,
    // which the floor trap test relies on.
    std::string Selected(int nId) { return Combo(nId)->currentText().toStdString(); }
    // QPushButton::click does nothing on a disabled button, so a test that depends on the click
    // also has to look at its effect.
    void Click(int nId) { Ctl<QPushButton>(m_pDlg.get(), nId)->click(); }

    // A lever on the south wall of a room A cell, without a map object.
    CMapObjectPropertiesDlg* OpenBareLever()
    {
        // The type object is shared by both cells. Only the neighbour's slots are changed, so the
        // original lever keeps its own object and script.
        CMapObjectType* pLever = m_pMap->GetCell(kLeverX, kLeverY)->m_pWalls[kSouth];
        CMapCell* pCell = m_pMap->GetCell(kLeverX + 1, kLeverY);
        pCell->m_pWalls[kSouth] = pLever;
        // Object id 0 in a face slot means that no object is linked, and so Create is offered.
        pCell->m_faceObjects[kSouth] = 0;
        return Open(pLever, nullptr, kLeverX + 1, kLeverY, kSouth);
    }
};

// One row of input for GetTemplateId with the template id it must return; -1 stands for a type
// that has no template.
struct TemplateCase
{
    int nKind;
    int nLevel;
    bool bAnimation;
    uint16_t nTypeFlags;
    uint8_t nFrames;
    int nTemplate;
};

TEST(MapObjectPropertiesTemplate, KindLevelAnimationAndTargetChooseTheTemplate)
{
    // Rows next to each other mostly differ in one input. A plain block gives 233 and an animated
    // one 220. With kTypeFlagMovesPlayer the rows that have an animation or two frames give 267,
    // and those with neither give 269. Level matters for walls: 233 on level 1, 230 on level 2.
    const TemplateCase cases[] = {
        {kKindBlock, 1, false, 0, 0, 233},
        {kKindBlock, 1, true, 0, 0, 220},
        {kKindBlockAnim, 1, false, 0, 0, 233},
        {kKindBlock, 1, true, kTypeFlagMovesPlayer, 0, 267},
        {kKindBlockHigh, 2, false, kTypeFlagMovesPlayer, 0, 269},
        {kKindWall, 1, false, 0, 0, 233},
        {kKindWall, 2, false, 0, 0, 230},
        {kKindWallDecor, 1, false, 0, 0, 273},
        {kKindWallDecor, 1, false, kTypeFlagMovesPlayer, 2, 267},
        {kKindWallFloorDecor, 1, false, kTypeFlagMovesPlayer, 0, 269},
        {kKindDoor, 1, false, 0, 0, 223},
        {kKindStair, 1, false, 0, 0, 243},
        {kKindTrap, 1, false, 0, 0, 280},
        {kKindSign, 1, false, 0, 0, 219},
        {kKindAnimation, 1, false, 0, 0, -1},
    };
    for (const TemplateCase& c : cases)
    {
        CMapObjectType type;
        type.m_nKind = static_cast<uint8_t>(c.nKind);
        type.m_nTypeFlags = c.nTypeFlags;
        type.m_nFrameCount = c.nFrames;
        char animation[] = "anim";
        type.m_pAnimationId = c.bAnimation ? animation : nullptr;
        EXPECT_EQ(CMapObjectPropertiesDlg::GetTemplateId(&type, c.nLevel, nullptr), c.nTemplate)
            << "kind " << c.nKind << " level " << c.nLevel;
        // The id points into a stack array, while other tests here give this field memory from
        // strdup. The array is declared after the type and goes out of scope first, so the pointer
        // is cleared before the type's destructor runs.
        type.m_pAnimationId = nullptr;
    }

    // Without an object type the monster decides: an ordinary one gives 221, a city NPC 276. With
    // neither of them the result is 232, the case of a bare floor position.
    CMonsterType fighter;
    CMonsterType city;
    city.m_nKind = kMonsterKindCityNpc;
    CMonsterInstance monster;
    monster.m_pType = &fighter;
    EXPECT_EQ(CMapObjectPropertiesDlg::GetTemplateId(nullptr, 1, &monster), 221);
    monster.m_pType = &city;
    EXPECT_EQ(CMapObjectPropertiesDlg::GetTemplateId(nullptr, 1, &monster), 276);
    EXPECT_EQ(CMapObjectPropertiesDlg::GetTemplateId(nullptr, 1, nullptr), 232);
}

TEST(MapObjectPropertiesEvents, NamesBreakTheLineAfterTheCommaOnceMoreThanTwelveCharactersWereWritten)
{
    // The break fits a count of the names without their commas: stepon and stepoff make 6 + 7 =
    // 13, so the line breaks after the second comma. No further break comes before arrive.
    EXPECT_EQ(CMapObjectPropertiesDlg::FormatPossibleEvents(1 | 2 | 4 | 512),
              "stepon,stepoff,\nitemchange,arrive");
    // 120 is 8 + 16 + 32 + 64. Hit, spell and use make 3 + 5 + 3 = 11 characters, not more than
    // twelve, so the text stays on one line although it is 13 characters long there with its
    // commas.
    EXPECT_EQ(CMapObjectPropertiesDlg::FormatPossibleEvents(120), "hit,spell,use,die");
    EXPECT_EQ(CMapObjectPropertiesDlg::FormatPossibleEvents(8 | 16 | 32 | 512), "hit,spell,use,arrive");
    EXPECT_EQ(CMapObjectPropertiesDlg::FormatPossibleEvents(0), "");
}

// Opens the dialog three times on one type: without an animation, with a known one and with an
// unknown one. The template is chosen when the dialog opens, so each change to the type needs a
// new Open to show.
TEST_F(MapObjectProperties, ABlockShowsStateControlsOnlyWithAnAnimation)
{
    CMapObjectType* pBlock = AddType(kKindBlock, "demo_pillarblock");
    pBlock->m_nTypeFlags |= kTypeFlagBlocksMovement;
    Open(pBlock, nullptr, 11, 13);
    EXPECT_EQ(m_pDlg->m_nTemplate, 233);
    EXPECT_FALSE(Has(1384));
    EXPECT_FALSE(Has(1262));
    EXPECT_TRUE(Has(1060));
    // A block that stops the party gets no step events.
    EXPECT_EQ(Label(1374), "hit,spell,use,arrive");

    // The animation type must exist before the dialog opens, because the combo shows its name,
    // "Flicker", and not the id the block refers to.
    AddType(kKindAnimation, "demo_flicker")->m_pName = strdup("Flicker");
    pBlock->m_pAnimationId = strdup("demo_flicker");
    Open(pBlock, nullptr, 11, 13);
    EXPECT_EQ(m_pDlg->m_nTemplate, 220);
    EXPECT_EQ(Label(1262), "Anim current:");
    EXPECT_TRUE(Has(1384));
    EXPECT_TRUE(Has(1386));
    // The animation the type names is shown, not chosen.
    ASSERT_EQ(Combo(1375)->count(), 1);
    EXPECT_EQ(Selected(1375), "Flicker");
    EXPECT_EQ(Label(1377), "Anim:");

    // The id came from strdup, so it is released with free before a new copy takes its place.
    free(pBlock->m_pAnimationId);
    // An id that matches no type still gives template 220 controls: the combo keeps a single
    // entry, which reads "none".
    pBlock->m_pAnimationId = strdup("demo_nosuchanim");
    Open(pBlock, nullptr, 11, 13);
    ASSERT_EQ(Combo(1375)->count(), 1);
    EXPECT_EQ(Selected(1375), "none");
}

// Uses one wall type at one position on both levels. Level 2 gives template 230 with the lower
// wall controls and no script, level 1 gives 233 with the script controls and the roof in the
// secondary group.
TEST_F(MapObjectProperties, AWallOnTheHighLevelHasTheLowerWallAndNoScriptOnTheBaseLevelARoof)
{
    CMapObjectType* pWall = m_pMap->GetCell(kDoorX, kCorridorY - 1)->m_pBlock;
    ASSERT_EQ(pWall->m_nKind, kKindWall);
    Open(pWall, nullptr, kDoorX, kCorridorY - 1, -1, 2);
    EXPECT_EQ(m_pDlg->m_nTemplate, 230);
    EXPECT_TRUE(Has(1383));
    EXPECT_TRUE(Has(1385));
    EXPECT_FALSE(Has(kScriptComboId));
    EXPECT_FALSE(Has(1374));
    EXPECT_TRUE(Has(1060));

    CMapCell* pCell = m_pMap->GetCell(kDoorX, kCorridorY - 1);
    CMapObjectType* pRoof = AddType(kKindTexture, "demo_roof");
    // The roof is put into the cell before Open, so that the combo has to come up with it
    // selected.
    pCell->m_pOverlay = pRoof;
    Open(pWall, nullptr, kDoorX, kCorridorY - 1);
    EXPECT_EQ(m_pDlg->m_nTemplate, 233);
    EXPECT_FALSE(Has(1383));
    EXPECT_TRUE(Has(kScriptComboId));
    EXPECT_EQ(Label(1377), "Roof:");
    EXPECT_EQ(Combo(1375)->itemText(0).toStdString(), "(none)");
    // Item data holds the type's pointer as an integer, and 0 belongs to the "(none)" entry.
    // Comparing data proves that the very same type is selected, not just one with an equal name.
    EXPECT_EQ(ComboGetSelData(Combo(1375)), reinterpret_cast<uintptr_t>(pRoof));
    // The choice reaches the cell at once, without Ok, and leaves no roof palette behind.
    Choose(Combo(1375), uintptr_t{0});
    EXPECT_EQ(pCell->m_pOverlay, nullptr);
    EXPECT_EQ(pCell->m_pOverlayPalette, nullptr);
}

// A palette name that the game can't resolve still gets its own entry, but that entry reads
// "default" and carries 0. The list therefore has two entries here, and choosing either one leaves
// the cell without a palette of its own.
TEST_F(MapObjectProperties, PaletteNamesWithoutAPaletteAreListedAsDefault)
{
    CMapObjectType* pBlock = AddType(kKindBlock, "demo_plainblock");
    pBlock->AddName("demo_nosuchpalette");
    CMapCell* pCell = m_pMap->GetCell(11, 13);
    pCell->m_pBlock = pBlock;
    Open(pBlock, nullptr, 11, 13);
    QComboBox* pPalette = Combo(1370);
    ASSERT_EQ(pPalette->count(), 2);
    // Index 1 goes first: if the combo opens on 0, setting 0 first would change nothing and Qt
    // would send no change signal.
    for (int i : {1, 0})
    {
        pPalette->setCurrentIndex(i);
        EXPECT_EQ(pPalette->currentText().toStdString(), "default");
        EXPECT_EQ(ComboGetSelData(pPalette), 0u);
        EXPECT_EQ(pCell->m_pBlockPalette, nullptr);
    }
}

// The texts of each control group's template: a text with an id is that control's; one without an id is
// shown by some label or button of the dialog. A null text is set at set-up.
struct GroupText
{
    int nId;
    const char* pText;
};
// A row with a bit applies when the dialog has set up that group. A row without one applies by
// template id, or to all templates when that is 0 as well.
struct GroupTexts
{
    uint32_t nBit; // set-up bit; 0 for the template's own texts
    int nTemplate; // with bit 0: the template that has them; 0 for every template
    std::vector<GroupText> texts;
};

// The table is built on the first call and returned by reference, so both passes of the test go
// over the same rows. Some ids occur in two groups with different texts, such as 1264 for an
// ingredient and for a door key; the checks hold only while such groups are not set up in the same
// dialog.
const std::vector<GroupTexts>& TemplateTexts()
{
    static const std::vector<GroupTexts> kTexts = {
        {0, 0, {{1, "Ok"}}},
        {kGroupPalette, 0, {{0, "Palette:"}, {0, "Edit"}}},
        {kGroupSecondary, 0, {{1377, nullptr}, {1396, "Palette:"}, {0, "Edit"}}},
        {kGroupItemList, 0, {{1490, "Items:"}, {0, "Add"}, {0, "Edit"}, {0, "Remove"}, {0, "Clone"}}},
        {kGroupIdentity,
         0,
         {{0, "Object ID:"},
          {0, "nID:"},
          {0, "Create"},
          {0, "Delete"},
          {1390, "Visibility current:"},
          {1391, "default:"}}},
        {kGroupState, 0, {{1262, nullptr}, {1387, "default:"}}},
        {kGroupScript,
         0,
         {{1392, "Script:"},
          {0, "New"},
          {0, "Clone"},
          {1393, "Possible events:"},
          {0, "Compile"},
          {1394, "State:"},
          {1395, "Compiled size:"},
          {0, "Revert"}}},
        {kGroupNpc, 0, {{1399, "NPC:"}, {0, "New"}, {0, "Edit"}, {0, "Clone"}}},
        {kGroupIngredient, 0, {{1264, "Ingredient:"}, {0, "Edit"}}},
        {kGroupDoorLock,
         0,
         {{0, "Open anim:"},
          {0, "Open method:"},
          {1264, "Key ID to unlock:"},
          {0, "Edit"},
          {1265, "Locked state:"}}},
        {kGroupTrap, 0, {{1266, "Trapped state:"}, {1267, "Trap type:"}}},
        {kGroupTrapLevel, 0, {{1266, "Trap level:"}}},
        {kGroupLowerWall, 0, {{0, "Lower wall:"}, {0, "Palette:"}, {0, "Edit"}}},
        {kGroupStairDirection, 0, {{0, "Direction:"}}},
        {kGroupTarget, 0, {{1512, "Target:"}, {0, "Check"}, {1515, "Question:"}, {1517, "Anim:"}}},
        {kGroupText, 0, {{0, "Text:"}}},
        {kGroupArrival, 0, {{0, "When the player arrives here..."}}},
        {0,
         kTemplateMonster,
         {{0, "Monster type info:"},
          {0, "Agressivity:"},
          {0, "Current:"},
          {0, "Default:"},
          {0, "Edit this type"}}},
        {0,
         kTemplateCityNpc,
         {{0, "City npc type info:"},
          {0, "View direction:"},
          {0, "Current:"},
          {0, "Default:"},
          {0, "Edit this type"}}},
    };
    return kTexts;
}

// Opens one dialog per position, checks the texts of the groups that this dialog set up, and notes
// which groups came up. Taken together the positions have to bring up all rows of the table, so a
// new row may need a new position here.
TEST_F(MapObjectProperties, EveryGroupShowsItsTemplatesTexts)
{
    struct Position
    {
        const char* pWhat;
        int nKind; // -1: a monster; -2: the floor's item pile
        int nSide;
        int nLevel;
    };
    const Position positions[] = {
        {"door", kKindDoor, -1, 1},
        {"floor trap", kKindTrap, -1, 1},
        {"high wall", kKindWall, -1, 2},
        {"teleport", kKindTeleport, -1, 1},
        {"NPC at a wall", kKindWallNpc, 0, 1},
        {"flower", kKindFlower, -1, 1},
        {"container", kKindContainer, 0, 1},
        {"stair", kKindStair, -1, 1},
        {"wall decoration", kKindWallDecor, 0, 1},
        {"item pile", -2, -1, 1},
        {"monster", -1, -1, 1},
        {"city NPC", -1, -1, 1},
    };
    uint32_t nGroupsSeen = 0;
    std::set<int> templatesSeen;
    for (const Position& position : positions)
    {
        SCOPED_TRACE(position.pWhat);
        if (position.nKind == -1)
        {
            // Both monster rows have kind -1 and are told apart by their label alone, so the words
            // "city NPC" are data here and not just trace output.
            const bool bCity = std::string(position.pWhat) == "city NPC";
            CMonsterInstance* pMonster = FindMonster(bCity ? "demo_keeper" : "base_cyclops");
            ASSERT_NE(pMonster, nullptr);
            // The kind belongs to the monster's type, not to the instance, and is set before Open
            // because the template depends on it.
            if (bCity)
                pMonster->m_pType->m_nKind = kMonsterKindCityNpc;
            Open(nullptr, pMonster, pMonster->m_nX, pMonster->m_nY);
        }
        else if (position.nKind == -2)
            Open(nullptr, nullptr, 11, 13);
        else
        {
            // The kind number is part of the type's id, and no kind occurs twice in the list, so
            // the added types don't collide.
            CMapObjectType* pType =
                AddType(position.nKind, ("demo_kind" + std::to_string(position.nKind)).c_str());
            Open(pType, nullptr, 11, 13, position.nSide, position.nLevel);
        }
        // Collects the texts of labels and buttons from the whole dialog. Entries without an id
        // are matched by presence alone, wherever in the dialog they stand.
        std::multiset<std::string> shown;
        for (QLabel* pLabel : m_pDlg->findChildren<QLabel*>())
            shown.insert(pLabel->text().toStdString());
        for (QAbstractButton* pButton : m_pDlg->findChildren<QAbstractButton*>())
            shown.insert(pButton->text().toStdString());
        for (const GroupTexts& group : TemplateTexts())
        {
            // The row with "Ok" has neither bit nor template and applies to each dialog. The
            // monster row applies only when m_nTemplate equals kTemplateMonster.
            const bool bSetUp = group.nBit ? (m_pDlg->m_nSetupFlags & group.nBit) != 0
                                           : !group.nTemplate || group.nTemplate == m_pDlg->m_nTemplate;
            if (!bSetUp)
                continue;
            nGroupsSeen |= group.nBit;
            if (!group.nBit)
                templatesSeen.insert(group.nTemplate);
            for (const GroupText& text : group.texts)
            {
                if (!text.nId)
                {
                    EXPECT_TRUE(shown.count(text.pText)) << text.pText;
                    continue;
                }
                QWidget* pControl = Ctl<QWidget>(m_pDlg.get(), text.nId);
                // These texts depend on the object. Label 1377, for example, reads "Roof:" for a
                // wall and "Anim:" for an animated block, and other tests check it.
                if (!text.pText)
                    continue;
                // Labels and buttons share no base class with a text, so both casts are tried.
                // qobject_cast gives null for the wrong class, and the assertion stops the test
                // before a null pointer is used.
                auto* pLabel = qobject_cast<QLabel*>(pControl);
                auto* pButton = qobject_cast<QAbstractButton*>(pControl);
                ASSERT_TRUE(pLabel || pButton) << text.nId;
                EXPECT_EQ((pLabel ? pLabel->text() : pButton->text()).toStdString(), text.pText) << text.nId;
            }
        }
    }
    // Every group and template of the list was looked at.
    for (const GroupTexts& group : TemplateTexts())
    {
        // Rows that don't apply are skipped silently above. Without this second pass a group that
        // no position brings up would count as checked.
        if (group.nBit)
            EXPECT_TRUE(nGroupsSeen & group.nBit) << std::hex << group.nBit;
        else
            EXPECT_TRUE(templatesSeen.count(group.nTemplate)) << group.nTemplate;
    }
}

// Follows one lever from no object to a new one. Before Create the combos already show "yes" and
// "on" but are disabled; afterwards Create is disabled and the others are enabled.
TEST_F(MapObjectProperties, ALeverWithoutAnObjectOffersCreateAndCreateLinksANewUnnamedObject)
{
    OpenBareLever();
    EXPECT_EQ(m_pDlg->m_nTemplate, 252);
    EXPECT_EQ(Text(1060), "");
    EXPECT_EQ(Text(1378), "");
    EXPECT_TRUE(Enabled(1404));
    for (int nId : {1406, 1372, 1373, 1384, 1386, 1060})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_EQ(Selected(1372), "yes");
    EXPECT_EQ(Selected(1373), "yes");
    EXPECT_EQ(Selected(1384), "on");
    EXPECT_EQ(Selected(1386), "on");
    EXPECT_EQ(Label(1262), "Lever state current:");

    Click(1404);
    CMapObject* pObject = m_pDlg->m_pObject;
    ASSERT_NE(pObject, nullptr);
    // The link is the object's id in the cell's slot for that side, and the dialog's own pointer
    // is set to the same object.
    EXPECT_EQ(m_pMap->GetCell(kLeverX + 1, kLeverY)->m_faceObjects[kSouth], pObject->m_nId);
    EXPECT_EQ(Text(1060), "(unnamed)");
    EXPECT_EQ(Text(1378), std::to_string(pObject->m_nId));
    EXPECT_FALSE(Enabled(1404));
    for (int nId : {1406, 1372, 1373, 1384, 1386, 1060})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_EQ(pObject->m_nX, kLeverX + 1);
    EXPECT_TRUE(pObject->m_nFlags & kObjectClassObject);

    // 1384 edits the current state and 1373 the default one, kept in m_nFlags and m_nInitialFlags.
    // The two bits run opposite ways: choosing 0 sets kObjectOff for the state but clears
    // kObjectVisible for the visibility.
    Choose(Combo(1384), uintptr_t{0});
    EXPECT_TRUE(pObject->m_nFlags & kObjectOff);
    EXPECT_FALSE(pObject->m_nInitialFlags & kObjectOff);
    Choose(Combo(1373), uintptr_t{0});
    EXPECT_FALSE(pObject->m_nInitialFlags & kObjectVisible);
    EXPECT_TRUE(pObject->m_nFlags & kObjectVisible);

    Click(1);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    // "(unnamed)" is only shown for an object without a name. Ok must not store it as one.
    EXPECT_EQ(pObject->GetName(), nullptr);
}

TEST_F(MapObjectProperties, DeleteAsksAndOnYesRemovesTheObjectAndItsPileAndUnlinksIt)
{
    const int nChestX = 23;
    CMapCell* pCell = m_pMap->GetCell(nChestX, 15);
    // Both ids are copied before the deletion, since afterwards neither the cell nor the object
    // can supply them for the lookups.
    const uint8_t nId = pCell->m_faceObjects[0];
    ASSERT_NE(nId, 0);
    const uint8_t nPile = m_pMap->FindMapObject(nId)->m_nItemPile;
    ASSERT_NE(m_pMap->FindItemPile(nPile), nullptr);
    Open(pCell->m_pWalls[0], nullptr, nChestX, 15, 0);

    // The click runs the question to its end, so the answer has to be waiting. No leaves the
    // object and its link as they were.
    m_responder.QueueAnswer(platform::MessageButton::No);
    Click(1406);
    ASSERT_EQ(m_responder.Texts().size(), 1u);
    EXPECT_EQ(m_responder.Texts()[0], "Are you sure you want to delete this object?");
    EXPECT_NE(m_pMap->FindMapObject(nId), nullptr);
    EXPECT_EQ(pCell->m_faceObjects[0], nId);

    // After Yes the object, its item pile and the cell's link must go together. An id left in the
    // slot would refer to an object that is gone, or to a later one that gets the same number.
    m_responder.QueueAnswer(platform::MessageButton::Yes);
    Click(1406);
    EXPECT_EQ(m_pMap->FindMapObject(nId), nullptr);
    EXPECT_EQ(m_pMap->FindItemPile(nPile), nullptr);
    EXPECT_EQ(pCell->m_faceObjects[0], 0);
    EXPECT_EQ(m_pDlg->m_pObject, nullptr);
    EXPECT_EQ(Text(1060), "");
    EXPECT_TRUE(Enabled(1404));
    EXPECT_FALSE(Enabled(1406));
    EXPECT_FALSE(Enabled(kScriptComboId));

    // Without an object Ok closes at once.
    Click(1);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
}

// Delete and Create change the object the lock and trap groups edit: they show the object as it now is, and
// with no object they are disabled.
TEST_F(MapObjectProperties, DeleteThenCreateShowsTheNewObjectInTheLockAndTrapGroups)
{
    CMapCell* pCell = m_pMap->GetCell(kDoorX, kCorridorY);
    ASSERT_NE(pCell->m_pBlock, nullptr);
    ASSERT_EQ(pCell->m_pBlock->m_nKind, kKindDoor);
    OpenDoor();
    // The fixture's door may already have an object. Create is clicked only if it has none, so
    // that the test starts from an object either way.
    if (!m_pDlg->m_pObject)
        Click(1404);
    ASSERT_NE(m_pDlg->m_pObject, nullptr);
    // Sets values that differ from those of a fresh object, so that anything left over from the
    // deleted object would show up below.
    Choose(Combo(1382), uintptr_t{1}); // key
    Choose(Combo(1388), uintptr_t{70});
    Choose(Combo(1397), uintptr_t{50});
    Choose(Combo(1398), uintptr_t{1}); // fire
    ASSERT_EQ(Selected(1388), "70");
    ASSERT_EQ(Selected(1398), "fire");

    m_responder.QueueAnswer(platform::MessageButton::Yes);
    Click(1406);
    ASSERT_EQ(m_pDlg->m_pObject, nullptr);
    struct Shown
    {
        int nId;
        const char* pText;
    };
    for (const Shown& shown : {Shown{1577, "none"}, Shown{1388, "isn't locked"}, Shown{1397, "isn't trapped"},
                               Shown{1398, "none"}})
    {
        EXPECT_EQ(Selected(shown.nId), shown.pText) << shown.nId;
        EXPECT_FALSE(Enabled(shown.nId)) << shown.nId;
    }
    // The lock byte belongs to the cell, which is still there.
    EXPECT_TRUE(Enabled(1380));
    EXPECT_TRUE(Enabled(1382));

    Click(1404);
    CMapObject* pObject = m_pDlg->m_pObject;
    ASSERT_NE(pObject, nullptr);
    // Bits 6 to 13 of the state are tested together. The lock level is the lowest four of them,
    // stored in tens: choosing 30 at the end gives 3.
    EXPECT_EQ((pObject->m_nState >> 6) & 0xFF, 0); // neither locked nor trapped
    EXPECT_EQ(pObject->GetTarget(), nullptr);
    // The opening method survives both clicks because it is kept in the cell, while the key, lock
    // level and trap start again with the new object.
    EXPECT_EQ(Selected(1382), "key");
    EXPECT_EQ(Selected(1577), "none");
    EXPECT_EQ(Selected(1388), "0");
    EXPECT_TRUE(Enabled(1388));
    EXPECT_EQ(Selected(1397), "isn't trapped");
    EXPECT_TRUE(Enabled(1397));
    EXPECT_EQ(Selected(1398), "none");
    // The trap type can be chosen only for a trapped object, so it stays disabled while 1397 reads
    // "isn't trapped".
    EXPECT_FALSE(Enabled(1398));
    Choose(Combo(1388), uintptr_t{30});
    EXPECT_EQ((pObject->m_nState >> 6) & 0xF, 3);
}

TEST_F(MapObjectProperties, DeleteThenCreateShowsTheNewFloorTrapsLevel)
{
    CMapObjectType* pTrap = m_pFrame->m_pGame->m_MapObjectTypes.FindType("bres_trap");
    ASSERT_NE(pTrap, nullptr);
    const int x = kDoorX - 1;
    CMapCell* pCell = m_pMap->GetCell(x, kCorridorY);
    // Puts a floor trap into the corridor with object id 0, so that the object comes from Create
    // and not from the fixture.
    pCell->m_pBlock = pTrap;
    pCell->m_nBlockObject = 0;
    Open(pTrap, nullptr, x, kCorridorY);
    Click(1404);
    ASSERT_NE(m_pDlg->m_pObject, nullptr);
    // This combo's data is the level itself and its text the tenfold: 5 reads "50". The door's
    // lock combo differs, as its data is already in tens. The level is kept in bits 8 to 11 of the
    // state.
    Choose(Combo(1586), uintptr_t{5});
    ASSERT_EQ(Selected(1586), "50");

    m_responder.QueueAnswer(platform::MessageButton::Yes);
    Click(1406);
    ASSERT_EQ(m_pDlg->m_pObject, nullptr);
    EXPECT_FALSE(Enabled(1586));
    // Without an object no entry is selected, which differs from the "0" that a new object shows.
    EXPECT_EQ(Selected(1586), "");

    Click(1404);
    CMapObject* pObject = m_pDlg->m_pObject;
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ((pObject->m_nState >> 8) & 0xF, 0);
    EXPECT_EQ(Selected(1586), "0");
    EXPECT_TRUE(Enabled(1586));
    Choose(Combo(1586), uintptr_t{2});
    EXPECT_EQ((pObject->m_nState >> 8) & 0xF, 2);
}

// The dialog makes its object the scripts' context; clearing the position deletes the object, and a script
// compiled afterwards in another dialog must not ask the deleted object which commands it takes.
TEST_F(MapObjectProperties, AScriptCompiledAfterTheObjectWasClearedAwayIsCheckedWithoutIt)
{
    ASSERT_NE(OpenDoor()->m_pObject, nullptr);
    // The dialog holds a pointer to the door's object, so it is closed before ClearPosition
    // deletes that object. The script context outlives the dialog and is the thing under test.
    m_pDlg.reset();
    m_pFrame->SetActivePosition(kDoorX, kCorridorY);
    m_pFrame->ClearPosition(true);
    ASSERT_EQ(m_pMap->GetCell(kDoorX, kCorridorY)->m_pBlock, nullptr);
    // A null entity means that the context was dropped along with the object. The compile below
    // then has no object to ask.
    EXPECT_EQ(EditorScripts(m_pFrame->m_pGame.get()).Host().m_pEntity, nullptr);

    CScriptDlg dlg(m_pFrame.get(), nullptr);
    // The dialog is never shown, so its set-up is called by hand before its controls are used.
    dlg.OnInitDialog();
    Ctl<ColorEditWnd>(&dlg, kScriptEditId)->SetText("message(\"hello\");");
    Ctl<QPushButton>(&dlg, kScriptCompileId)->click();
    EXPECT_EQ(Ctl<QLabel>(&dlg, kScriptStateTextId)->text(), "ok");
}

TEST_F(MapObjectProperties, CreateDoesNothingWhenAllObjectIdsOfTheMapAreUsed)
{
    // Object ids fit in a byte and 0 means no object, which leaves 1 to 255. Filling the table to
    // 255 leaves Create no id to give out.
    while (m_pMap->m_MapObjects.GetCount() < 255)
        ASSERT_NE(m_pMap->CreateMapObject(kObjectClassObject, 0, 0), nullptr);
    OpenBareLever();
    Click(1404);
    EXPECT_EQ(m_pDlg->m_pObject, nullptr);
    EXPECT_EQ(m_pMap->m_MapObjects.GetCount(), 255);
    // The slot must stay 0 after the failed Create, and the button stays enabled because there
    // still is no object.
    EXPECT_EQ(m_pMap->GetCell(kLeverX + 1, kLeverY)->m_faceObjects[kSouth], 0);
    EXPECT_TRUE(Enabled(1404));
}

struct IdCase
{
    const char* pTyped;
    const char* pMessage; // null: accepted
    const char* pName;    // the object's name afterwards
};

TEST_F(MapObjectProperties, OkAndEscCheckTheTypedObjectId)
{
    // An empty field and "(unnamed)" both clear the name. "demo_" has exactly 5 characters and so
    // is not longer than 5. "demo_lever" already belongs to another object, while "demo_door" is
    // the door's own name and does not count as a duplicate.
    const IdCase cases[] = {
        {"(unnamed)", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"demo_", "The ID must begin with demo_ and must be longer than 5 characters.", "demo_door"},
        {"mywd_gate", "The ID must begin with demo_ and must be longer than 5 characters.", "demo_door"},
        {"demo_lever", "Another object with the same ID already exists.", "demo_door"},
        {"demo_door", nullptr, "demo_door"},
        {"demo_gate", nullptr, "demo_gate"},
    };
    // Esc goes through the same check as Ok: a good id is stored and closes the dialog as
    // accepted, a bad one gives the message and keeps the old name.
    for (bool bEsc : {false, true})
        for (const IdCase& c : cases)
        {
            OpenDoor();
            CMapObject* pDoor = m_pDlg->m_pObject;
            ASSERT_NE(pDoor, nullptr);
            // Earlier cases rename the door or clear its name, so each case starts from the same
            // one.
            pDoor->SetName("demo_door");
            // The responder keeps the messages of all cases, so each case counts from here and
            // looks only at its own.
            const size_t nBefore = m_responder.Texts().size();
            Ctl<QLineEdit>(m_pDlg.get(), 1060)->setText(c.pTyped);
            if (bEsc)
                m_pDlg->reject();
            else
                Click(1);
            if (c.pMessage)
            {
                ASSERT_EQ(m_responder.Texts().size(), nBefore + 1) << c.pTyped;
                EXPECT_EQ(m_responder.Texts().back(), c.pMessage);
                EXPECT_NE(m_pDlg->result(), QDialog::Accepted) << c.pTyped;
            }
            else
            {
                EXPECT_EQ(m_responder.Texts().size(), nBefore) << c.pTyped;
                EXPECT_EQ(m_pDlg->result(), QDialog::Accepted) << c.pTyped;
            }
            EXPECT_STREQ(pDoor->GetName(), c.pName) << c.pTyped << (bEsc ? " esc" : " ok");
        }
}

TEST_F(MapObjectProperties, TheObjectIdFieldShowsALongIdWithItsPrefixWhole)
{
    CMapCell* pCell = m_pMap->GetCell(kLeverX, kLeverY);
    Open(pCell->m_pWalls[kSouth], nullptr, kLeverX, kLeverY, kSouth);
    ASSERT_NE(m_pDlg->m_pObject, nullptr);
    m_pDlg->m_pObject->SetName("demo_lever_of_gate1");
    // The name was set behind the dialog's back, so the field has to be filled again to show it.
    m_pDlg->FillIdentity();
    m_pDlg->show();
    QLineEdit* pId = Ctl<QLineEdit>(m_pDlg.get(), 1060);
    ASSERT_EQ(pId->text(), "demo_lever_of_gate1");
    // With the caret after the last character, painting scrolls the text only when it does not fit: the
    // first character then no longer stands at the left edge.
    pId->end(false);
    pId->grab();
    // Asks which character lies one pixel from the left edge. Position 0 means that the text was
    // not scrolled and the whole id fits.
    EXPECT_EQ(pId->cursorPositionAt(QPoint(1, pId->height() / 2)), 0);
}

TEST_F(MapObjectProperties, AnIdLongerThanTheObjectIdFieldShowsFromItsStart)
{
    CMapCell* pCell = m_pMap->GetCell(kLeverX, kLeverY);
    Open(pCell->m_pWalls[kSouth], nullptr, kLeverX, kLeverY, kSouth);
    ASSERT_NE(m_pDlg->m_pObject, nullptr);
    const QString longId = "demo_theverylongnameofthekeepleverthatopensthegatetothecellars";
    m_pDlg->m_pObject->SetName(longId.toLatin1().constData());
    m_pDlg->FillIdentity();
    m_pDlg->show();
    QLineEdit* pId = Ctl<QLineEdit>(m_pDlg.get(), 1060);
    ASSERT_EQ(pId->text(), longId);
    // Makes sure that the id really is too wide for the field; in a wider one the last check would
    // hold without proving anything.
    ASSERT_LT(pId->width(), pId->fontMetrics().horizontalAdvance(longId));
    // Painting is what scrolls a line edit to its caret, and QLineEdit::setText leaves the caret
    // at the end. The start is visible only if the caret was moved back, so unlike the test
    // before, this one leaves the caret alone.
    pId->grab();
    EXPECT_EQ(pId->cursorPositionAt(QPoint(1, pId->height() / 2)), 0);
}

TEST_F(MapObjectProperties, OkRefusesUncompiledScriptChangesAndStoresTheChosenScript)
{
    CMapCell* pCell = m_pMap->GetCell(kLeverX, kLeverY);
    Open(pCell->m_pWalls[kSouth], nullptr, kLeverX, kLeverY, kSouth);
    CMapObject* pLever = m_pDlg->m_pObject;
    ASSERT_NE(pLever, nullptr);
    EXPECT_EQ(Selected(kScriptComboId), "demo_leverpull");
    EXPECT_EQ(Label(1374).find("use") != std::string::npos, true);

    // Marks the script as changed without typing. Ok must then refuse and keep the dialog open.
    m_pDlg->OnModified();
    Click(1);
    ASSERT_EQ(m_responder.Texts().size(), 1u);
    EXPECT_EQ(m_responder.Texts()[0], "You need to compile/revert the script.");
    EXPECT_NE(m_pDlg->result(), QDialog::Accepted);

    // Revert ends the changed state; without it the second Ok would be refused as well. Entry 0
    // stands for no script and is written to the lever at once, before Ok.
    Click(kScriptRevertId);
    Combo(kScriptComboId)->setCurrentIndex(0);
    EXPECT_EQ(pLever->GetScript(), nullptr);
    Click(1);
    EXPECT_EQ(m_pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pLever->GetScript(), nullptr);
}

// A monster's object is reached through m_nLinkedObject and not through a cell, so its coordinates
// are both 255 instead of the place where the monster stands.
TEST_F(MapObjectProperties, AMonsterObjectIsCreatedWithoutAPositionAndLinkedToTheMonster)
{
    CMonsterInstance* pCyclops = FindMonster("base_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    pCyclops->m_nLinkedObject = 0;
    Open(nullptr, pCyclops, pCyclops->m_nX, pCyclops->m_nY);
    EXPECT_EQ(m_pDlg->m_nTemplate, 221);
    EXPECT_EQ(m_pDlg->windowTitle().toStdString(), "Velmoran Editor - Monster properties");
    EXPECT_EQ(Label(1374), "hit,spell,use,die");
    Click(1404);
    CMapObject* pObject = m_pDlg->m_pObject;
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pCyclops->m_nLinkedObject, pObject->m_nId);
    EXPECT_EQ(pObject->m_nX, 255);
    EXPECT_EQ(pObject->m_nY, 255);
    EXPECT_TRUE(pObject->m_nFlags & kObjectClassMonster);
}

TEST_F(MapObjectProperties, AggressionCombosWriteBothFlagBytes)
{
    CMonsterInstance* pCyclops = FindMonster("base_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    // Starts with different values in the two flag bytes, so that a combo reading or writing the
    // wrong byte is noticed: the current one follows the type, the default one has neither bit and
    // reads "peaceful".
    pCyclops->m_pType->m_nFlags |= kMonsterTypeAggressive;
    pCyclops->m_nFlags = kMonsterTypeAggression;
    pCyclops->m_nInitialFlags = 0;
    Open(nullptr, pCyclops, pCyclops->m_nX, pCyclops->m_nY);
    EXPECT_EQ(Combo(1579)->itemText(0).toStdString(), "from type (agressive)");
    EXPECT_EQ(Combo(1580)->itemText(0).toStdString(), "from type (agressive)");
    EXPECT_EQ(Selected(1579), "from type (agressive)");
    EXPECT_EQ(Selected(1580), "peaceful");

    // Entry 1 sets kMonsterAggressive and clears kMonsterTypeAggression, entry 0 does the reverse.
    // The two bits are tested as a pair, and the other byte must not change.
    Choose(Combo(1579), uintptr_t{1});
    EXPECT_EQ(pCyclops->m_nFlags & (kMonsterTypeAggression | kMonsterAggressive), kMonsterAggressive);
    EXPECT_EQ(pCyclops->m_nInitialFlags & (kMonsterTypeAggression | kMonsterAggressive), 0);
    Choose(Combo(1580), uintptr_t{0});
    EXPECT_EQ(pCyclops->m_nInitialFlags & (kMonsterTypeAggression | kMonsterAggressive),
              kMonsterTypeAggression);
    EXPECT_EQ(pCyclops->m_nFlags & (kMonsterTypeAggression | kMonsterAggressive), kMonsterAggressive);

    const std::string info = Ctl<QPlainTextEdit>(m_pDlg.get(), 1578)->toPlainText().toStdString();
    // rfind with start position 0 can match only at the beginning, so this tests how the text
    // starts.
    EXPECT_EQ(info.rfind("ID: base_cyclops\n", 0), 0u) << info;
    EXPECT_NE(info.find("\nAttack: "), std::string::npos) << info;
}

TEST_F(MapObjectProperties, ACityPersonShowsItsViewDirections)
{
    CMonsterInstance* pKeeper = FindMonster("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    pKeeper->m_pType->m_nKind = kMonsterKindCityNpc;
    // The view direction sits above the lowest three bits: 3 << 3 = 24 reads "east" and 1 << 3 = 8
    // reads "west". The current and default directions differ so that mixed-up combos would show.
    pKeeper->m_nFlags = 3 << 3;
    pKeeper->m_nInitialFlags = 1 << 3;
    Open(nullptr, pKeeper, pKeeper->m_nX, pKeeper->m_nY);
    EXPECT_EQ(m_pDlg->m_nTemplate, 276);
    EXPECT_EQ(m_pDlg->windowTitle().toStdString(), "Velmoran Editor - City npc properties");
    EXPECT_FALSE(Has(1579));
    EXPECT_EQ(Selected(1581), "east");
    EXPECT_EQ(Selected(1582), "west");

    // Choosing 2 stores 2 << 3 = 16 in the default flags only, and the current direction stays at
    // 24.
    Choose(Combo(1582), uintptr_t{2});
    EXPECT_EQ(pKeeper->m_nInitialFlags & kMonsterFacingMask, 2 << 3);
    EXPECT_EQ(pKeeper->m_nFlags & kMonsterFacingMask, 3 << 3);
    const std::string info = Ctl<QPlainTextEdit>(m_pDlg.get(), 1578)->toPlainText().toStdString();
    EXPECT_EQ(info, "ID: demo_keeper\nName: Old Keeper\nPalette: " +
                        std::string(pKeeper->m_pType->GetPaletteId() ? pKeeper->m_pType->GetPaletteId()
                                                                     : "default") +
                        "\nNPC: demo_keeper\n");
}

// A wall line has its own type and palette slots beside those of the wall. With the wall slot
// empty, the chosen palette must go to the line's slot and leave the wall's alone.
TEST_F(MapObjectProperties, AWallLineWithoutAWallObjectKeepsItsOwnPalette)
{
    CMapObjectType* pTrim = AddType(kKindWallLine, "demo_trim");
    pTrim->AddName("bres_tilesblue");
    CPalette* pBlue = m_pFrame->m_pGame->m_PictureCatalog.FindPalette("bres_tilesblue");
    ASSERT_NE(pBlue, nullptr);
    CMapCell* pCell = m_pMap->GetCell(11, 13);
    pCell->m_pWalls[1] = nullptr;
    pCell->m_pWallLines[1] = pTrim;
    Open(pTrim, nullptr, 11, 13, 1);
    QComboBox* pPalette = Combo(1370);
    // The type's name resolves to a real palette here, so the second entry carries its pointer,
    // unlike the unknown name in the block test.
    ASSERT_EQ(pPalette->count(), 2);
    EXPECT_EQ(pPalette->currentText().toStdString(), "default");
    Choose(pPalette, pBlue);
    EXPECT_EQ(pCell->m_pWallLinePalettes[1], pBlue);
    EXPECT_EQ(pCell->m_pWallPalettes[1], nullptr);
    Choose(pPalette, uintptr_t{0});
    EXPECT_EQ(pCell->m_pWallLinePalettes[1], nullptr);
}

// Compile writes into the chosen shared script, which another world's save would never write: such a script
// shows read-only, and Compile is refused with a message and changes nothing.
TEST_F(MapObjectProperties, AnotherWorldsScriptIsReadOnlyAndCompileIsRefused)
{
    CScriptTable& scripts = m_pFrame->m_pGame->m_scripts;
    CScript* pBaseScript = scripts.FindById("demo_leverpull")->Clone();
    // The prefix tells which world a script belongs to. Renaming the copy from demo_ to bres_
    // makes it foreign to the open world, and it is added before Open so that the combo lists it.
    pBaseScript->GetId().SetName("bres_leverpull");
    scripts.Add(pBaseScript);
    // Takes a copy of the compiled bytes, because a compile would write into this same script and
    // a kept pointer could not show the difference.
    const std::vector<uint8_t> code(pBaseScript->GetCode(),
                                    pBaseScript->GetCode() + pBaseScript->GetCodeSize());
    CMapCell* pCell = m_pMap->GetCell(kLeverX, kLeverY);
    Open(pCell->m_pWalls[kSouth], nullptr, kLeverX, kLeverY, kSouth);
    QComboBox* pScripts = Combo(kScriptComboId);
    pScripts->setCurrentIndex(pScripts->findText("bres_leverpull"));
    ASSERT_EQ(Selected(kScriptComboId), "bres_leverpull");

    auto* pEdit = Ctl<ColorEditWnd>(m_pDlg.get(), kScriptEditId);
    std::string before;
    pEdit->GetText(before);
    // A comment typed before the first line, which would compile.
    for (int i = 0; i < 2; ++i)
    {
        // The events go straight to the edit control, so the test needs neither focus nor a
        // visible window.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, "/");
        QApplication::sendEvent(pEdit, &key);
    }
    std::string after;
    pEdit->GetText(after);
    EXPECT_EQ(after, before) << "the text takes no typing";
    Click(kScriptCompileId);
    // Comparing the whole list shows that this message came once and that no other came with it.
    EXPECT_EQ(m_responder.Texts(),
              std::vector<std::string>{"You can't modify a script defined in another world."});
    EXPECT_EQ(
        std::vector<uint8_t>(pBaseScript->GetCode(), pBaseScript->GetCode() + pBaseScript->GetCodeSize()),
        code);
}

} // namespace
