/*
 * Drives the map object type dialog through its controls and checks what ends up in the edited
 * CMapObjectType. A test prepares a type, opens the dialog on it, changes checks, combos and
 * edits, and then reads the type's flags, values, sounds and linked ids. Expectations placed
 * before PressOk cover what the dialog writes at once, those after it what is stored on OK. The
 * kinds share one m_values array and give its entries different meanings, so some tests also check
 * that a field of another kind is not stored.
 */
#include "editor/Image/PictureCtrl.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/MapObjectTypeFixture.h"

#include <QCheckBox>

#include <cstdlib>

namespace
{

using namespace map_object_type_dlg;
using namespace mapobjecttype_testing;
using testing_support::Ctl;

class MapObjectTypeKindFieldsTest : public MapObjectTypeFixture
{
protected:
    // setChecked also works on a disabled box, which the city window case relies on. It emits
    // toggled but not clicked.
    void Check(int nId, bool bChecked) { Ctl<QCheckBox>(dlg.get(), nId)->setChecked(bChecked); }
    // Opens a new type of the kind with its first slot set and finalized, named so that OK passes.
    CMapObjectType* OpenReady(int nKind)
    {
        CMapObjectType* pType = NewType(nKind);
        // A kind can start without a picture slot, and then there is nothing to name.
        if (pType->GetPictureSlotCount() > 0)
            pType->SetPictureName(0, "mywd_pic");
        Open(pType, true);
        // The flag belongs to the dialog and not to the type, so it is set after Open.
        dlg->m_bFinalized = true;
        Name();
        return pType;
    }
};

TEST_F(MapObjectTypeKindFieldsTest, BlockStoresItsChecksChoicesAndClampedNumbersOnOk)
{
    CMapObjectType* pType = OpenReady(kKindBlock);
    EXPECT_EQ(Current(kPosCombo), "floor");
    EXPECT_EQ(
        ComboTexts(Ctl<QComboBox>(dlg.get(), kMoveAnimCombo)),
        (Texts{"simple", "teleport", "hole", "fall", "ladder down", "ladder up", "stair down", "stair up"}));
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kAnimCombo)), (Texts{"-none", "bres_animfire"}));
    Check(kBlocksCheck, true);
    Check(kZoomCheck, true);
    Check(kMovesPlayerCheck, true);
    ChooseText(kMoveAnimCombo, "ladder up");
    ChooseText(kPosCombo, "middle");
    ChooseText(kSoundCombo1, "bsnd_hitmiss");
    // 70000 does not fit the 16-bit value and becomes 32767. Unlike the correction below, the
    // animation position waits for OK: m_values[0] is still 0 just before PressOk.
    Type(kAnimX, "70000");
    Type(kAnimY, "-12");
    // The correction is stored as it is typed, clamped to 16 bits.
    Type(kCorrectionEdit, "-40000");
    EXPECT_EQ(pType->m_values[2], -32768);
    Type(kCorrectionEdit, "14");
    EXPECT_EQ(pType->m_values[2], 14);
    ChooseText(kAnimCombo, "bres_animfire");
    EXPECT_STREQ(pType->m_pAnimationId, "bres_animfire");
    EXPECT_EQ(pType->m_values[0], 0);

    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    const uint16_t nFlags = pType->m_nTypeFlags;
    EXPECT_TRUE(nFlags & kTypeFlagBlocksMovement);
    EXPECT_TRUE(nFlags & kTypeFlagZoom);
    EXPECT_TRUE(nFlags & kTypeFlagMovesPlayer);
    EXPECT_FALSE(nFlags & kTypeFlagCanBeGrouped);
    EXPECT_FALSE(nFlags & kTypeFlagLightSource);
    // All three position bits are in the mask, so equality shows that middle is the sole position
    // left and that nothing remains of the floor shown at first.
    EXPECT_EQ(nFlags & (kTypeFlagPosFloor | kTypeFlagPosMiddle | kTypeFlagPosCeiling), kTypeFlagPosMiddle);
    // "ladder up" is entry 5 of the combo when counted from 0, and that index is what gets stored.
    EXPECT_EQ(pType->m_nDefaultMoveMode, 5);
    EXPECT_EQ(pType->m_values[0], 32767);
    EXPECT_EQ(pType->m_values[1], -12);
    EXPECT_EQ(pType->m_values[2], 14);
    EXPECT_STREQ(pType->m_pSounds[0], "bsnd_hitmiss");
}

TEST_F(MapObjectTypeKindFieldsTest, HoleOffersFloorAndCeilingOnly)
{
    CMapObjectType* pType = OpenReady(kKindHole);
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kPosCombo)), (Texts{"floor", "ceiling"}));
    // Ceiling is entry 1 in this shorter list, so the stored flag has to follow the meaning of the
    // entry and not an index shared with kinds that also offer middle.
    ChooseText(kPosCombo, "ceiling");
    Type(kCorrectionEdit, "9");
    EXPECT_EQ(pType->m_values[2], 9);
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pType->m_nTypeFlags & (kTypeFlagPosFloor | kTypeFlagPosMiddle | kTypeFlagPosCeiling),
              kTypeFlagPosCeiling);
}

