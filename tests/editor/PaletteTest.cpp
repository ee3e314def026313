/*
 * Drives the editor window's object palette through its own widgets and checks what the lists,
 * combo boxes and preview then show. Tests first put types, palettes or cell contents into the
 * game data, then pick a family; that choice refills the type rows, and the palette, mask, density
 * and preview controls follow the row that ends up selected. Families are addressed by the number
 * stored as item data, not by their place in the sorted list. The frame, game and map come from
 * the fixture, so data added after a fill shows up only once another family is chosen or
 * FillObjectFamilies is called.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/Controls/PanelControls.h"
#include "tests/support/CataloguePictures.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using testing_support::MapEditFixture;

namespace
{

class Palette : public MapEditFixture
{
protected:
    QStringList RowNames() const
    {
        QStringList names;
        for (int i = 0; i < m_pFrame->m_lstTypes->topLevelItemCount(); ++i)
            names << m_pFrame->m_lstTypes->topLevelItem(i)->text(0);
        return names;
    }

    // Returns the use count column of the first row with this name. An absent row gives
    // "(missing)", which differs from the "-" of a type that is listed but unused, so a failed
    // check tells the two apart.
    QString UsedOf(const QString& name) const
    {
        for (int i = 0; i < m_pFrame->m_lstTypes->topLevelItemCount(); ++i)
        {
            if (m_pFrame->m_lstTypes->topLevelItem(i)->text(0) == name)
                return m_pFrame->m_lstTypes->topLevelItem(i)->text(2);
        }
        return "(missing)";
    }

    // Looks the family up by item data, because the sorted position is unrelated to the number. An
    // unknown number makes findData return -1, which clears the selection. Choosing the family
    // that is already current signals no change, so a test has to add its types before switching
    // to the family.
    void SelectFamily(int nFamily)
    {
        m_pFrame->m_cbFamily->setCurrentIndex(m_pFrame->m_cbFamily->findData(nFamily));
    }

    // Selects by exact name and insists on one match, since duplicate names would make the choice
    // ambiguous. A failed ASSERT leaves only this helper, not the calling test, and it needs the
    // void return type.
    void SelectRow(const QString& name)
    {
        const QList<QTreeWidgetItem*> rows = m_pFrame->m_lstTypes->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        m_pFrame->m_lstTypes->setCurrentItem(rows[0]);
    }

    QString SelectedRowName() const
    {
        const QList<QTreeWidgetItem*> rows = m_pFrame->m_lstTypes->selectedItems();
        return rows.isEmpty() ? QString() : rows[0]->text(0);
    }
};

TEST_F(Palette, FamiliesAreListedSortedAndTheFirstFillTakesTheFirst)
{
    CAutoWidthComboBox* pFamily = m_pFrame->m_cbFamily;
    ASSERT_EQ(pFamily->count(), 38);
    EXPECT_EQ(pFamily->itemText(0), "[Block] block");
    EXPECT_EQ(pFamily->currentIndex(), 0);
    // The underscore (0x5F) sorts after the opening bracket (0x5B), which puts this entry behind
    // the bracketed ones, at index 37 of 38.
    EXPECT_EQ(pFamily->itemText(37).left(5), "_set:");
    // The strict comparison also rules out two neighbours with the same text.
    for (int i = 1; i < pFamily->count(); ++i)
        EXPECT_LT(pFamily->itemText(i - 1).compare(pFamily->itemText(i), Qt::CaseInsensitive), 0) << i;

    // Later fills without a kept family take "[Wall] wall".
    m_pFrame->FillObjectFamilies(false);
    EXPECT_EQ(pFamily->currentText(), "[Wall] wall");
    EXPECT_EQ(m_pFrame->GetSelectedFamily(), 6);
}

TEST_F(Palette, TypeRowsAreSortedByteWiseWithSizesAndUseCounts)
{
    CMapObjectType* pBeta = AddType(kKindTexture, "mine_b", "beta");
    AddType(kKindTexture, "mine_a", "Alpha");
    AddType(kKindTexture, "mine_z", "Zeta");
    AddType(kKindWall, "mine_wall", "Wall");
    // One use on the base floor, one on the high floor and one as a road: the count of 3 expected
    // below has to add up both levels and both kinds of layer.
    Cell(1, 1)->m_pFloor = pBeta;
    HighCell(2, 2)->m_pFloor = pBeta;
    Cell(3, 3)->m_pRoad = pBeta;
    SelectFamily(3);
    // Byte order puts capitals first: A is 65, Z is 90 and b is 98, so "beta" comes last. A
    // case-insensitive sort would place it before "Zeta".
    EXPECT_EQ(RowNames(), (QStringList{"Alpha", "Zeta", "beta"}));
    EXPECT_EQ(UsedOf("beta"), "3");
    EXPECT_EQ(UsedOf("Alpha"), "-");
    EXPECT_EQ(m_pFrame->m_lstTypes->topLevelItem(0)->text(1), "0KB");

    // The big hole lists walls; the group family lists only groupable blocks.
    SelectFamily(36);
    EXPECT_EQ(RowNames(), QStringList{"Wall"});
    CMapObjectType* pStatue = AddType(kKindBlock, "mine_statue", "Statue");
    AddType(kKindBlock, "mine_loner", "Loner");
    AddType(kKindFlower, "mine_rose", "Rose");
    pStatue->m_nTypeFlags |= kTypeFlagCanBeGrouped;
    SelectFamily(25);
    // Statue is listed because of the flag set above, and Loner is left out for lack of it. Rose,
    // a flower, appears without the test setting any flag on it.
    EXPECT_EQ(RowNames(), (QStringList{"Rose", "Statue"}));
}

TEST_F(Palette, CreatureFamiliesFilterByAttitudeAndWorld)
{
    AddMonsterType("mine_wolf", "Wolf", 2, 3);
    AddMonsterType("MINE_bear", "Bear", 1, 3);
    AddMonsterType("base_rat", "Rat", 2, 1);
    AddMonsterType("mine_smith", "Smith", 4, 1);
    struct Case
    {
        int nFamily;
        QStringList rows;
    };
    // Creature rows show the id, not the display name. Families 30 and 31 keep only the creature
    // made with 4; family 32 keeps those made with 1 or 2, and family 33 also drops base_rat.
    // MINE_bear stays in 33, so the case of its prefix does not matter, while the sort is still by
    // bytes: M (77), b (98), m (109).
    for (const Case& c :
         {Case{30, {"mine_smith"}}, Case{31, {"mine_smith"}},
          Case{32, {"MINE_bear", "base_rat", "mine_wolf"}}, Case{33, {"MINE_bear", "mine_wolf"}}})
    {
        SelectFamily(c.nFamily);
        EXPECT_EQ(RowNames(), c.rows) << c.nFamily;
    }
    // Creature families have no palette, mask or density.
    EXPECT_FALSE(m_pFrame->m_cbPalette->isEnabled());
    EXPECT_FALSE(m_pFrame->m_cbMask->isEnabled());
    EXPECT_FALSE(m_pFrame->m_cbDensity->isEnabled());
    EXPECT_EQ(m_pFrame->m_cbPalette->count(), 0);
    EXPECT_TRUE(m_pFrame->m_btnEditType->isEnabled());

    // Switching to a texture family must enable the controls again, or they would stay dead after
    // a visit to the creatures.
    AddType(kKindTexture, "mine_floor", "Floor");
    SelectFamily(3);
    EXPECT_TRUE(m_pFrame->m_cbPalette->isEnabled());
    EXPECT_TRUE(m_pFrame->m_stPalette->isEnabled());
}

TEST_F(Palette, FloorFamiliesOfferMasksOnTheBaseLevelOnly)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    AddType(kKindTexture, "mine_floor", "Floor", {"mine_red"});
    AddType(kKindTextureMask, "mine_maska", "Mask A");
    CMapObjectType* pMaskB = AddType(kKindTextureMask, "mine_maskb", "Mask B");
    SelectFamily(3);
    // Two entries: "(default)" at index 0 and the one palette the floor type was created with at
    // index 1. The item data holds the palette pointer, which is how the entry is found.
    EXPECT_EQ(m_pFrame->m_cbPalette->count(), 2);
    EXPECT_EQ(m_pFrame->m_cbPalette->itemText(0), "(default)");
    EXPECT_EQ(m_pFrame->m_cbPalette->findData(QVariant::fromValue<void*>(pRed)), 1);
    ASSERT_EQ(m_pFrame->m_cbMask->count(), 2);
    EXPECT_TRUE(m_pFrame->m_cbMask->isEnabled());
    // A first mask fill selects the second entry.
    EXPECT_EQ(m_pFrame->GetSelectedMask(), pMaskB);
    EXPECT_FALSE(m_pFrame->m_cbDensity->isEnabled());

    SetLevel(2);
    SelectFamily(4);
    EXPECT_EQ(m_pFrame->m_cbMask->count(), 0);
    EXPECT_FALSE(m_pFrame->m_cbMask->isEnabled());
    // Only the combo box is disabled on the high level; its label stays enabled.
    EXPECT_TRUE(m_pFrame->m_stMask->isEnabled());
}

TEST_F(Palette, GroupFamilyOffersDensitiesInTheirOrder)
{
    CMapObjectType* pRose = AddType(kKindFlower, "mine_rose", "Rose");
    SelectFamily(25);
    SelectRow("Rose");
    ASSERT_EQ(m_pFrame->m_cbDensity->count(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_pFrame->m_cbDensity->itemText(i), QString::number(i + 1));
        EXPECT_EQ(m_pFrame->m_cbDensity->itemData(i).toInt(), i + 1);
    }
    EXPECT_FALSE(m_pFrame->m_cbMask->isEnabled());

    // Select on a group position restores the group family and the density its bits hold.
    Cell()->m_pBlock = pRose;
    // 0x13 is 0x10 plus 3. The density expected below is 3, so the 0x10 bit must not leak into it.
    Cell()->m_nBlockOption = kBlockOptionGroup | 0x13;
    m_pFrame->UpdatePositionInfo();
    // Moves to another family first, so that the group family seen afterwards can only come from
    // OnBlockSelect.
    SelectFamily(3);
    m_pFrame->OnBlockSelect();
    EXPECT_EQ(m_pFrame->GetSelectedFamily(), 25);
    EXPECT_EQ(m_pFrame->GetSelectedType(), pRose);
    EXPECT_EQ(m_pFrame->GetSelectedDensity(), 3);
}

TEST_F(Palette, KeptTypeSurvivesARefillAndAMissingOneKeepsTheRowIndex)
{
    AddType(kKindTexture, "mine_a", "A");
    CMapObjectType* pB = AddType(kKindTexture, "mine_b", "B");
    AddType(kKindTexture, "mine_c", "C");
    SelectFamily(3);
    SelectRow("C");
    m_pFrame->FillObjectFamilies(true);
    EXPECT_EQ(m_pFrame->GetSelectedFamily(), 3);
    EXPECT_EQ(SelectedRowName(), "C");

    // B is row 1 of A, B, C. Once it is deleted the refill cannot find it again and falls back to
    // the same row index, and row 1 of A, C is C.
    SelectRow("B");
    m_pGame->m_MapObjectTypes.DeleteType(pB);
    m_pFrame->FillObjectFamilies(true);
    EXPECT_EQ(RowNames(), (QStringList{"A", "C"}));
    EXPECT_EQ(SelectedRowName(), "C");
}

TEST_F(Palette, SettingFamiliesChangeTheMapAtOnce)
{
    CPalette* pRed = AddPalette("mine_red", "Red");
    CMapObjectType* pStone = AddType(kKindTexture, "mine_stone", "Stone", {"mine_red"});
    CMapObjectType* pSand = AddType(kKindTexture, "mine_sand", "Sand");
    // Set before the family is chosen, so the fill finds Sand as the map's current floor and
    // preselects it. That preselection must not count as an edit, hence the check that the map is
    // still unmodified.
    m_pMap->m_pFloorType = pSand;
    SelectFamily(1);
    EXPECT_EQ(SelectedRowName(), "Sand");
    EXPECT_FALSE(m_pFrame->m_bModified);

    SelectRow("Stone");
    EXPECT_EQ(m_pMap->m_pFloorType, pStone);
    EXPECT_TRUE(m_pFrame->m_bModified);
    // "Red" is on offer only because Stone, the row now selected, was created with that palette.
    m_pFrame->m_cbPalette->setCurrentIndex(m_pFrame->m_cbPalette->findText("Red"));
    EXPECT_EQ(m_pMap->m_pFloorPalette, pRed);

    SelectFamily(2);
    SelectRow("Sand");
    EXPECT_EQ(m_pMap->m_pCeilingType, pSand);
}

TEST_F(Palette, CeilingOfASurfaceMapIsOnlyTheSky)
{
    CMapArea* pSurface = AddMap("mine_surf0101", true);
    pSurface->m_pCeilingType = AddType(kKindTexture, "mine_stone", "Stone");
    m_pFrame->SetActiveMap(pSurface, true);
    SelectFamily(2);
    EXPECT_EQ(RowNames(), QStringList{"sky"});
    EXPECT_EQ(m_pFrame->m_lstTypes->topLevelItem(0)->text(1), "");
    EXPECT_EQ(m_pFrame->m_lstTypes->topLevelItem(0)->text(2), "");
    EXPECT_EQ(m_pFrame->m_cbPalette->count(), 0);
    // The texture given to the surface map above must be gone by now: such a map keeps no ceiling
    // type, and the palette shows just the sky row.
    EXPECT_EQ(pSurface->m_pCeilingType, nullptr);
    EXPECT_TRUE(m_pFrame->m_preview->pixmap().isNull());
}

TEST_F(Palette, PreviewShowsTheSelectedTypeAndWaitsForAMaskOnBaseFloors)
{
    // The colours are 16-bit 5-6-5 values: 0xF800 is pure red and 0x07E0 pure green. The differing
    // sizes, 4 x 2 and 3 x 3, let the later checks tell by size alone which picture is shown.
    testing_support::AddCataloguePicture(*m_pGame, "mine_wallpic", 4, 2, 0xF800);
    testing_support::AddCataloguePicture(*m_pGame, "mine_floorpic", 3, 3, 0x07E0);
    AddType(kKindWall, "mine_wall", "Wall")->SetPictureName(0, "mine_wallpic");
    AddType(kKindTexture, "mine_floor", "Floor")->SetPictureName(0, "mine_floorpic");
    AddType(kKindPosition, "mine_pos", "Pos");

    // Wall pictures are stored turned; the preview shows them upright.
    SelectFamily(6);
    const QPixmap wall = m_pFrame->m_preview->pixmap();
    ASSERT_FALSE(wall.isNull());
    EXPECT_EQ(wall.size(), QSize(2, 4));
    EXPECT_EQ(wall.toImage().pixel(0, 0), qRgb(255, 0, 0));

    // A base floor needs a mask; with no mask type in the world the previous picture stays.
    SelectFamily(3);
    EXPECT_EQ(m_pFrame->m_preview->pixmap().size(), QSize(2, 4));

    // The high level has no masks: a road shows its texture alone.
    SetLevel(2);
    SelectFamily(4);
    EXPECT_EQ(m_pFrame->m_preview->pixmap().size(), QSize(3, 3));

    // A position type has no picture, so the preview must be cleared instead of keeping the road's
    // texture.
    SelectFamily(34);
    EXPECT_TRUE(m_pFrame->m_preview->pixmap().isNull());
}

TEST_F(Palette, NoMapEmptiesAndDisablesThePalette)
{
    AddType(kKindTexture, "mine_stone", "Stone");
    SelectFamily(3);
    // Dropping the map alone is not what is checked; the refill that follows has to cope with a
    // null map even though it is asked to keep the current family.
    m_pFrame->SetActiveMap(nullptr, true);
    m_pFrame->FillObjectFamilies(true);
    EXPECT_EQ(m_pFrame->m_cbFamily->count(), 0);
    EXPECT_EQ(m_pFrame->m_lstTypes->topLevelItemCount(), 0);
    EXPECT_FALSE(m_pFrame->m_cbFamily->isEnabled());
    EXPECT_FALSE(m_pFrame->m_btnEditType->isEnabled());
}

} // namespace
