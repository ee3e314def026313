/*
 * Drives the map object type dialog as a whole: the layout it picks for a kind, the checks behind
 * OK, what Cancel puts back, and how a type of another world is shown. A test prepares a type,
 * opens the dialog on it, works the controls by their numeric ids, and then looks at both the type
 * and the messages the responder recorded. The dialog edits the very type it is given, so the
 * tests read results straight from that object. The responder keeps its messages for the whole
 * test, which is why some checks compare against a count taken earlier.
 */
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "tests/editor/MapObjectTypeFixture.h"

#include <QCheckBox>
#include <QLabel>

#include <cstdlib>

namespace
{

using namespace map_object_type_dlg;
using namespace mapobjecttype_testing;
using testing_support::Ctl;

class MapObjectTypeDlgTest : public MapObjectTypeFixture
{
};

TEST_F(MapObjectTypeDlgTest, KindChoosesTheLayoutAndItsControls)
{
    // The present and absent lists hold control ids, which are also the widgets' object names in
    // decimal. They name only some of the controls, so an empty absent list means that nothing is
    // checked there, not that the layout has everything.
    struct Case
    {
        uint8_t nKind;
        int nTemplate;
        std::vector<int> present;
        std::vector<int> absent;
    };
    // Expected in every layout of the table. Ids 1 and 2 are the OK and Cancel buttons that the
    // other tests press.
    const std::vector<int> common = {1060, 1009, 1314, 1022, 1071, 1073, 1074, 1014, 1, 2};
    const std::vector<int> palettes = {1011, 1001, 1002, 1003, 1004};
    // Several kinds can share a template: 0 and 200 both give 180, and 7 and 41 both give 226.
    const Case cases[] = {
        {0, 180, {1221, 1007, 1008}, {1461}},
        {200, 180, {1221}, {}},
        {2, 210, {}, {1011, 1001, 1461, 1366}},
        {5, 209, palettes, {1461, 1366, 1221}},
        {1, 216, {1366, 1368, 1369, 1371, 1370, 1372}, {1461}},
        {4, 279, {1583, 1366, 1370}, {}},
        {7, 226, {1401, 1402, 1403, 1404, 1405, 1518, 1226, 1461, 1221, 1007, 1008, 1366, 1368}, {1369}},
        {41, 226, {1401, 1404, 1405, 1221}, {}},
        {8, 227, {1401, 1405}, {}},
        {9, 268, {1463, 1464, 1511, 1402, 1404, 1518, 1366}, {1465, 1461}},
        {10, 241, {1463, 1464, 1511, 1402}, {1404}},
        {12, 240, {1463, 1465, 1461}, {1464}},
        {13, 236, {1454, 1461}, {}},
        {15, 271, {1226, 1461, 1404, 1518}, {1401}},
        {17, 247, {1463, 1464, 1461, 1481}, {}},
        {20, 215, {1233, 1221, 1007, 1008, 1010, 1012, 1013, 1015, 1366, 1368, 1369, 1371}, {1370, 1461}},
        {25, 238, {1461, 1462, 1225, 1221, 1366}, {}},
        {26, 235, {1401, 1403, 1461}, {1402}},
        {33, 242, {1221, 1007, 1008}, {1010, 1233}},
        {37, 282, {1366, 1368}, {1461}},
        {38, 265, {1401, 1461}, {1403}},
        {40, 262, {1463, 1465, 1461, 1511, 1402, 1404, 1518, 1366}, {}},
        {43, 283, {1366, 1368, 1594, 1595, 1461}, {1369}},
    };
    for (const Case& c : cases)
    {
        // The cast matters because nKind is a uint8_t, which a stream would print as a character
        // instead of a number.
        EXPECT_EQ(CMapObjectTypeDlg::GetTemplateId(c.nKind), c.nTemplate) << int(c.nKind);
        CMapObjectType type;
        type.m_nKind = c.nKind;
        // This type is built by hand and not by CreateType, so the flags of its kind have to be
        // copied from the kind's row. OnInitDialog isn't called either, so the controls looked up
        // below must already exist after the constructor.
        type.m_nCatalogueFlags = CMapObjectTypes::KindRow(c.nKind).m_nCatalogueFlags;
        CMapObjectTypeDlg dialog(frame.get(), &type, true);
        EXPECT_EQ(dialog.m_nTemplate, c.nTemplate);
        EXPECT_EQ(dialog.windowTitle(), "Velmoran Editor - Base Map Object Type");
        // Counting to exactly one also catches an id that a layout places twice, which findChild
        // would hide by returning the first match.
        for (const std::vector<int>* pIds : {&common, &c.present})
            for (int nId : *pIds)
                EXPECT_EQ(dialog.findChildren<QWidget*>(QString::number(nId)).size(), 1)
                    << "kind " << int(c.nKind) << " id " << nId;
        for (int nId : c.absent)
            EXPECT_EQ(dialog.findChild<QWidget*>(QString::number(nId)), nullptr)
                << "kind " << int(c.nKind) << " id " << nId;
    }
}

TEST_F(MapObjectTypeDlgTest, OkChecksInOrderAndStoresNothingUntilAllPass)
{
    // Sits in the collection so that the "mywd_taken" case below meets a duplicate id.
    TableType(kKindBlock, "mywd_taken", {0});
    struct Case
    {
        int nKind;
        const char* pId;
        std::vector<int> frameSlots;
        bool bFinalized;
        const char* pName;
        std::string message;
    };
    // Slots 0 to 45 are filled and slot 46 stays empty, one short of the 47 masks.
    std::vector<int> masks46;
    for (int i = 0; i < 46; ++i)
        masks46.push_back(i);
    // The rows follow the order of the checks: id, finalizing, name, then pictures. The frame
    // messages count from one, so the lever with slots 0, 1 and 3 lacks slot 2 and is told about
    // the 3rd frame. The mask row isn't finalized and still reaches the frame check.
    const Case cases[] = {
        {kKindBlock, "", {}, false, "", "Every map object type needs ID."},
        {kKindBlock, "mywd_", {}, false, "", InvalidRecordIdMessage()},
        {kKindBlock, "base_tree", {}, false, "", InvalidRecordIdMessage()},
        {kKindBlock, "mywd_taken", {}, false, "", "Another map object type with the same ID already exists."},
        // The finalize check comes before the name check.
        {kKindBlock, "mywd_x", {0}, false, "", "The picture(s) must be finalized."},
        {kKindBlock, "mywd_x", {0}, true, " ", "Every map object type needs name."},
        {kKindBlock, "mywd_x", {}, true, "Tree", "You need to upload the picture(s)."},
        {kKindTextureMask, "mywd_x", masks46, false, "Mask", "You need to set all 47 frames."},
        {kKindDoor, "mywd_x", {0, 1}, true, "Door", "You need to set the 3rd frame."},
        {kKindLever, "mywd_x", {0, 1, 3}, true, "Lever", "You need to set the 3rd frame."},
        {kKindStair, "mywd_x", {0, 2}, true, "Stair", "You need to set the 2nd frame."},
        {kKindCityWindow, "mywd_x", {1}, true, "Window", "You need to set the 1st frame."},
    };
    for (const Case& c : cases)
    {
        // The type stays outside the collection, so "mywd_x" can be used again in case after case
        // without counting as taken.
        CMapObjectType* pType = NewType(c.nKind);
        for (int nSlot : c.frameSlots)
            pType->SetPictureName(nSlot, ("mywd_p" + std::to_string(nSlot)).c_str());
        pType->m_values[2] = 5;
        Open(pType, true);
        // The flag belongs to the dialog, so it can only be set after Open. Setting it directly
        // reaches the later checks without running the finalize dialog.
        dlg->m_bFinalized = c.bFinalized;
        Name(c.pId, c.pName);
        // Messages of earlier cases are still in the list, so the proof of exactly one new message
        // is a growth by one.
        const size_t nBefore = responder.Messages().size();
        PressOk();
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId << " kind " << c.nKind;
        EXPECT_EQ(responder.Messages().back().text, c.message) << c.pId << " kind " << c.nKind;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        // The id and name were typed into the boxes, yet the type has neither: OK writes only
        // after the last check has passed.
        EXPECT_TRUE(pType->GetId().IsEmpty());
        EXPECT_EQ(pType->m_pName, nullptr);
        // Without this, the next Open would construct a new dialog while the old one still exists.
        dlg.reset();
    }
}

TEST_F(MapObjectTypeDlgTest, OkPassesWhereTheKindAsksForNoMore)
{
    struct Case
    {
        int nKind;
        std::vector<int> frameSlots;
    };
    // All slots from 0 to 46, so the mask set is complete.
    std::vector<int> masks47;
    for (int i = 0; i < 47; ++i)
        masks47.push_back(i);
    // A position has no pictures; a wall decoration needs no single frame; masks need no finalizing.
    const Case cases[] = {{kKindPosition, {}},
                          {kKindWallDecor, {3}},
                          {kKindTextureMask, masks47},
                          {kKindDoor, {0, 2}},
                          {kKindStair, {1, 2}}};
    // Numbers the ids, mywd_ok0 to mywd_ok4, so that no two accepted types carry the same one.
    int n = 0;
    for (const Case& c : cases)
    {
        CMapObjectType* pType = NewType(c.nKind);
        for (int nSlot : c.frameSlots)
            pType->SetPictureName(nSlot, ("mywd_p" + std::to_string(nSlot)).c_str());
        Open(pType, true);
        // The flag stays false for the position and the masks, so their acceptance shows that OK
        // doesn't ask them for finalizing.
        if (c.nKind != kKindPosition && c.nKind != kKindTextureMask)
            dlg->m_bFinalized = true;
        const std::string id = "mywd_ok" + std::to_string(n++);
        Name(id.c_str(), "Fine");
        PressOk();
        EXPECT_EQ(dlg->result(), QDialog::Accepted) << "kind " << c.nKind;
        EXPECT_STREQ(pType->GetId().GetName(), id.c_str());
        EXPECT_STREQ(pType->m_pName, "Fine");
    }
    // Checked once after the loop, since a message from any of the cases would still be in the
    // list.
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(MapObjectTypeDlgTest, CancelClosesEveryTypeAndGivesBackItsPicturesAsOpened)
{
    CMapObjectType* pType = NewType(kKindBlock);
    Open(pType, true);
    // A new type starts with the world's prefix filled in. That prefix alone is not a valid id, so
    // the user has to add to it.
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "mywd_");
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), kSetButton)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kRemoveButton)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->isEnabled());
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), kDescription)->text(),
              "Objects on the floor, shouldn't be wider than 336 pixels.");
    QPushButton* pCancel = Ctl<QPushButton>(dlg.get(), 2);
    EXPECT_TRUE(pCancel->isEnabled());

    // Changed after Open, so this counts as an edit made in the dialog, which Cancel must roll
    // back to the empty slot.
    pType->SetPictureName(0, "mywd_tree");
    // A dialog that was never shown is invisible anyway, so it has to be shown for the visibility
    // check after the click to mean anything.
    dlg->show();
    pCancel->click();
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(TextOrEmpty(pType->GetPictureName(0)), "");

    // An existing type with a picture opens as finalized, hence "Unfinalize" on the button and no
    // setting of pictures.
    Open(TableType(kKindBlock, "mywd_old", {0}), false);
    EXPECT_TRUE(Ctl<QPushButton>(dlg.get(), 2)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), kSetButton)->isEnabled());
    EXPECT_EQ(Ctl<QPushButton>(dlg.get(), kFinalizeButton)->text(), "Unfinalize");
}