TEST_F(MapObjectTypeKindFieldsTest, DoorShowsTheFirstInnerDoorForAMissingOneAndStoresItsPositions)
{
    CMapObjectType* pType = NewType(kKindDoor);
    pType->SetPictureName(0, "mywd_front");
    pType->SetPictureName(2, "mywd_side");
    // No type has this id. The combo falls back to its first entry, but the type keeps "mywd_gone"
    // until OK writes the entry that is shown.
    pType->m_pSecondTypeId = StrDup("mywd_gone");
    pType->m_pSounds[1] = StrDup("bsnd_gone");
    Open(pType, true);
    dlg->m_bFinalized = true;
    EXPECT_EQ(Current(kInnerDoorCombo), "bres_doorinner");
    EXPECT_STREQ(pType->m_pSecondTypeId, "mywd_gone");
    // A sound that is gone is dropped at opening, whatever the dialog ends with.
    EXPECT_EQ(Current(kSoundCombo2), "(none)");
    EXPECT_EQ(pType->m_pSounds[1], nullptr);
    Name();
    // The order matters, because edit i is stored in m_values[2 + i]: the side animation position
    // goes to 2 and 3, the keyhole to 4 and 5. After OK they hold 10 to 13.
    const int edits[] = {kSideAnimX, kSideAnimY, kKeyholeX, kKeyholeY};
    for (int i = 0; i < 4; ++i)
        Type(edits[i], std::to_string(10 + i).c_str());
    ChooseText(kSoundCombo1, "bsnd_hitmiss");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(pType->m_pSecondTypeId, "bres_doorinner");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pType->m_values[2 + i], 10 + i);
    EXPECT_STREQ(pType->m_pSounds[0], "bsnd_hitmiss");
    EXPECT_EQ(pType->m_pSounds[1], nullptr);
}

TEST_F(MapObjectTypeKindFieldsTest, DoorPreviewDrawsTheAnimationOnBothSidesAndTheKeyhole)
{
    CMapObjectType* pDoor = Types().FindType("bres_door");
    ASSERT_NE(pDoor, nullptr);
    CMapObjectType* pType = TableType(kKindDoor, "mywd_door");
    // All slots borrow the first picture of bres_door, a type that the table already holds.
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        pType->SetPictureName(nSlot, pDoor->GetPictureName(0));
    pType->m_pAnimationId = StrDup("bres_animfire");
    // The animation x is 5 and the keyhole lies at (20, 30), so frame row 0 gets both overlays: 0
    // for the animation and 1 for the keyhole.
    pType->m_values[0] = 5;
    pType->m_values[4] = 20;
    pType->m_values[5] = 30;
    Open(pType, false);
    const CPictureCtrl* pPreview = Ctl<CPictureCtrl>(dlg.get(), kPreview);
    EXPECT_TRUE(pPreview->HasOverlay(0));
    EXPECT_TRUE(pPreview->HasOverlay(1));
    CXListCtrl* pFrames = Ctl<CXListCtrl>(dlg.get(), kFrameList);
    // Changing the row updates the preview, and row 1 has neither overlay. The edits further down
    // are checked on row 0 again, where both can appear.
    pFrames->SetCurSel(1);
    EXPECT_FALSE(pPreview->HasOverlay(0));
    EXPECT_FALSE(pPreview->HasOverlay(1));
    pFrames->SetCurSel(0);
    // A keyhole at (0, 0) is not drawn, while the animation overlay stays. The animation in turn
    // disappears once its x is negative.
    Type(kKeyholeX, "0");
    Type(kKeyholeY, "0");
    EXPECT_TRUE(pPreview->HasOverlay(0));
    EXPECT_FALSE(pPreview->HasOverlay(1));
    Type(kAnimX, "-1");
    EXPECT_FALSE(pPreview->HasOverlay(0));
}

TEST_F(MapObjectTypeKindFieldsTest, PositionCombosOfferTheirStepsAndFallBackToTheFirst)
{
    CMapObjectType* pType = NewType(kKindWallDecor);
    pType->SetPictureName(0, "mywd_pic");
    pType->m_values[4] = 16;
    // Steps run from 1 to 31, so 99 matches none and the Z combo shows its first step. The 16 set
    // for X is in range and selects entry 15, since an entry's index is its step minus 1.
    pType->m_values[3] = 99;
    Open(pType, true);
    QComboBox* pX = Ctl<QComboBox>(dlg.get(), kWallXCombo);
    QComboBox* pZ = Ctl<QComboBox>(dlg.get(), kWallZCombo);
    ASSERT_EQ(pX->count(), 31);
    EXPECT_EQ(pX->itemText(0), "1 (left)");
    EXPECT_EQ(pX->itemText(15), "16 (center)");
    EXPECT_EQ(pX->itemText(30), "31 (right)");
    EXPECT_EQ(pZ->itemText(30), "31 (top)");
    EXPECT_EQ(pX->currentText(), "16 (center)");
    EXPECT_EQ(pZ->currentText(), "1 (floor)");
    dlg->m_bFinalized = true;
    Name();
    // Only Z is changed by hand. X goes back as the 16 it was opened with, which shows that OK
    // stores the step and not the index 15.
    ChooseText(kWallZCombo, "7");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pType->m_values[4], 16);
    EXPECT_EQ(pType->m_values[3], 7);

    Open(NewType(kKindSign), true);
    QComboBox* pY = Ctl<QComboBox>(dlg.get(), kSideYCombo);
    // This combo has 16 steps where the wall combos have 31, again counted from 1.
    ASSERT_EQ(pY->count(), 16);
    EXPECT_EQ(pY->itemText(0), "1 (at wall)");
    EXPECT_EQ(pY->itemText(15), "16 (closest)");
}

