/*
 * Checks how the editor's target, arrival and stair direction settings read from and write to a
 * map object and its cell. A test opens one setting group on an object, or on none, then types or
 * chooses in its controls and compares what is stored. A target and its question share one string,
 * joined by a hash, and for a hole a hash with no question still means a fall. The movement,
 * arrival and stair choices sit in the low bits of a number whose other bits must survive.
 */
#include "editor/dialogs/common/EditBox.h"
#include "engine/base/GameString.h"
#include "engine/world/MapObject.h"
#include "tests/editor/SettingGroupFixture.h"

#include <QLabel>
#include <QPushButton>

using namespace testing_support;

namespace
{

// Control ids, which the tests hand to Control and Choose to reach a widget of the opened group.
constexpr int kTarget = 1513;
constexpr int kCheck = 1514;
constexpr int kQuestion = 1516;
constexpr int kAnimLabel = 1517;
constexpr int kAnim = 1376;
constexpr int kStairDirection = 1468;
constexpr int kArrival = 1570;

using TargetGroupTest = SettingGroupFixture;

TEST_F(TargetGroupTest, TargetAndQuestionAreJoinedWithAHashWhenThereIsAQuestion)
{
    struct Case
    {
        const char* pTarget;
        const char* pQuestion;
        const char* pStored;
    };
    CMapObject* pObject = AddObject();
    Open(SettingGroup::Target, AddType(kKindHole, "mine_hole", "Hole"), pObject);
    // One object serves all the cases, and "#Go down?" has to stay last, because the checks after
    // the loop read the string it leaves behind.
    for (const Case& c : {Case{"base_x01", "Go down?", "base_x01#Go down?"},
                          Case{"base_x01", "", "base_x01"}, Case{"", "Go down?", "#Go down?"}})
    {
        Control<CEditBox>(kTarget)->setText(c.pTarget);
        Control<CEditBox>(kQuestion)->setText(c.pQuestion);
        EXPECT_EQ(Target(pObject), c.pStored);
        // The target alone decides this: with "#Go down?" stored there is no name to look up, so
        // the button is disabled.
        EXPECT_EQ(Control<QPushButton>(kCheck)->isEnabled(), c.pTarget[0] != 0) << c.pStored;
    }
    // A question without a target reads back as neither.
    CGameString target;
    CGameString question;
    CMapObjectType::SplitTarget(pObject->GetTarget(), target, question);
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_TRUE(question.IsEmpty());
}

TEST_F(TargetGroupTest, OpeningShowsTheSplitTarget)
{
    CMapObject* pObject = AddObject();
    // The target is set before Open, which fills the fields from the object and must leave the
    // string as it was.
    pObject->SetTarget("mine_cellar#Climb down?");
    Open(SettingGroup::Target, AddType(kKindHole, "mine_hole", "Hole"), pObject);
    EXPECT_EQ(Control<CEditBox>(kTarget)->text(), "mine_cellar");
    EXPECT_EQ(Control<CEditBox>(kQuestion)->text(), "Climb down?");
    EXPECT_EQ(Target(pObject), "mine_cellar#Climb down?");
    EXPECT_TRUE(Control<QPushButton>(kCheck)->isEnabled());
}

TEST_F(TargetGroupTest, AHoleKeepsItsTargetAsStoredAndFallsWhenTheAnimSaysSo)
{
    constexpr int kHole = 2;
    constexpr int kFall = 3;
    struct Case
    {
        const char* pStored;
        const char* pShown; // the choice the anim combo shows
        bool bChoosable;    // a question always falls
        int nChoice;
        const char* pAfter; // stored after the choice
    };
    // A plain fall is stored as a hash with no question behind it, so choosing fall turns
    // "mine_cellar" into "mine_cellar#" and choosing hole takes the hash off again. "#Jump?"
    // splits into neither target nor question, so its combo stays open to a choice, and choosing
    // hole leaves an empty string.
    const Case cases[] = {
        {"mine_cellar", "hole", true, kFall, "mine_cellar#"},
        {"mine_cellar#", "fall", true, kHole, "mine_cellar"},
        {"mine_cellar#Jump?", "fall", false, 0, "mine_cellar#Jump?"},
        {"#", "fall", true, kHole, ""},
        {"#Jump?", "fall", true, kHole, ""},
        {"", "hole", true, kFall, "#"},
    };
    CMapObjectType* pHole = AddType(kKindHole, "mine_hole", "Hole");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pStored);
        CMapObject* pObject = AddObject();
        pObject->SetTarget(c.pStored);
        Open(SettingGroup::Target, pHole, pObject);
        // Opening alone must not rewrite the string, not even a lone hash that the two text fields
        // cannot show.
        EXPECT_EQ(Target(pObject), c.pStored);
        QComboBox* pAnim = Control<QComboBox>(kAnim);
        EXPECT_FALSE(pAnim->isHidden());
        EXPECT_EQ(ComboTexts(pAnim), (std::vector<std::string>{"hole", "fall"}));
        EXPECT_EQ(pAnim->currentText().toStdString(), c.pShown);
        EXPECT_EQ(pAnim->isEnabled(), c.bChoosable);
        // Where a question forces the fall the combo is disabled and nothing is chosen, so nChoice
        // is unused and pAfter equals the stored string.
        if (c.bChoosable)
            Choose(kAnim, static_cast<uintptr_t>(c.nChoice));
        EXPECT_EQ(Target(pObject), c.pAfter);
        EXPECT_EQ(pObject->m_nState, 0) << "the hole's fall is in its target";
    }
}

