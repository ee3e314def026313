// The demo world's doors, trap and stairs as the starter kit designed them fit the editor's rules: opening
// the properties dialog on one and closing it with Ok changes nothing.
#include "editor/MainFrame.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/ModalScript.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using testing_support::ModalScript;

namespace
{

constexpr int kOk = 1;

class DemoObjectProperties : public testing_support::DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Play stands still, so that only the dialog can change the object.
        m_pFrame->m_pTimer->stop();
    }
};

TEST_F(DemoObjectProperties, LocksTrapsAndStairsComeThroughTheDialogUnchanged)
{
    for (const char* pId : {"demo_door", "demo_cellardoor", "demo_trap", "demo_keepstairs", "demo_cellarstairs"})
    {
        SCOPED_TRACE(pId);
        CMapArea* pMap = nullptr;
        CMapObject* pObject = m_pFrame->m_pWorld->FindMapObject(pId, pMap);
        ASSERT_NE(pObject, nullptr);
        int x = 0;
        int y = 0;
        int nSide = 0;
        int nLevel = 0;
        ASSERT_NE(pMap->LocateMapObject(pObject->m_nId, x, y, nSide, nLevel), nullptr);
        const CMapCell* pCell = pMap->GetCell(x, y);
        const uint16_t nState = pObject->m_nState;
        const uint8_t nFlags = pObject->m_nFlags;
        const std::string target = pObject->GetTarget() ? pObject->GetTarget() : "";
        const uint8_t nBlockOption = pCell->m_nBlockOption;

        m_pFrame->SetActiveMap(pMap, false);
        m_pFrame->SetActivePosition(x, y);
        ModalScript script(
            {{"CMapObjectPropertiesDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOk); }}});
        m_pFrame->EditPlacedObject(nSide);
        EXPECT_TRUE(script.Done());

        EXPECT_EQ(pObject->m_nState, nState) << "the lock and trap levels";
        EXPECT_EQ(pObject->m_nFlags, nFlags);
        EXPECT_EQ(pObject->GetTarget() ? pObject->GetTarget() : "", target) << "the key or the destination";
        EXPECT_EQ(pCell->m_nBlockOption, nBlockOption) << "the opener and the trap's effect";
    }
}

} // namespace