TEST_F(MapObjectTypeKindFieldsTest, KindsStoreOnlyTheirOwnFields)
{
    // Ambient sound: the day and night checks go into the first two values.
    CMapObjectType* pSound = OpenReady(kKindAmbientSound);
    Check(kDaySoundCheck, true);
    Check(kNightSoundCheck, false);
    // A block keeps its correction in m_values[2]. An ambient sound does not store one, so the 33
    // must not arrive there.
    Type(kCorrectionEdit, "33");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pSound->m_values[0], 1);
    EXPECT_EQ(pSound->m_values[1], 0);
    EXPECT_EQ(pSound->m_values[2], 0);

    // A new animated block has no frame row: the animation stays empty and 0 is stored.
    CMapObjectType* pAnimated = NewType(kKindBlockAnim);
    // Starting from 7 makes the 0 expected after OK distinguishable from a value that was never
    // written.
    pAnimated->m_values[0] = 7;
    Open(pAnimated, true);
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kAnimCombo)->count(), 0);
    // The slot comes after Open, so the dialog filled its animation combo while the type had no
    // frame. The picture is then in place when OK is pressed.
    pAnimated->AddPictureSlot(new CPictureName);
    pAnimated->SetPictureName(0, "mywd_pic");
    dlg->m_bFinalized = true;
    // A block stores both of these flags, as the first test shows. An animated block must drop
    // them although the boxes are checked.
    Check(kZoomCheck, true);
    Check(kMovesPlayerCheck, true);
    Name("mywd_anim");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pAnimated->m_values[0], 0);
    EXPECT_FALSE(pAnimated->m_nTypeFlags & (kTypeFlagZoom | kTypeFlagMovesPlayer));

    // City window: the side view box is shown disabled and not stored.
    CMapObjectType* pWindow = NewType(kKindCityWindow);
    pWindow->SetPictureName(0, "mywd_f");
    pWindow->SetPictureName(1, "mywd_s");
    Open(pWindow, true);
    dlg->m_bFinalized = true;
    EXPECT_FALSE(Ctl<QCheckBox>(dlg.get(), kSideViewCheck)->isEnabled());
    // Code can check the box although a user could not click it. The flag that stays clear after
    // OK thus shows that the state of the box is not taken over.
    Check(kSideViewCheck, true);
    Name("mywd_window");
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(pWindow->m_nTypeFlags & kTypeFlagSideView);
}

TEST_F(MapObjectTypeKindFieldsTest, TeleportAndIngredientLinksChangeAtOnce)
{
    // Has to be in the type table before the dialog opens, since the combo is filled from there.
    TableType(kKindTeleportAnim, "mywd_swirl");
    CMapObjectType* pTeleport = OpenReady(kKindTeleport);
    EXPECT_EQ(ComboTexts(Ctl<QComboBox>(dlg.get(), kTeleportAnimCombo)), (Texts{"mywd_swirl"}));
    Type(kTeleportBottomEdit, "25");
    EXPECT_EQ(pTeleport->m_values[3], 25);
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // No entry was chosen by hand: the one the combo shows by itself is stored as the link.
    EXPECT_STREQ(pTeleport->m_pSecondTypeId, "mywd_swirl");

    // The cast gives both pairs the same type, which a braced list in a range-based for needs.
    // Only the herb has the ingredient category, so the axe must be missing from the combo.
    for (auto [pId, nCategory] :
         {std::pair{"mywd_herb", kItemCategoryIngredient}, std::pair{"mywd_axe", uint8_t(1)}})
    {
        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName(pId);
        pBase->m_nCategory = nCategory;
        game()->m_ItemTypeTable.AddBaseItemType(pBase);
    }
    CMapObjectType* pFlower = NewType(kKindFlower);
    Open(pFlower, true);
    QComboBox* pIngredients = Ctl<QComboBox>(dlg.get(), kIngredientCombo);
    ASSERT_EQ(pIngredients->itemText(0), "(none)");
    EXPECT_EQ(pIngredients->findText("mywd_axe"), -1);
    // The link follows the selection with no PressOk in between. Entry 0, "(none)", sets it to
    // null instead of storing its text as an id.
    ChooseText(kIngredientCombo, "mywd_herb");
    EXPECT_STREQ(pFlower->m_pSecondTypeId, "mywd_herb");
    pIngredients->setCurrentIndex(0);
    EXPECT_EQ(pFlower->m_pSecondTypeId, nullptr);
}

} // namespace