TEST_F(MapObjectTypeDlgTest, TypeOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CMapObjectType* pDoor = Types().FindType("bres_door");
    ASSERT_NE(pDoor, nullptr);
    // The type owns this string and it is released with free, so the old one goes before the
    // StrDup copy takes its place. The planted name must still be there at the end.
    std::free(pDoor->m_pSounds[0]);
    pDoor->m_pSounds[0] = StrDup("bsnd_gone");
    const uint16_t nFlags = pDoor->m_nTypeFlags;
    const int16_t nSideX = pDoor->m_values[2];
    Open(pDoor, false);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "bres_door");
    for (CEditBox* pEdit : dlg->findChildren<CEditBox*>())
        EXPECT_FALSE(pEdit->isEnabled()) << pEdit->objectName().toStdString();
    for (QComboBox* pCombo : dlg->findChildren<QComboBox*>())
        EXPECT_FALSE(pCombo->isEnabled()) << pCombo->objectName().toStdString();
    // Only button 1 stays usable on a read-only type; even Cancel is disabled.
    for (QPushButton* pButton : dlg->findChildren<QPushButton*>())
        EXPECT_EQ(pButton->isEnabled(), pButton->objectName() == "1") << pButton->objectName().toStdString();

    // setText also works on a disabled box, so the boxes now differ from the type and a write by
    // OK would show up below.
    Type(kNameEdit, "Gate");
    Type(kSideAnimX, "40");
    PressOk();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(pDoor->m_pName, "Wooden door");
    EXPECT_STREQ(pDoor->m_pSounds[0], "bsnd_gone");
    EXPECT_STREQ(pDoor->m_pSecondTypeId, "bres_doorinner");
    EXPECT_EQ(pDoor->m_values[2], nSideX);
    EXPECT_EQ(pDoor->m_nTypeFlags, nFlags);
}

} // namespace
