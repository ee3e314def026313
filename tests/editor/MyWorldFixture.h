#pragma once
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

namespace worldfiles_testing
{

// The editor with a new world "My world" (id mywd, file VelmoranMine) on the kit's base worlds, the data
// folder as the last folder.
class MyWorldFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        AnswerWorldProperties("My world", "mywd", "VelmoranMine", 1, false);
        frame->OnFileNew();
        ASSERT_NE(frame->m_pWorld, nullptr);
        frame->m_strLastFolder = QString::fromStdString(testing_support::DataFolder() + "/");
    }

    // Saves the world, closes it and loads it again from its file.
    void SaveAndReload()
    {
        ASSERT_TRUE(frame->SaveWorld());
        ASSERT_TRUE(frame->ConfirmClose(false));
        ASSERT_TRUE(LoadKitWorld("VelmoranMine.pdb"));
        ASSERT_STREQ(frame->m_pWorld->GetPrefix(), "mywd_");
    }
};

} // namespace worldfiles_testing
