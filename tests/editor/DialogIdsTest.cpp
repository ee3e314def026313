/*
 * Builds each listed dialog on the fixture's frame and looks for child widgets whose Qt object
 * name is a control number in decimal; exactly one must match.
 */
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/npc/NpcFacesDlg.h"
#include "tests/editor/MyWorldFixture.h"

#include <functional>

namespace
{

class DialogIds : public worldfiles_testing::MyWorldFixture
{
};

// Every control id of each dialog names exactly one control.
TEST_F(DialogIds, EachControlIdStandsOnceInItsDialog)
{
    struct Case
    {
        const char* pName;
        std::function<std::unique_ptr<QDialog>()> make;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"CIdDlg", [this] { return std::make_unique<CIdDlg>(frame.get()); }, {1171, 1007, 1, 2}},
        {"CNameIdDlg",
         [this] { return std::make_unique<CNameIdDlg>(frame.get()); },
         {1171, 1007, 1172, 1060, 1, 2}},
        {"CManageNpcFacesDlg",
         [this] { return std::make_unique<CManageNpcFacesDlg>(frame.get()); },
         {1095, 1076, 1073, 1075, 1429, 1059, 1}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<QDialog> pDialog = c.make();
        // findChildren searches the whole tree below the dialog, so a number reused inside a
        // nested group gives 2 and a missing control gives 0; both fail.
        for (int nId : c.ids)
            EXPECT_EQ(pDialog->findChildren<QWidget*>(QString::number(nId)).size(), 1)
                << c.pName << " " << nId;
    }
}

} // namespace
