// Every placed thing of the starter kit's worlds comes through its properties dialog unchanged: opening
// the properties of each block, wall object, monster and floor pile on both levels of every map and
// pressing Ok leaves the saved world byte for byte as it was saved without them.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/World.h"
#include "fuzz/DesignDump.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ModalScript;

namespace
{

constexpr int kOk = 1;

// The dialog is opened by the side panel's Edit buttons: the block's (or the floor's pile), a wall
// side's, and the monster's.
struct Opening
{
    CMapArea* pMap;
    int nLevel;
    int x;
    int y;
    int nSide; // -1 for the block or the floor's pile
    bool bMonster;
};

std::string Describe(const Opening& opening)
{
    std::ostringstream text;
    text << opening.pMap->GetId().GetName() << " level " << opening.nLevel << " at " << opening.x << ","
         << opening.y;
    if (opening.bMonster)
        text << " monster";
    else if (opening.nSide >= 0)
        text << " side " << opening.nSide;
    return text.str();
}

// What the designer can open the properties of on the map: everything placed, and the floor of the first
// position that holds nothing, whose dialog edits the pile there would be.
std::vector<Opening> PlacedThings(CMapArea* pMap)
{
    std::vector<Opening> openings;
    for (int i = 0; i < pMap->GetWidth() * pMap->GetHeight(); ++i)
    {
        const CMapCell& cell = pMap->m_pCells[i];
        if (!cell.m_pBlock && !cell.m_nItemPile && !cell.m_nMonster1)
        {
            openings.push_back({pMap, 1, i % pMap->GetWidth(), i / pMap->GetWidth(), -1, false});
            break;
        }
    }
    for (int y = 0; y < pMap->GetHeight(); ++y)
    {
        for (int x = 0; x < pMap->GetWidth(); ++x)
        {
            const CMapCell* pCell = pMap->GetCell(x, y);
            if (pCell->m_pBlock || pCell->m_nItemPile)
                openings.push_back({pMap, 1, x, y, -1, false});
            for (int nSide = 0; nSide < 4; ++nSide)
                if (pCell->m_pWalls[nSide] || pCell->m_pWallLines[nSide])
                    openings.push_back({pMap, 1, x, y, nSide, false});
            if (pCell->m_nMonster1)
                openings.push_back({pMap, 1, x, y, -1, true});
            const CMapCellHigh* pHigh = pMap->GetHighCell(x, y);
            if (!pHigh)
                continue;
            if (pHigh->m_pBlock)
                openings.push_back({pMap, 2, x, y, -1, false});
            for (int nSide = 0; nSide < 4; ++nSide)
                if (pHigh->m_pWalls[nSide] || pHigh->m_pWallLines[nSide])
                    openings.push_back({pMap, 2, x, y, nSide, false});
        }
    }
    return openings;
}

// The records whose bytes differ, by id, for the failure message.
std::string DifferingRecords(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
{
    const std::vector<testing_support::RecordSpan> before = testing_support::DatabaseRecordSpans(expected);
    const std::vector<testing_support::RecordSpan> after = testing_support::DatabaseRecordSpans(actual);
    if (before.size() != after.size())
        return "the number of records";
    std::string ids;
    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto bytesOf = [](const std::vector<uint8_t>& file, const testing_support::RecordSpan& span)
        { return std::vector<uint8_t>(file.begin() + span.offset, file.begin() + span.offset + span.size); };
        if (before[i].id != after[i].id || bytesOf(expected, before[i]) != bytesOf(actual, after[i]))
            ids += " " + std::to_string(before[i].id);
    }
    return "records" + ids;
}

class KitObjectProperties : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        m_pFrame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_pFrame->LoadWorld(
            QString::fromStdString(testing_support::DataPath(std::string(GetParam()) + ".pdb"))));
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        // Play stands still, so that only the dialogs can change the world.
        m_pFrame->m_pTimer->stop();
    }

    // The saved world file; the two dates of its header, which follow the clock, left out.
    std::vector<uint8_t> Save()
    {
        EXPECT_TRUE(m_pFrame->SaveWorld());
        return testing_support::WithoutDates(
            testing_support::ReadFileBytes(m_pFrame->m_strWorldPath.toStdString()));
    }
    std::string Dump() const { return fuzz::DumpWorld(*m_pFrame->m_pWorld, *m_pFrame->m_pGame); }

    // Opens the properties of the thing as the side panel's Edit button does and presses Ok.
    void OkWithoutChange(const Opening& opening)
    {
        if (m_pFrame->m_pMap != opening.pMap)
            m_pFrame->SetActiveMap(opening.pMap, false);
        if (m_pFrame->m_nActiveLevel != opening.nLevel)
        {
            if (opening.nLevel == 2)
                m_pFrame->OnLevel2();
            else
                m_pFrame->OnLevel1();
        }
        m_pFrame->SetActivePosition(opening.x, opening.y);
        ModalScript script(
            {{"CMapObjectPropertiesDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOk); }}});
        if (opening.bMonster)
            m_pFrame->OnMonsterEdit();
        else
            m_pFrame->EditPlacedObject(opening.nSide);
        EXPECT_TRUE(script.Done()) << Describe(opening);
    }

    testing_support::MessageBoxResponder m_responder;
    std::unique_ptr<CMainFrame> m_pFrame;
};

TEST_P(KitObjectProperties, OkWithoutAChangeSavesTheWorldByteForByte)
{
    const std::vector<uint8_t> unchanged = Save();
    const std::string unchangedDump = Dump();
    std::vector<Opening> openings;
    for (int i = 0; i < m_pFrame->m_pWorld->m_Maps.GetCount(); ++i)
    {
        const std::vector<Opening> onMap = PlacedThings(m_pFrame->m_pWorld->m_Maps.GetAt(i));
        openings.insert(openings.end(), onMap.begin(), onMap.end());
    }
    const size_t nMessages = m_responder.Messages().size();
    for (const Opening& opening : openings)
        OkWithoutChange(opening);
    EXPECT_EQ(m_responder.Messages().size(), nMessages) << "Ok without a change says nothing";

    const std::vector<uint8_t> afterOk = Save();
    EXPECT_TRUE(afterOk == unchanged) << "Ok on " << openings.size() << " placed things changed the "
                                      << DifferingRecords(unchanged, afterOk) << "\n"
                                      << fuzz::DescribeDifference(unchangedDump, Dump());
}

INSTANTIATE_TEST_SUITE_P(Worlds, KitObjectProperties,
                         testing::Values("VelmoranDemo", "VelmoranBase", "VelmoranRes", "VelmoranSound",
                                         "VelmoranMusic"));

} // namespace
