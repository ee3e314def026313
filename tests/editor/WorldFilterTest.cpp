/*
 * Tests the drop-down list that narrows the editor's records to one world. InitFilter puts a named
 * combo box under the owner widget and lets the filter find it there. The tests then change the
 * selection through the combo box and read the result from the filter. The name has to be set
 * before Init, because Init receives the owner and the flags but not the combo box.
 */
#include "editor/dialogs/common/WorldFilter.h"
#include "editor/Controls/PanelControls.h"
#include "engine/base/NamedRef.h"
#include "engine/world/World.h"
#include "tests/editor/MyWorldFixture.h"

#include <QStringList>

namespace
{

class WorldFilterTest : public worldfiles_testing::MyWorldFixture
{
protected:
    // A filter over combo box 1095 of an owner window.
    void InitFilter(int nFlags)
    {
        combo = new CAutoWidthComboBox(false, &owner);
        combo->setObjectName("1095");
        filter.Init(&owner, nFlags);
    }

    QStringList Entries() const
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    QWidget owner;
    CAutoWidthComboBox* combo = nullptr;
    CWorldFilter filter;
};

TEST_F(WorldFilterTest, FlagsChooseTheBaseWorldsAndTheCurrentWorldIsSelected)
{
    struct Case
    {
        int nFlags;
        std::vector<const char*> worldIds;
    };
    const Case cases[] = {
        {kFilterBase, {"base", "mywd"}},
        {kFilterMusic | kFilterSounds, {"bmus", "bsnd", "mywd"}},
        {kFilterResources | kFilterBase, {"bres", "base", "mywd"}},
    };
    for (const Case& c : cases)
    {
        InitFilter(c.nFlags);
        QStringList want{"(all)"};
        for (const char* pId : c.worldIds)
            want << QString("%1 (%2)").arg(frame->m_pGame->m_WorldList.FindWorld(pId)->m_Name.GetString(),
                                           pId);
        EXPECT_EQ(Entries(), want) << c.nFlags;
        EXPECT_EQ(combo->currentText(), want.back()) << c.nFlags;
        EXPECT_EQ(filter.GetSelectedWorld(), frame->m_pWorld);
        EXPECT_TRUE(filter.IsCurrentWorld());
        // The next pass creates another combo box with the same name under the same owner, so the
        // old one has to go first.
        delete combo;
    }
}

TEST_F(WorldFilterTest, RecordsPassForAllOrTheirOwnWorld)
{
    InitFilter(kFilterBase);
    CNamedRef baseRecord;
    baseRecord.SetName("base_fire");
    CNamedRef ownRecord;
    ownRecord.SetName("mywd_fire");
    EXPECT_FALSE(filter.Passes(baseRecord));
    EXPECT_TRUE(filter.Passes(ownRecord));
    // With kFilterBase the entries "(all)", base and mywd have the indexes 0, 1 and 2, so this
    // moves from mywd to base.
    combo->setCurrentIndex(1);
    EXPECT_TRUE(filter.Passes(baseRecord));
    EXPECT_FALSE(filter.IsCurrentWorld());
    combo->setCurrentIndex(0);
    EXPECT_TRUE(filter.Passes(baseRecord));
    EXPECT_TRUE(filter.Passes(ownRecord));
    EXPECT_FALSE(filter.IsCurrentWorld());
    filter.SelectCurrentWorld();
    EXPECT_TRUE(filter.IsCurrentWorld());
}

TEST_F(WorldFilterTest, AHiddenCurrentWorldStartsOnAll)
{
    // kFilterBase does not list bres, so the current world has no entry to select and the filter
    // starts at index 0.
    frame->m_pWorld = frame->m_pGame->m_WorldList.FindWorld("bres");
    InitFilter(kFilterBase);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(filter.IsCurrentWorld());
}

} // namespace
