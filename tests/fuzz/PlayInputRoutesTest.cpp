// The design play target's runs of play by the user's own inputs (presses on the test view, the main
// window's keys, the test player dialog's buttons) reach every screen and form a player opens: each run
// shows the forms its row names, and play holds the target's checks meanwhile.
#include "editor/MainFrame.h"
#include "editor/WorldHistory.h"
#include "engine/base/Utilities.h"
#include "fuzz/DesignDialogSteps.h"
#include "fuzz/DesignPlaySupport.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct RouteCase
{
    const char* pRoute;
    std::vector<const char*> shown; // the forms the run shows, the inventory screen with its page
};

// The inventory screen's pages: 0 items, 1 status, 2 quests, 3 spells; a book (6) and alchemy (7) are pages
// of it too.
const RouteCase kRouteCases[] = {
    {"the keeper's shop", {"CConversationScreen", "CShopScreen"}},
    {"the keep chest", {"CMessageBoxForm", "CInventoryScreen page 0"}},
    {"the cellar door", {"CLockPickForm"}},
    {"the tapestry", {"CInventoryScreen page 0"}},
    {"the card game", {"CNpcServicesScreen", "CCardSetupForm", "CCardGameScreen"}},
    {"the trainer and the smith", {"CConversationScreen", "CTrainingForm", "CSmithRepairForm"}},
    {"the enchanter", {"CEnchantItemForm"}},
    {"the player's pages",
     {"CInventoryScreen page 0", "CInventoryScreen page 1", "CInventoryScreen page 2",
      "CInventoryScreen page 3"}},
    {"the tools 1", {"CInventoryScreen page 6", "CBookForm", "CInventoryScreen page 7", "CAlchemyForm"}},
    {"the tools 2", {"CBookForm", "CMessageBoxForm"}},
    {"the spell book", {"CSpellForm"}},
};

// The forms that the run with play showed: its steps note "shows A > B".
std::set<std::string> ShownForms(const fuzz::DesignPlayOutcome& outcome)
{
    static const std::string kShows = "shows ";
    std::set<std::string> shown;
    for (const std::string& step : outcome.steps)
    {
        std::istringstream notes(step);
        for (std::string note; std::getline(notes, note, ';');)
        {
            const size_t nAt = note.find_first_not_of(' ');
            if (nAt == std::string::npos || note.compare(nAt, kShows.size(), kShows) != 0)
                continue;
            std::string forms = note.substr(nAt + kShows.size());
            for (size_t nEnd; (nEnd = forms.find(" > ")) != std::string::npos; forms.erase(0, nEnd + 3))
                shown.insert(forms.substr(0, nEnd));
            shown.insert(forms);
        }
    }
    return shown;
}

class PlayInputRoutes : public testing::TestWithParam<RouteCase>
{
};

TEST_P(PlayInputRoutes, ReachTheirFormsByTheUsersInputs)
{
    const RouteCase& route = GetParam();
    const fuzz::Bytes input = fuzz::MakePlayInputInput(route.pRoute);
    ASSERT_FALSE(input.empty()) << "no run is named " << route.pRoute;
    const std::string& folder = fuzz::UseKitDataFolder();
    // A busy machine must not close a dialog of the run by force.
    fuzz::SetDialogPatience(60000, 300000);
    fuzz::DesignPlayOutcome outcome;
    {
        // A first start: the editor offers no world of a run before to load.
        platform::RegDeleteKey(kEditorRegistryKey);
        CMainFrame frame;
        outcome = fuzz::RunDesignPlay(frame, folder, input.data(), input.size());
    }

    EXPECT_EQ(outcome.halt, "");
    DebugHaltReset();
    EXPECT_EQ(outcome.partyCell, "");
    EXPECT_EQ(outcome.check, "");
    const std::set<std::string> shown = ShownForms(outcome);
    for (const char* pForm : route.shown)
        EXPECT_TRUE(shown.count(pForm)) << pForm << " not shown";
    if (HasFailure())
        ADD_FAILURE() << "steps of the run with play:\n" << fuzz::StepLog(outcome);
}

std::string RouteName(const testing::TestParamInfo<RouteCase>& info)
{
    std::string name;
    for (const char* p = info.param.pRoute; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayInputRoutes, testing::ValuesIn(kRouteCases), RouteName);

} // namespace
