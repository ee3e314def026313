#include "editor/MainFrame.h"

#include <gtest/gtest.h>

TEST(MainFrame, HasTheEditorCaption)
{
    CMainFrame mainFrame;
    EXPECT_EQ(mainFrame.windowTitle(), QString("Velmoran Editor"));
}
