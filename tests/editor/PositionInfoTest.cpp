/*
 * Checks what the editor's position rows show for a map position: the text of each row's value and
 * which of its controls are enabled. The tests write straight into the map's cell, creating
 * objects, piles and monsters where a row needs them, then call UpdatePositionInfo so that the
 * rows are read from the cell again. Where a test switches the wall side or level instead, that
 * call alone has to bring the rows up to date. The results are read back through Value and States.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/Controls/PanelControls.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <QImage>
#include <QLabel>

using testing_support::MapEditFixture;

namespace
{

class PositionInfo : public MapEditFixture
{
protected:
    // Whether each control of the row is enabled, in the order label, value, Edit, Del, Select, "pal:",
    // combo; a control the row lacks counts as disabled.
    static std::string States(const CPositionRow& row)
    {
        // One digit per control, so "1110000" means that label, value and Edit are enabled and the
        // other four are not. Qt also reports a control as disabled when its parent is.
        std::string states;
        // The list's type is spelled out because the row's pointers are of different widget
        // classes, from which no common type could be deduced.
        for (QWidget* pControl : std::initializer_list<QWidget*>{row.pLabel, row.pValue, row.pEdit, row.pDel,
                                                                 row.pSelect, row.pPalLabel, row.pPalette})
            states += pControl && pControl->isEnabled() ? '1' : '0';
        return states;
    }

    // Unlike States, this needs the row to have a value control.
    QString Value(const CPositionRow& row) { return row.pValue->text(); }
};

TEST_F(PositionInfo, PositionLabelAndMapInfo)
{
    // The position label must follow at once, with no update call from the test.
    m_pFrame->SetActivePosition(3, 4);
    EXPECT_EQ(m_pFrame->m_stPosition->text(), "Pos: 3,4");
    CMonsterType* pWolf = AddMonsterType("mine_wolf", "Wolf", 2, 3);
    m_pMap->CreateMonster(pWolf, 1, 1);
    m_pMap->CreateMapObject(kObjectClassObject, 1, 1);
    m_pMap->CreateMapObject(kObjectClassObject, 1, 2);
    m_pFrame->UpdateMapInfo();
    // Two CreateMapObject calls give objnum:2 and one CreateMonster gives monsnum:1. No pile was
    // created, so itemlnum stays 0.
    EXPECT_EQ(m_pFrame->m_stMapInfo->text(), "objnum:2\nmonsnum:1\nitemlnum:0\nmapsize:0");
    m_pFrame->SetActiveMap(nullptr, true);
    m_pFrame->UpdateMapInfo();
    // Without a map the text is empty, neither zeros nor the counts of the map shown before.
    EXPECT_EQ(m_pFrame->m_stMapInfo->text(), "");
}

TEST_F(PositionInfo, AWallSideShowsOnlyItsOwnRow)
{
    // The position gets a floor so that the floor row has something to show: it must be off
    // because of the wall side, not because the cell is empty.
    CMapObjectType* pFloor = AddType(kKindTexture, "mine_floor", "Floor");
    Cell()->m_pFloor = pFloor;
    SetWallSide(2);
    for (const CPositionRow* pRow :
         {&m_pFrame->m_rowFloor, &m_pFrame->m_rowRoad, &m_pFrame->m_rowBlock, &m_pFrame->m_rowExtra,
          &m_pFrame->m_rowWall[0], &m_pFrame->m_rowWall[1], &m_pFrame->m_rowWall[3], &m_pFrame->m_rowMonster})
        EXPECT_EQ(States(*pRow), "0000000");
    // The chosen side has no face, so its row is on but offers no command, and its value is "-".
    EXPECT_EQ(States(m_pFrame->m_rowWall[2]), "1100000");
    EXPECT_EQ(Value(m_pFrame->m_rowWall[2]), "-");
}

TEST_F(PositionInfo, HighLevelTurnsRoadAndMonsterOffAndShowsTheHighFloor)
{
    // The two levels get different floors, so the row's text tells which cell was read.
    CMapObjectType* pLow = AddType(kKindTexture, "mine_low", "Low");
    CMapObjectType* pHigh = AddType(kKindTexture, "mine_high", "High");
    Cell()->m_pFloor = pLow;
    HighCell()->m_pFloor = pHigh;
    SetLevel(2);
    EXPECT_EQ(States(m_pFrame->m_rowRoad), "0000000");
    EXPECT_EQ(States(m_pFrame->m_rowMonster), "0000000");
    EXPECT_EQ(Value(m_pFrame->m_rowFloor), "High");
    // The third digit is Edit: the high floor can be deleted, selected and given a palette, but
    // not edited.
    EXPECT_EQ(States(m_pFrame->m_rowFloor), "1101111");
    // Without a block the high level offers neither Edit nor Del.
    EXPECT_EQ(States(m_pFrame->m_rowBlock), "1100000");
}

TEST_F(PositionInfo, BlockRowTexts)
{
    CMapObjectType* pTable = AddType(kKindTable, "mine_table", "Table");
    CMapObjectType* pTree = AddType(kKindTree, "mine_tree", "Tree");
    CMapObjectType* pSound = AddType(kKindAmbientSound, "mine_sound", "Sound");

    // Items but no block: "-", ", +items", Edit for the items, no Del. The pile is the designer's: the
    // map's design takes it, as at the end of an edit.
    Cell()->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
    ASSERT_NE(m_pMap->m_pDesign, nullptr);
    m_pMap->m_pDesign->TakePosition(*m_pMap, kX, kY);
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowBlock), "-, +items");
    EXPECT_EQ(States(m_pFrame->m_rowBlock), "1110000");

    // The cell refers to the object by number and the name is the object's own. The pile from the
    // step above is still there, so ", +items" stays in the text.
    CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY);
    pObject->SetName("mine_table1");
    Cell()->m_pBlock = pTable;
    Cell()->m_nBlockObject = pObject->m_nId;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowBlock), "Table +obj(mine_table1), +items");
    EXPECT_EQ(States(m_pFrame->m_rowBlock), "1111111");

    // Pile and object are cleared so that nothing but the group option adds to the tree's name.
    // The 3 stored in the same field as the flag must not show up in the text.
    Cell()->m_nItemPile = 0;
    Cell()->m_nBlockObject = 0;
    Cell()->m_pBlock = pTree;
    Cell()->m_nBlockOption = kBlockOptionGroup | 3;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowBlock), "Tree (group)");

    // Ambient sounds have no palette.
    Cell()->m_pBlock = pSound;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(States(m_pFrame->m_rowBlock), "1111100");
}

// A text wider than its box is drawn inside it: the "Monster:" label, in some fonts a pixel too wide for its
// box, keeps all its letters, and a long block row is condensed and cut with an ellipsis. The row keeps the
// whole text.
TEST_F(PositionInfo, TextsWiderThanTheirBoxesAreDrawnInsideThem)
{
    CMapObjectType* pShelf =
        AddType(kKindTable, "mine_shelf",
                "Tall shelf of ancient books, scrolls, maps and letters of the old kingdoms");
    CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY);
    pObject->SetName("mine_library_shelf");
    Cell()->m_pBlock = pShelf;
    Cell()->m_nBlockObject = pObject->m_nId;
    Cell()->m_nItemPile = m_pMap->CreateItemPile()->m_nId;
    m_pMap->m_pDesign->TakePosition(*m_pMap, kX, kY);
    // Whether a text fits depends on the width of its box, so the window gets a fixed size first.
    m_pFrame->OnSize(1024, 768);
    m_pFrame->UpdatePositionInfo();
    const QString whole = "Tall shelf of ancient books, scrolls, maps and letters of the old kingdoms "
                          "+obj(mine_library_shelf), +items";
    EXPECT_EQ(Value(m_pFrame->m_rowBlock), whole);

    CPanelStatic* const statics[] = {m_pFrame->m_rowMonster.pLabel, m_pFrame->m_rowBlock.pValue};
    for (CPanelStatic* pStatic : statics)
    {
        const std::string text = pStatic->text().toStdString();
        // Nothing is cut at the box's right edge: its last column is all background.
        const QImage image = pStatic->grab().toImage();
        // Each pixel of the last column is compared with the one at its top, so a letter running
        // into the edge shows up as a difference.
        for (int y = 1; y < image.height(); ++y)
            EXPECT_EQ(image.pixel(image.width() - 1, y), image.pixel(image.width() - 1, 0))
                << text << " y=" << y;
        QFont font;
        QString shown;
        pStatic->FittedText(font, shown);
        // The right edge of a Qt rectangle is its last column, counted from 0: in a box 100 wide
        // it may be 99 at most, hence the strict comparison.
        EXPECT_LT(QFontMetrics(font).boundingRect(shown).right(), pStatic->contentsRect().width()) << text;
    }
    QFont font;
    QString shown;
    m_pFrame->m_rowMonster.pLabel->FittedText(font, shown);
    EXPECT_EQ(shown, "Monster:");
    m_pFrame->m_rowBlock.pValue->FittedText(font, shown);
    // The last character must be the ellipsis, and what remains without it must be the beginning
    // of the whole text, so nothing is dropped from the middle.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1))) << shown.toStdString();
}

TEST_F(PositionInfo, WallRowShowsFaceLineAndLinePalette)
{
    CPalette* pBlue = AddPalette("mine_blue", "Blue");
    CMapObjectType* pFace = AddType(kKindWallDecor, "mine_face", "Face");
    CMapObjectType* pLine = AddType(kKindWallLine, "mine_line", "Line");
    // Side 0 gets a face and a line with a palette, side 1 a line with neither, which shows as "-"
    // for the face and "(def.)" for the palette.
    Cell()->m_pWalls[0] = pFace;
    Cell()->m_pWallLines[0] = pLine;
    Cell()->m_pWallLinePalettes[0] = pBlue;
    Cell()->m_pWallLines[1] = pLine;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowWall[0]), "Face+ Line (Blue)");
    EXPECT_EQ(States(m_pFrame->m_rowWall[0]), "1111111");
    // A line alone: no face to edit, delete or select.
    EXPECT_EQ(Value(m_pFrame->m_rowWall[1]), "-+ Line (def.)");
    EXPECT_EQ(States(m_pFrame->m_rowWall[1]), "1100000");
}

TEST_F(PositionInfo, ContainerWithRandomItemsShowsThem)
{
    CMapObjectType* pChest = AddType(kKindContainer, "mine_chest", "Chest");
    CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY);
    CItemPile* pPile = m_pMap->CreateItemPile();
    pPile->AddEntry(new CItemEntry);
    // The pile hangs on the object, not on the cell, and the object on the wall side through
    // m_faceObjects. The object gets no name here, so the row says "+obj" without brackets.
    pObject->m_nItemPile = pPile->m_nId;
    Cell()->m_pWalls[3] = pChest;
    Cell()->m_faceObjects[3] = pObject->m_nId;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowWall[3]), "Chest +obj +items");
}

TEST_F(PositionInfo, MonsterRowShowsTheLevelOfAllButCityNpcs)
{
    struct Case
    {
        const char* pId;
        const char* pName;
        int nAttitude;
        const char* pWant;
    };
    // Both types are created with level 3 and differ in attitude, so it is attitude 4 that keeps
    // the level out of the smith's text.
    for (const Case& c :
         {Case{"mine_wolf", "Wolf", 2, "Wolf (level 3)"}, Case{"mine_smith", "Smith", 4, "Smith"}})
    {
        // Each case's monster is the only one placed on the position.
        m_pMap->DeleteMonster(static_cast<uint8_t>(Cell()->m_nMonster1));
        Cell()->m_nMonster1 =
            m_pMap->CreateMonster(AddMonsterType(c.pId, c.pName, c.nAttitude, 3), kX, kY)->m_nId;
        m_pFrame->UpdatePositionInfo();
        EXPECT_EQ(Value(m_pFrame->m_rowMonster), c.pWant);
        EXPECT_EQ(States(m_pFrame->m_rowMonster), "1111100");
    }
    m_pMap->DeleteMonster(static_cast<uint8_t>(Cell()->m_nMonster1));
    // The cell holds the monster by number, which is cleared too so that the row finds the
    // position empty. An empty monster row shows no text, where block and wall rows show "-".
    Cell()->m_nMonster1 = 0;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowMonster), "");
    EXPECT_EQ(States(m_pFrame->m_rowMonster), "1100000");
}

TEST_F(PositionInfo, ExtraBelongingToItsBlockCannotBeDeletedAlone)
{
    CMapObjectType* pDoor = AddType(kKindDoor, "mine_door", "Door");
    CMapObjectType* pInner = AddType(kKindDoorInner, "mine_inner", "Inner");
    Cell()->m_pBlock = pDoor;
    Cell()->m_pOverlay = pInner;
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowExtra), "Inner");
    // Edit, Del and Select are off while the inner part stands with its door, but its palette can
    // still be chosen.
    EXPECT_EQ(States(m_pFrame->m_rowExtra), "1100011");
}

TEST_F(PositionInfo, PositionPalettesListDefaultUnknownAndNamedPalettes)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    // No palette "mine_gone" is added, so it is listed as "unknown". With "default" and "Red" that
    // makes three entries.
    CMapObjectType* pType = AddType(kKindTexture, "mine_tex", "Tex", {"mine_red", "mine_gone"});
    CPanelComboBox* pCombo = m_pFrame->m_rowFloor.pPalette;
    m_pFrame->FillPositionPalettes(pCombo, pType, pRed);
    ASSERT_EQ(pCombo->count(), 3);
    EXPECT_EQ(pCombo->currentText(), "Red");
    for (const char* pText : {"default", "unknown"})
    {
        const int nIndex = pCombo->findText(pText);
        ASSERT_GE(nIndex, 0) << pText;
        // Both entries carry a null palette, so only their text tells them apart.
        EXPECT_EQ(pCombo->itemData(nIndex).value<void*>(), nullptr) << pText;
    }
    // A current palette that the type does not list selects the first entry.
    m_pFrame->FillPositionPalettes(pCombo, pType, AddPalette("mine_other", "Other"));
    EXPECT_EQ(pCombo->currentIndex(), 0);
}

TEST_F(PositionInfo, NoMapEmptiesTheValuesAndDisablesTheCommands)
{
    // The row is filled first, so that there is a text to lose when the map goes.
    Cell()->m_pFloor = AddType(kKindTexture, "mine_floor", "Floor");
    m_pFrame->UpdatePositionInfo();
    m_pFrame->SetActiveMap(nullptr, true);
    m_pFrame->UpdatePositionInfo();
    EXPECT_EQ(Value(m_pFrame->m_rowFloor), "");
    // The first two digits, label and value, are left out: just the five controls after them must
    // be off.
    EXPECT_EQ(States(m_pFrame->m_rowFloor).substr(2), "00000");
}

} // namespace
