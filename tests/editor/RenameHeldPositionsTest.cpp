/*
 * Renames a script and an NPC type after a door naming both has been copied and cleared off the
 * map, then checks that the new names come back by both routes. Undo restores the door to its own
 * position, and paste builds another from the copy buffer. SetUp must copy before it clears, since
 * the copy needs the door still standing.
 */
#include "tests/editor/MapEditFixture.h"

#include "editor/EditorHolds.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"

#include <string>

namespace
{

// A door whose object names a script and an NPC type; the position copied and then cleared, so that
// the copy buffer and an undo step hold copies of the object.
class RenameHeldPositions : public testing_support::FilledPositionFixture
{
protected:
    void SetUp() override
    {
        FilledPositionFixture::SetUp();
        CScript* pScript = new CScript;
        pScript->GetId().SetName("mine_open");
        m_pGame->m_scripts.Add(pScript);
        CNpcType* pNpc = new CNpcType;
        pNpc->GetId().SetName("mine_guard");
        m_pGame->m_npcTypes.Add(pNpc);
        FillPosition();
        CMapObject* pDoor = m_pMap->FindMapObject(Cell()->m_nBlockObject);
        pDoor->SetScript("mine_open");
        pDoor->SetTarget("mine_guard");
        TakeAsDesigned();
        m_pFrame->OnCopy();
        for (int i = 0; i < 3; ++i)
            m_pFrame->ClearPosition(true); // the monster, the door, the items
        ASSERT_EQ(Cell()->m_pBlock, nullptr);
    }

    // Reads one name off the door through a member pointer. A missing door and a null name both
    // give "", so a failed undo shows up as a plain text mismatch.
    std::string Door(const char* (CMapObject::*get)() const)
    {
        const CMapObject* pDoor = m_pMap->FindMapObject(Cell()->m_nBlockObject);
        return pDoor && (pDoor->*get)() ? (pDoor->*get)() : "";
    }
};

TEST_F(RenameHeldPositions, ARenameReachesTheUndoStepsAndTheCopiedPosition)
{
    ASSERT_TRUE(CarryRename(*m_pGame, kExportScript, "mine_open", "mine_unlock"));
    ASSERT_TRUE(CarryRename(*m_pGame, kExportNpcType, "mine_guard", "mine_keeper"));
    // The clears may lie several steps back. The stack count ends the loop if no step brings the
    // block back.
    while (Cell()->m_pBlock == nullptr && m_pFrame->m_undoStack.GetCount() > 0)
        m_pFrame->OnUndo();
    EXPECT_EQ(Door(&CMapObject::GetScript), "mine_unlock");
    EXPECT_EQ(Door(&CMapObject::GetTarget), "mine_keeper");
    // Pasting two columns along keeps the result apart from the door that undo has just restored.
    m_pFrame->SetActivePosition(kX + 2, kY);
    m_pFrame->OnPaste();
    const CMapObject* pPasted = m_pMap->FindMapObject(Cell(kX + 2, kY)->m_nBlockObject);
    ASSERT_NE(pPasted, nullptr);
    EXPECT_STREQ(pPasted->GetScript(), "mine_unlock");
    EXPECT_STREQ(pPasted->GetTarget(), "mine_keeper");
}

} // namespace