TEST_F(TargetGroupTest, AQuestionMakesAHoleFallOnlyWhileItIsThere)
{
    CMapObject* pObject = AddObject();
    pObject->SetTarget("mine_cellar");
    Open(SettingGroup::Target, AddType(kKindHole, "mine_hole", "Hole"), pObject);
    QComboBox* pAnim = Control<QComboBox>(kAnim);
    Control<CEditBox>(kQuestion)->setText("Jump?");
    EXPECT_EQ(Target(pObject), "mine_cellar#Jump?");
    EXPECT_EQ(pAnim->currentText(), "fall");
    EXPECT_FALSE(pAnim->isEnabled());
    // The hash goes together with the question, because the target was stored without one, so the
    // hole is back to not falling.
    Control<CEditBox>(kQuestion)->setText("");
    EXPECT_EQ(Target(pObject), "mine_cellar");
    EXPECT_EQ(pAnim->currentText(), "hole");
    EXPECT_TRUE(pAnim->isEnabled());
}

TEST_F(TargetGroupTest, StairsAndTeleportsKeepAHashWithoutAQuestionUntilTheTargetChanges)
{
    struct Case
    {
        int nKind;
        const char* pTypeId;
    };
    for (const Case& c : {Case{kKindStair, "mine_stair"}, Case{kKindTeleport, "mine_tele"}})
    {
        SCOPED_TRACE(c.pTypeId);
        CMapObject* pObject = AddObject();
        pObject->SetTarget("mine_cellar#");
        Open(SettingGroup::Target, AddType(c.nKind, c.pTypeId, "Mover"), pObject);
        EXPECT_EQ(Target(pObject), "mine_cellar#");
        // The hash is kept only while the fields match what was stored: "mine_cellar2" is written
        // without it, and typing "mine_cellar" again brings it back.
        Control<CEditBox>(kTarget)->setText("mine_cellar2");
        EXPECT_EQ(Target(pObject), "mine_cellar2");
        Control<CEditBox>(kTarget)->setText("mine_cellar");
        EXPECT_EQ(Target(pObject), "mine_cellar#") << "the fields say what was stored";
    }
}

TEST_F(TargetGroupTest, CheckLooksTheTargetUpOnEveryMapOfTheWorld)
{
    CMapArea* pCellar = AddMap("mine_cellar", false);
    // The name sought is on an added map, so the first click finds it only if the search goes
    // beyond the map being edited.
    pCellar->CreateMapObject(kObjectClassObject, 3, 3)->SetName("mine_stairs");
    Open(SettingGroup::Target, AddType(kKindHole, "mine_hole", "Hole"), AddObject());
    Control<CEditBox>(kTarget)->setText("mine_stairs");
    Control<QPushButton>(kCheck)->click();
    Control<CEditBox>(kTarget)->setText("mine_nowhere");
    Control<QPushButton>(kCheck)->click();
    // Each click gives one message. This has to stop the test on failure, since the lines below
    // index both.
    ASSERT_EQ(m_responder->Messages().size(), 2u);
    EXPECT_EQ(m_responder->Messages()[0].text, "Object found. Map: mine_cellar");
    EXPECT_EQ(m_responder->Messages()[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(m_responder->Messages()[1].text, "Object not found.");
    EXPECT_EQ(m_responder->Messages()[1].kind, platform::MessageKind::Stop);
}

TEST_F(TargetGroupTest, MovementAnimationOnlyForKindsWithoutAFixedMovement)
{
    CMapObjectType* pStatue = AddType(kKindBlock, "mine_statue", "Statue");
    pStatue->m_nTypeFlags |= kTypeFlagMovesPlayer;
    CMapObject* pObject = AddObject();
    // The low three bits start clear and the thirteen above them set, so a choice that touched the
    // upper bits would show.
    pObject->m_nState = 0xFFF8;
    Open(SettingGroup::Target, pStatue, pObject);
    QComboBox* pAnim = Control<QComboBox>(kAnim);
    EXPECT_TRUE(pAnim->isEnabled());
    EXPECT_EQ(ComboTexts(pAnim),
              (std::vector<std::string>{"simple", "teleport", "hole", "fall", "ladder down", "ladder up",
                                        "stair down", "stair up"}));
    // The choice goes into the low three bits: 0xFFF8 with 5 gives 0xFFFD.
    Choose(kAnim, 5);
    EXPECT_EQ(pObject->m_nState, 0xFFFD);
}

TEST_F(TargetGroupTest, TeleportHidesTheMovementAnimation)
{
    Open(SettingGroup::Target, AddType(kKindTeleport, "mine_tele", "Teleport"), AddObject());
    EXPECT_TRUE(Control<QComboBox>(kAnim)->isHidden());
    EXPECT_TRUE(Control<QLabel>(kAnimLabel)->isHidden());
}

TEST_F(TargetGroupTest, WithoutAnObjectNothingCanBeTyped)
{
    Open(SettingGroup::Target, AddType(kKindBlock, "mine_statue", "Statue"), nullptr);
    for (int nId : {kTarget, kQuestion, kCheck, kAnim})
        EXPECT_FALSE(Control<QWidget>(nId)->isEnabled()) << nId;
    EXPECT_EQ(Control<QComboBox>(kAnim)->currentText(), "simple");
    // Setting text from code works on a disabled field too, so this shows that the change is
    // ignored when there is no object to write to.
    Control<CEditBox>(kTarget)->setText("mine_x");
    EXPECT_EQ(m_nMapChanges, 0);
}

TEST_F(TargetGroupTest, ArrivalWestKeepsTheOtherLockBits)
{
    // The arrival is kept in the cell, not in the object. In binary 0xF9 is 11111 001: the low
    // three bits are 1, north, and the five above are the other lock bits. Choosing 4 replaces the
    // low three only, which gives 11111 100, or 0xFC.
    Cell()->m_nBlockOption = 0xF9;
    CMapObject* pObject = AddObject();
    Open(SettingGroup::Arrival, AddType(kKindTeleport, "mine_tele", "Teleport"), pObject);
    EXPECT_EQ(Control<QComboBox>(kArrival)->currentText(), "change direction to north");
    Choose(kArrival, 4);
    EXPECT_EQ(Control<QComboBox>(kArrival)->currentText(), "change direction to west");
    EXPECT_EQ(Cell()->m_nBlockOption, 0xFC);
    EXPECT_EQ(m_nMapChanges, 1);
}

TEST_F(TargetGroupTest, ArrivalWithoutAnObjectIsDisabled)
{
    // A value other than zero, so that an opening which reset the cell would be noticed.
    Cell()->m_nBlockOption = 2;
    Open(SettingGroup::Arrival, AddType(kKindPosition, "mine_pos", "Position"), nullptr);
    EXPECT_FALSE(Control<QComboBox>(kArrival)->isEnabled());
    EXPECT_EQ(Cell()->m_nBlockOption, 2);
}

TEST_F(TargetGroupTest, StairDirectionIsBitZero)
{
    CMapObject* pObject = AddObject();
    // Bit zero is clear, which reads as up. The set bit 4 must outlast both choices, so the state
    // goes from 0x10 to 0x11 and back.
    pObject->m_nState = 0x10;
    Open(SettingGroup::StairDirection, AddType(kKindStair, "mine_stair", "Stair"), pObject);
    EXPECT_EQ(Control<QComboBox>(kStairDirection)->currentText(), "up");
    Choose(kStairDirection, 1);
    EXPECT_EQ(pObject->m_nState, 0x11);
    Choose(kStairDirection, 0);
    EXPECT_EQ(pObject->m_nState, 0x10);
}

} // namespace
