#include "tools/kit/Kit.h"

#include "engine/base/Serializer.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace kit
{

namespace
{

constexpr uint16_t kScreenWidth = 480;
constexpr uint16_t kScreenHeight = 320;

struct LayoutItem
{
    uint16_t m_nKey;
    uint16_t m_nX;
    uint16_t m_nY;
    uint16_t m_nW;
    uint16_t m_nH;
};

struct FormLayout
{
    uint16_t m_nFormId;
    uint16_t m_nWidth;
    uint16_t m_nHeight;
    std::vector<LayoutItem> m_items;
};

// The first-person view: the whole width above a 64-pixel panel strip.
constexpr LayoutItem kViewItem{kViewItemKey, 0, 0, kScreenWidth, 256};
// The main game screen's view is the editor's 380 x 320 test view, where its power indicator shows.
constexpr LayoutItem kMainViewItem{kViewItemKey, 0, 0, 380, kScreenHeight};

// The keyboard: the edit field in its frame with the shift state, accept and cancel on the top row, a line
// under them, then the keys in typewriter rows over the panel, each key's item key its command.
constexpr uint16_t kKeyboardWidth = 320;
constexpr uint16_t kKeyboardHeight = 192;
std::vector<LayoutItem> KeyboardItems()
{
    constexpr uint16_t kKey = 25;
    constexpr uint16_t kPitch = 27;
    constexpr uint16_t kKeyHeight = 22;
    constexpr uint16_t kRows[] = {52, 78, 104, 130, 156};
    constexpr uint16_t kLeft = 10;
    std::vector<LayoutItem> items = {
        {19, 0, 0, kKeyboardWidth, kKeyboardHeight}, // outer frame
        {199, 10, 10, 228, 24},                      // edit frame
        {40, 14, 14, 220, 16},                       // edit field
        {196, 240, 10, 18, 24},                      // shift state
        {25, 262, 10, 24, 24},                       // accept
        {26, 288, 10, 24, 24},                       // cancel
        {197, 8, 36, 304, 8},                        // line under the top row
        {198, 6, 48, 308, 134},                      // panel behind the keys
    };
    auto row = [&](uint16_t nFirstCommand, int nCount, uint16_t x, uint16_t y)
    {
        for (int i = 0; i < nCount; ++i)
            items.push_back({static_cast<uint16_t>(nFirstCommand + i), static_cast<uint16_t>(x + i * kPitch),
                             y, kKey, kKeyHeight});
    };
    row(183, 10, kLeft, kRows[0]);                                                    // 1 .. 0
    row(157, 10, kLeft, kRows[1]);                                                    // q .. p
    items.push_back({195, kLeft + 10 * kPitch, kRows[1], kKey, kKeyHeight});          // backspace
    row(167, 9, kLeft + kPitch / 2, kRows[2]);                                        // a .. l
    items.push_back({194, kLeft, kRows[3], 2 * kPitch - 2, kKeyHeight});              // shift
    row(176, 7, kLeft + 2 * kPitch, kRows[3]);                                        // z .. m
    items.push_back({193, kLeft + 2 * kPitch, kRows[4], 7 * kPitch - 2, kKeyHeight}); // space
    return items;
}

// The player screens. Inventory frame shared by every page: the page tabs, two buttons and the gold and
// pack column along the top and right, and the frames between them. The gold and pack label's five lines
// hold the largest gold ("999M" with the gold sign) and pack ("2805.0") the game shows; the pages end at
// kInventoryPageWidth, left of the column.
constexpr uint16_t kInventoryPageWidth = 404;
std::vector<LayoutItem> InventoryFrameItems()
{
    return {
        {19, 0, 0, kScreenWidth, kScreenHeight}, // outer frame
        {324, 0, 28, kScreenWidth, 4},           // line under the tabs
        {325, 4, 4, 64, 20},                     // items tab
        {326, 72, 4, 64, 20},                    // status tab
        {327, 140, 4, 64, 20},                   // quests tab
        {328, 208, 4, 64, 20},                   // spells tab
        {329, 424, 2, 24, 24},
        {330, 452, 2, 24, 24},                      // close
        {293, kInventoryPageWidth - 2, 32, 4, 200}, // drawn 8 wide from its left edge
        {294, 408, 34, 70, 108},                    // gold and pack frame
        {22, 410, 38, 62, 100}, // gold and pack label: five lines between the frames' sides
    };
}

// The items page's grid and doll take the width left of the gold and pack column; the filters stand in
// a block above the column's buttons, and the frame's line and the page's line both stand right of the
// doll, so that the description, which takes the doll's place down to the panel's bottom, ends left of the
// gold and pack frame.
std::vector<LayoutItem> ItemsPageFrameItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    for (LayoutItem& item : items)
    {
        if (item.m_nKey == 293)
            item = {293, 392, 32, 4, 288};
        else if (item.m_nKey == 294)
            item = {294, 404, 212, 74, 108};
        else if (item.m_nKey == 22)
            item = {22, 409, 214, 64, 100}; // five whole lines above the display's last row
    }
    return items;
}

// Items page: the grid with its page keys, take and drop below it on the left, the doll and the
// information panel in the middle, the filters and the buttons above the gold column on the right.
std::vector<LayoutItem> ItemsPageItems()
{
    std::vector<LayoutItem> items = ItemsPageFrameItems();
    const std::vector<LayoutItem> page = {
        {564, 214, 32, 4, 288},   // line right of the grid
        {557, 392, 32, 4, 288},   // line right of the doll
        {305, 218, 228, 174, 4},  // line under the doll
        {274, 4, 32, 210, 262},   // the grid: 4 x 5 cells of 50 in a thin frame
        {308, 220, 32, 170, 196}, // the doll
        {322, 220, 232, 170, 84}, // the information panel
        {323, 428, 148, 48, 20},  // description on
        {321, 428, 148, 48, 20},  // doll on, in the same place
        {331, 428, 172, 20, 12},  // text back
        {332, 456, 172, 20, 12},  // text forward
        {320, 8, 302, 20, 12},    // grid page up
        {319, 190, 302, 20, 12},  // grid page down
        {306, 36, 296, 70, 24},   // take
        {307, 112, 296, 70, 24},  // drop
        {309, 428, 186, 48, 24},  // the item's action
    };
    items.insert(items.end(), page.begin(), page.end());
    for (uint16_t i = 0; i < 9; ++i) // the filters, three by three
        items.push_back({static_cast<uint16_t>(310 + i), static_cast<uint16_t>(400 + 27 * (i % 3)),
                         static_cast<uint16_t>(36 + 28 * (i / 3)), 24, 24});
    return items;
}

std::vector<LayoutItem> QuestsPageItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> page = {
        {348, 0, 32, 404, 288},   {333, 8, 38, 200, 14},   {334, 8, 58, 200, 210},  {335, 12, 62, 192, 202},
        {339, 12, 272, 20, 12},   {340, 40, 272, 20, 12},  {336, 214, 38, 120, 14}, {337, 214, 58, 186, 210},
        {338, 218, 62, 178, 202}, {341, 218, 272, 20, 12}, {342, 246, 272, 20, 12}, {343, 8, 294, 52, 14},
        {344, 62, 294, 48, 14},   {345, 112, 294, 74, 14}, {346, 188, 294, 74, 14}, {347, 264, 294, 74, 14},
    };
    items.insert(items.end(), page.begin(), page.end());
    return items;
}

std::vector<LayoutItem> SpellsPageItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> page = {
        {207, 0, 32, 404, 288},   {349, 8, 64, 100, 14},   {350, 8, 84, 200, 186},  {215, 12, 88, 192, 178},
        {216, 12, 276, 20, 12},   {217, 40, 276, 20, 12},  {568, 214, 64, 120, 14}, {351, 214, 84, 186, 206},
        {352, 218, 88, 178, 198}, {241, 218, 296, 20, 12}, {242, 246, 296, 20, 12}, {353, 210, 40, 190, 16},
    };
    items.insert(items.end(), page.begin(), page.end());
    for (uint16_t i = 0; i < 7; ++i) // the school tabs
        items.push_back({static_cast<uint16_t>(208 + i), static_cast<uint16_t>(8 + 28 * i), 36, 24, 24});
    return items;
}

// The status pages' header: portrait, name with its two buttons, the five sub-page bullets.
std::vector<LayoutItem> StatusHeaderItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> header = {
        {357, 0, 32, 404, 56},  {36, 8, 36, 48, 48},     {358, 60, 38, 136, 14}, {355, 60, 58, 24, 24},
        {356, 88, 58, 24, 24},  {360, 200, 38, 56, 14},  {361, 258, 38, 56, 14}, {363, 316, 38, 84, 14},
        {364, 200, 58, 86, 14}, {362, 288, 58, 116, 14}, {359, 0, 86, 404, 4},   {557, 196, 90, 4, 230},
    };
    items.insert(items.end(), header.begin(), header.end());
    return items;
}

constexpr uint16_t kLine = 13;
constexpr uint16_t kTwoLines = 33;

// Main status: the character's values on the left, attributes and resistances on the right. Each name
// is as wide as its longest caption ("Damage:", "Intelligence:"), each value as its largest value
// ("255 (255)" for an attribute), a space apart; the experience takes two lines.
std::vector<LayoutItem> MainStatusItems()
{
    std::vector<LayoutItem> items = StatusHeaderItems();
    constexpr uint16_t kRow = 14;
    constexpr uint16_t kSpace = 4;
    auto pair = [&](uint16_t nName, uint16_t nValue, uint16_t x, uint16_t y, uint16_t nNameWidth,
                    uint16_t nValueWidth, uint16_t nHeight = kLine)
    {
        items.push_back({nName, x, y, nNameWidth, kLine});
        items.push_back({nValue, static_cast<uint16_t>(x + nNameWidth + kSpace), y, nValueWidth, nHeight});
    };
    // The left column starts right of the outer frame; the right one right of the column line, which is
    // drawn 8 pixels wide from its left edge.
    constexpr uint16_t kLeft = 8;
    constexpr uint16_t kRight = 204;
    constexpr uint16_t kLeftName = 72;
    constexpr uint16_t kLeftValue = 110;
    pair(142, 143, kLeft, 94, kLeftName, kLeftValue);
    pair(367, 368, kLeft, 108, kLeftName, kLeftValue);
    pair(365, 366, kLeft, 122, kLeftName, kLeftValue, kTwoLines);
    pair(378, 380, kLeft, 156, kLeftName, kLeftValue);
    items.push_back({379, 84, 172, 110, 8}); // fame bar
    const uint16_t kLower[][2] = {{381, 382}, {389, 390}, {391, 392}, {393, 394}, {395, 410}, {396, 397}};
    for (uint16_t i = 0; i < 6; ++i)
        pair(kLower[i][0], kLower[i][1], kLeft, static_cast<uint16_t>(184 + kRow * i), kLeftName, kLeftValue);
    items.push_back({565, kRight, 92, 120, kLine});
    // Name, value and raise button of the five attributes.
    const uint16_t kAttributes[][3] = {
        {369, 370, 373}, {371, 372, 374}, {375, 376, 377}, {383, 384, 385}, {386, 387, 388}};
    for (uint16_t i = 0; i < 5; ++i)
    {
        const uint16_t y = static_cast<uint16_t>(108 + kRow * i);
        pair(kAttributes[i][0], kAttributes[i][1], kRight, y, 93, 89);
        items.push_back({kAttributes[i][2], 390, y, 14, kLine});
    }
    pair(398, 399, kRight, 180, 128, 40);
    items.push_back({400, 196, 196, 208, 4});
    items.push_back({401, kRight, 202, 120, kLine});
    items.push_back({411, 340, 202, 60, kLine});
    const uint16_t kResistances[][2] = {{402, 403}, {404, 405}, {406, 407}, {408, 409}};
    for (uint16_t i = 0; i < 4; ++i)
        pair(kResistances[i][0], kResistances[i][1], kRight, static_cast<uint16_t>(218 + kRow * i), 80, 60);
    return items;
}

// Skills: the six primary skills and the totals on the left, the fourteen other skills on the right.
std::vector<LayoutItem> SkillsItems()
{
    std::vector<LayoutItem> items = StatusHeaderItems();
    constexpr uint16_t kRow = 14;
    auto row = [&](uint16_t nName, uint16_t nValue, uint16_t nButton, uint16_t x, uint16_t y)
    {
        items.push_back({nName, x, y, 120, 13});
        items.push_back({nValue, static_cast<uint16_t>(x + 122), y, 50, 13});
        items.push_back({nButton, static_cast<uint16_t>(x + 174), y, 14, 13});
    };
    // Both columns keep clear of the lines drawn 8 wide from their left edges.
    items.push_back({566, 8, 92, 188, 13});
    for (uint16_t i = 0; i < 6; ++i)
        row(static_cast<uint16_t>(412 + 2 * i), static_cast<uint16_t>(413 + 2 * i),
            static_cast<uint16_t>(454 + i), 8, static_cast<uint16_t>(106 + kRow * i));
    items.push_back({452, 8, 200, 126, 13}); // "Available points:"
    items.push_back({453, 136, 200, 50, 13});
    items.push_back({474, 8, 216, 60, 13});
    items.push_back({567, 214, 92, 190, 13});
    for (uint16_t j = 0; j < 14; ++j)
        row(static_cast<uint16_t>(424 + 2 * j), static_cast<uint16_t>(425 + 2 * j),
            static_cast<uint16_t>(460 + j), 214, static_cast<uint16_t>(106 + kRow * j));
    return items;
}

// Conversation: face and name in the header, the text below them, the topic area down the right.
std::vector<LayoutItem> ConversationItems()
{
    return {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {293, 300, 0, 4, kScreenHeight},
        {554, 8, 60, 292, 4}, // between the border and the column line
        {292, 8, 0, 292, 60}, // its line too
        {288, 8, 8, 44, 44},  // above the header's bar
        {289, 64, 22, 228, 16},
        {290, 8, 68, 288, 244},
        {291, 306, 8, 168, 304},
    };
}

// NPC services: face and name in the header, the interior and the welcome text below them, the buttons
// down the right with Leave at the bottom.
std::vector<LayoutItem> NpcServicesItems()
{
    std::vector<LayoutItem> items = {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {293, 300, 0, 4, kScreenHeight},
        {555, 8, 60, 292, 4}, // between the border and the column line
        {292, 8, 0, 292, 60}, // its line too
        {288, 8, 8, 44, 44},  // above the header's bar
        {289, 64, 22, 228, 16},
        {295, 8, 68, 288, 180},
        {132, 8, 252, 288, 60},
        {110, 14, 258, 276, 48},
    };
    for (uint16_t i = 0; i < 5; ++i)
        items.push_back({static_cast<uint16_t>(296 + i), 312, static_cast<uint16_t>(16 + 34 * i), 156, 22});
    items.push_back({301, 312, 290, 156, 22});
    return items;
}

// Shop: name and exit along the top, the grid on the left; on the right the face, the information panel
// with its page keys, the Yes and No of the price question, buy and sell with the grid's page keys, and
// the gold line.
std::vector<LayoutItem> ShopItems()
{
    return {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {293, 0, 40, 4, 280},
        {305, 270, 232, 210, 4},
        {564, 266, 40, 4, 280},
        {292, 0, 0, kScreenWidth, 40},
        {288, 272, 44, 48, 48}, // the face heads the right column: the header is too low for it
        {289, 8, 12, 440, 16},
        {274, 4, 42, 262, 274}, // 5 x 4 cells of 50 x 66 in a thin frame
        {322, 272, 96, 204, 98},
        {331, 272, 198, 20, 12},
        {332, 456, 198, 20, 12},
        {320, 428, 246, 20, 12},
        {319, 456, 246, 20, 12},
        {531, 452, 8, 24, 24},
        {529, 272, 240, 70, 24},
        {530, 350, 240, 70, 24},
        {532, 0, 142, 56, 22}, // Yes and No, one above the other: the shop centres them on the panel
        {533, 0, 168, 56, 22},
        {294, 270, 274, 208, 44},
        {22, 276, 276, 196, 36}, // two lines: the gold, then the pack, above the outer frame's side
    };
}

// The sub-pages of the status page below the header: a titled list in a frame with its page keys on the
// left, the description in a frame with its page keys on the right. The keys: title, list frame, list, list
// up, list down, description frame, description, description back, description forward.
struct ListAndDescriptionKeys
{
    uint16_t nTitle, nListFrame, nList, nListUp, nListDown, nTextFrame, nText, nTextBack, nTextForward;
};
std::vector<LayoutItem> ListAndDescriptionItems(const ListAndDescriptionKeys& k, uint16_t nListHeight)
{
    std::vector<LayoutItem> items = StatusHeaderItems();
    const uint16_t nPageY = static_cast<uint16_t>(110 + nListHeight + 4);
    const std::vector<LayoutItem> page = {
        {k.nTitle, 6, 94, 190, 14},
        {k.nListFrame, 6, 110, 188, nListHeight},
        {k.nList, 10, 114, 180, static_cast<uint16_t>(nListHeight - 8)},
        {k.nListUp, 10, nPageY, 20, 12},
        {k.nListDown, 40, nPageY, 20, 12},
        {k.nTextFrame, 214, 94, 186, 200},
        {k.nText, 218, 98, 178, 192},
        {k.nTextBack, 218, 298, 20, 12},
        {k.nTextForward, 246, 298, 20, 12},
    };
    items.insert(items.end(), page.begin(), page.end());
    return items;
}

std::vector<LayoutItem> AbilitiesItems()
{
    return ListAndDescriptionItems({523, 521, 522, 524, 525, 528, 520, 526, 527}, 180);
}

std::vector<LayoutItem> DiseasesItems()
{
    return ListAndDescriptionItems({513, 511, 512, 516, 517, 514, 515, 518, 519}, 180);
}

// Active effects: a shorter list with the filter bullets under it.
std::vector<LayoutItem> ActiveEffectsItems()
{
    std::vector<LayoutItem> items =
        ListAndDescriptionItems({502, 500, 501, 503, 504, 498, 499, 505, 506}, 120);
    const std::vector<LayoutItem> filter = {
        {510, 6, 252, 40, 14}, {508, 50, 252, 150, 14}, {507, 50, 268, 150, 14}, {509, 50, 284, 150, 14}};
    items.insert(items.end(), filter.begin(), filter.end());
    return items;
}

// The service and tool dialogs. Round OK and back buttons are 24 x 24, the arrow keys 20 x 12, the fast
// arrows 24 x 24, the captioned repair button 70 x 24, the bar buttons 22 high, item slots 50 x 50.
constexpr uint16_t kRound = 24;
constexpr uint16_t kArrowW = 20;
constexpr uint16_t kArrowH = 12;

// Training: the title, three lines and the Train and back buttons.
FormLayout TrainingForm()
{
    return {4,
            320,
            144,
            {{19, 0, 0, 320, 144},
             {16, 8, 8, 304, 20},
             {20, 8, 36, 304, 16},
             {21, 8, 56, 304, 16},
             {22, 8, 76, 304, 16},
             {17, 120, 108, kRound, kRound},
             {18, 176, 108, kRound, kRound}}};
}

// The repair forms' lower part: the prompt, the list of damaged items with its page keys, repair and back.
void AddRepairListItems(FormLayout& form, uint16_t nPromptY, uint16_t nListY, uint16_t nListHeight,
                        uint16_t nButtonsY)
{
    const std::vector<LayoutItem> items = {
        {32, 8, nPromptY, 284, 14},
        {24, 8, nListY, 260, nListHeight},
        {33, 272, nListY, kArrowW, kArrowH},
        {34, 272, static_cast<uint16_t>(nListY + nListHeight - kArrowH), kArrowW, kArrowH},
        {25, 80, nButtonsY, 70, 24},
        {26, 170, nButtonsY, kRound, kRound},
    };
    form.m_items.insert(form.m_items.end(), items.begin(), items.end());
}

// Repair with a hammer: the hammer with its arrows and panel above the list of damaged items.
FormLayout HammerRepairForm()
{
    FormLayout form{5, 300, 248, {{19, 0, 0, 300, 248}, {23, 8, 6, 284, 20}, {31, 8, 30, 284, 14}}};
    // The hammer between its arrows, its panel beside them.
    form.m_items.insert(form.m_items.end(), {{29, 8, 66, kArrowW, kArrowH},
                                             {27, 32, 48, 50, 50},
                                             {30, 86, 66, kArrowW, kArrowH},
                                             {28, 112, 48, 180, 50}});
    AddRepairListItems(form, 104, 120, 86, 216);
    return form;
}

// Face selection: the portrait between its arrows, OK and back below.
FormLayout FaceForm()
{
    return {6,
            200,
            150,
            {{19, 0, 0, 200, 150},
             {35, 8, 8, 184, 18},
             {37, 30, 60, kArrowW, kArrowH},
             {36, 68, 32, 64, 64},
             {38, 150, 60, kArrowW, kArrowH},
             {25, 60, 112, kRound, kRound},
             {26, 116, 112, kRound, kRound}}};
}

// The card game over the whole display: the opponent's portrait, hp, markers, hand and pile along the
// top, the player's along the bottom, the give-up button, the table and the card text between them.
// Cards are 52 x 72 with their 32 x 40 picture inside; the marker slots are card pictures.
constexpr uint16_t kCardW = kCardWidth;
constexpr uint16_t kCardH = kCardHeight;
constexpr uint16_t kMarkerW = kCardArtWidth;
constexpr uint16_t kMarkerH = kCardArtHeight;
std::vector<LayoutItem> CardGameItems()
{
    std::vector<LayoutItem> items = {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {120, 84, 122, kCardW, kCardH},
        {133, 6, 146, kGiveUpWidth, kGiveUpHeight},
        {129, 424, 10, kCardW, kCardH},
        {124, 4, 4, 48, 48},
        {130, 56, 12, 76, 32},
        {128, 424, 240, kCardW, kCardH},
        {109, 4, 268, 48, 48},
        {131, 56, 276, 76, 32},
        {132, 144, 104, 332, 112},
        {110, 148, 108, 324, 104}, // a card's name and its text in three lines beside it
    };
    const uint16_t kOpponentHand[] = {115, 116, 117, 118, 119};
    const uint16_t kPlayerHand[] = {108, 111, 112, 113, 114};
    for (uint16_t i = 0; i < 5; ++i)
    {
        const uint16_t x = static_cast<uint16_t>(134 + 56 * i);
        items.push_back({kOpponentHand[i], x, 4, kCardW, kCardH});
        items.push_back({kPlayerHand[i], x, 240, kCardW, kCardH});
    }
    for (uint16_t i = 0; i < 3; ++i)
    {
        const uint16_t x = static_cast<uint16_t>(4 + 36 * i);
        items.push_back({static_cast<uint16_t>(125 + i), x, 58, kMarkerW, kMarkerH});
        items.push_back({static_cast<uint16_t>(121 + i), x, 218, kMarkerW, kMarkerH});
    }
    return items;
}

// Card game setup: the bet between its four arrows, the four decks, play and cancel.
FormLayout CardSetupForm()
{
    return {15,
            220,
            164,
            {{19, 0, 0, 220, 164},
             {16, 8, 8, 204, 18},
             {137, 10, 34, kRound, kRound},
             {135, 38, 40, kArrowW, kArrowH},
             {138, 62, 37, 96, 18},
             {134, 162, 40, kArrowW, kArrowH},
             {136, 186, 34, kRound, kRound},
             {752, 10, 66, 200, 14},
             {753, 8, 84, 116, 14}, // "Necromancer" below it, with its bullet
             {754, 128, 84, 84, 14},
             {755, 8, 104, 116, 14}, // a line of the face apart from the row above
             {756, 128, 104, 84, 14},
             {25, 70, 128, kRound, kRound},
             {26, 126, 128, kRound, kRound}}};
}

// The spell book, at the bottom right of the play view: tabs, the list with its page keys, the two lines
// and the cast (56 x 24) and close buttons inside its paper.
FormLayout SpellBookForm()
{
    FormLayout form{19,
                    300,
                    244,
                    {{207, 0, 0, 300, 244},
                     {742, 12, 10, 276, 14},
                     {215, 12, 58, 250, 134},
                     {216, 268, 58, kArrowW, kArrowH},
                     {217, 268, 180, kArrowW, kArrowH},
                     {220, 12, 196, 276, 14},
                     {218, 150, 212, 56, 24},
                     {219, 232, 212, kRound, kRound}}};
    for (uint16_t i = 0; i < 7; ++i)
        form.m_items.push_back(
            {static_cast<uint16_t>(208 + i), static_cast<uint16_t>(12 + 28 * i), 28, 24, 24});
    return form;
}

// Enchantment spell entry: the known spells, the charges (wands) and the skill with their arrows, the
// storage lines.
FormLayout EnchantSpellForm()
{
    return {23,
            360,
            282,
            {{19, 0, 0, 360, 282},
             {16, 8, 6, 344, 20},
             {236, 12, 30, 200, 14},
             {215, 12, 50, 310, 106},
             {241, 328, 50, kArrowW, kArrowH},
             {242, 328, 144, kArrowW, kArrowH},
             {237, 12, 166, 70, 14},
             {251, 86, 164, 60, 18},
             {239, 90, 166, 52, 14},
             {243, 150, 162, kArrowW, kArrowH},
             {244, 150, 176, kArrowW, kArrowH},
             {238, 12, 194, 70, 14},
             {252, 86, 192, 60, 18},
             {240, 90, 194, 52, 14},
             {245, 150, 190, kArrowW, kArrowH},
             {246, 150, 204, kArrowW, kArrowH},
             {253, 174, 190, kRound, kRound},
             {254, 202, 190, kRound, kRound},
             {247, 12, 222, 206, 14}, // "Available enchant storage:" and the needed one
             {248, 222, 222, 100, 14},
             {249, 12, 238, 206, 14},
             {250, 222, 238, 100, 14},
             {25, 130, 254, kRound, kRound},
             {26, 206, 254, kRound, kRound}}};
}

// Enchantment effect entry: the usage bullets, the kinds and data lists side by side, the value with its
// arrows and the storage lines.
FormLayout EnchantEffectForm()
{
    return {24,
            400,
            296,
            {{19, 0, 0, 400, 296},
             {16, 8, 6, 384, 20},
             {266, 12, 30, 50, 14},
             {267, 66, 30, 100, 14},
             {268, 170, 30, 100, 14},
             {255, 12, 50, 180, 14},
             {257, 12, 70, 160, 116},
             {259, 176, 70, kArrowW, kArrowH},
             {260, 176, 174, kArrowW, kArrowH},
             {269, 208, 50, 180, 14},
             {270, 208, 70, 160, 116},
             {271, 372, 70, kArrowW, kArrowH},
             {272, 372, 174, kArrowW, kArrowH},
             {256, 12, 196, 50, 14},
             {263, 66, 194, 70, 18},
             {258, 70, 196, 62, 14},
             {261, 140, 190, kArrowW, kArrowH},
             {262, 140, 204, kArrowW, kArrowH},
             {264, 164, 190, kRound, kRound},
             {265, 192, 190, kRound, kRound},
             {247, 12, 224, 206, 14}, // "Available enchant storage:" and the needed one
             {248, 222, 224, 100, 14},
             {249, 12, 242, 206, 14},
             {250, 222, 242, 100, 14},
             {25, 150, 264, kRound, kRound},
             {26, 226, 264, kRound, kRound}}};
}

// Item selection for enchanting and recharging: the list on the left, the item's text on the right.
FormLayout EnchantItemSelectionForm()
{
    return {25,
            380,
            260,
            {{19, 0, 0, 380, 260},
             {570, 6, 28, 368, 198},
             {16, 8, 6, 364, 20},
             {273, 12, 32, 160, 14},
             {274, 12, 52, 170, 146},
             {275, 186, 52, kArrowW, kArrowH},
             {276, 186, 186, kArrowW, kArrowH},
             {277, 212, 34, 156, 164},
             {278, 12, 204, 356, 14},
             {25, 150, 228, kRound, kRound},
             {279, 206, 228, kRound, kRound}}};
}

// Enchanting keeps the top-left corner of the display, so it covers the whole of it: the item and the
// storage in the upper frame, the entries with their three bar buttons in the lower one.
std::vector<LayoutItem> EnchantingItems()
{
    return {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {569, 4, 28, 472, 62},
        {570, 4, 94, 472, 190},
        {16, 8, 6, 464, 20},
        {280, 12, 34, 60, 14},
        {277, 76, 34, 396, 14},
        {249, 12, 52, 206, 14}, // "Available enchant storage:"
        {250, 222, 52, 120, 14},
        {284, 12, 70, 60, 14},
        {285, 76, 70, 120, 14},
        {286, 200, 70, 80, 14}, // "Your gold:"
        {22, 284, 70, 120, 14},
        {255, 12, 100, 200, 14},
        {257, 12, 122, 456, 126},
        {281, 12, 254, 80, 22},
        {282, 100, 254, 80, 22},
        {283, 188, 254, 80, 22},
        {25, 400, 290, kRound, kRound},
        {26, 440, 290, kRound, kRound},
    };
}

// Recharging a wand: the wand's panel, the cost lines, OK and back.
FormLayout RechargeForm()
{
    return {27,
            280,
            158,
            {{19, 0, 0, 280, 158},
             {16, 8, 6, 264, 20},
             {277, 12, 30, 256, 50},
             {287, 12, 86, 256, 30},
             {25, 96, 124, kRound, kRound},
             {26, 160, 124, kRound, kRound}}};
}

// Repair at a smith: the title, the gold in its frame under it at the right, the list of damaged items,
// repair and back.
FormLayout SmithRepairForm()
{
    FormLayout form{
        29,
        300,
        236,
        {{19, 0, 0, 300, 236}, {23, 8, 6, 284, 20}, {294, 176, 30, 116, 44}, {22, 180, 33, 108, 38}}};
    AddRepairListItems(form, 78, 102, 92, 204);
    return form;
}

// The book reader: the paper, the text on it, the page keys and the close button below.
FormLayout BookForm(uint16_t nFormId, uint16_t nWidth, uint16_t nHeight)
{
    const uint16_t nPaperHeight = static_cast<uint16_t>(nHeight - 44);
    const uint16_t nBottom = static_cast<uint16_t>(nHeight - 32);
    return {nFormId,
            nWidth,
            nHeight,
            {{19, 0, 0, nWidth, nHeight},
             {302, 8, 8, static_cast<uint16_t>(nWidth - 16), nPaperHeight},
             {40, 18, 16, static_cast<uint16_t>(nWidth - 36), static_cast<uint16_t>(nPaperHeight - 16)},
             {303, 16, static_cast<uint16_t>(nBottom + 8), kArrowW, kArrowH},
             {304, static_cast<uint16_t>(nWidth - 36), static_cast<uint16_t>(nBottom + 8), kArrowW, kArrowH},
             {25, static_cast<uint16_t>((nWidth - kRound) / 2), static_cast<uint16_t>(nBottom + 2), kRound,
              kRound}}};
}

// Alchemy keeps the top-left corner of the display, so it covers the whole of it: the three steps one
// under the other, the ingredients in three columns of slot, arrows and panel. The tool's panel holds its
// two-line name and the condition under it; an ingredient's panel its name and effects.
std::vector<LayoutItem> AlchemyItems()
{
    std::vector<LayoutItem> items = {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {476, 8, 6, 464, 20},
        {497, 8, 30, 464, 80},
        {492, 12, 34, 456, 14},
        {475, 40, 52, 50, 50},
        {478, 16, 70, kArrowW, kArrowH},
        {479, 94, 70, kArrowW, kArrowH},
        {477, 120, 50, 344, 58},
        {496, 8, 112, 464, 120},
        {493, 12, 116, 456, 14},
    };
    const uint16_t kColumns[] = {14, 166, 318};
    for (uint16_t i = 0; i < 3; ++i)
    {
        const uint16_t x = kColumns[i];
        const uint16_t nFirst = static_cast<uint16_t>(480 + 4 * i);
        items.push_back({nFirst, static_cast<uint16_t>(x + 24), 132, 50, 50});
        items.push_back({static_cast<uint16_t>(nFirst + 2), x, 150, kArrowW, kArrowH});
        items.push_back(
            {static_cast<uint16_t>(nFirst + 3), static_cast<uint16_t>(x + 78), 150, kArrowW, kArrowH});
        items.push_back({static_cast<uint16_t>(nFirst + 1), x, 184, 148, 44});
    }
    const std::vector<LayoutItem> potions = {
        {495, 8, 236, 464, 80},         {494, 12, 240, 456, 14},        {226, 12, 256, 380, 56},
        {25, 404, 262, kRound, kRound}, {26, 440, 262, kRound, kRound},
    };
    items.insert(items.end(), potions.begin(), potions.end());
    return items;
}

// The play screen's popups. Resting: the title, the fire and the hour count in the inner frame, the
// wake-up text below it and the Ok button at the bottom.
FormLayout RestForm()
{
    return {1,
            320,
            260,
            {{19, 0, 0, 320, 260},
             {2, 10, 8, 300, 20},
             {6, 10, 32, 300, 88},
             {1, 22, 40, kFireWidth, kFireHeight},
             {3, 100, 62, 60, 28},
             {4, 166, 62, 130, 28},
             {7, 12, 126, 296, 96},
             {5, 148, 228, kRound, kRound}}};
}

// Mark and recall: the title, the list of positions with its page keys, Ok and Cancel.
FormLayout MarkRecallForm()
{
    return {22,
            300,
            240,
            {{19, 0, 0, 300, 240},
             {16, 10, 8, 280, 20},
             {233, 10, 34, 252, 164},
             {234, 270, 34, kArrowW, kArrowH},
             {235, 270, 186, kArrowW, kArrowH},
             {231, 100, 208, kRound, kRound},
             {232, 176, 208, kRound, kRound}}};
}

// Lock picking: the lockpick with its arrows and panel, the chance line, pick and back.
FormLayout LockPickForm()
{
    return {12,
            300,
            200,
            {{19, 0, 0, 300, 200},
             {16, 8, 8, 284, 20},
             {100, 16, 36, 50, 50},
             {105, 86, 36, 200, 80},
             {101, 16, 96, kArrowW, kArrowH},
             {102, 46, 96, kArrowW, kArrowH},
             {106, 8, 126, 284, 20},
             {103, 100, 162, kRound, kRound},
             {104, 176, 162, kRound, kRound}}};
}

// Potion selection, in the bottom right corner of the view: the title, the list with its page keys, drink
// and close.
FormLayout PotionForm()
{
    return {20,
            200,
            170,
            {{221, 0, 0, 200, 170},
             {16, 8, 6, 184, 16},
             {226, 8, 26, 160, 108},
             {222, 172, 26, kArrowW, kArrowH},
             {223, 172, 122, kArrowW, kArrowH},
             {224, 50, 140, kRound, kRound},
             {225, 126, 140, kRound, kRound}}};
}

// The world map: the title, the map (the automap or the world's picture), the selection, day and time
// lines and the three buttons.
FormLayout WorldMapForm()
{
    return {8,
            360,
            300,
            {{44, 0, 0, 360, 300},
             {45, 10, 8, 340, 18},
             {46, 10, 30, 340, 196},
             {52, 10, 230, 340, 16},
             {47, 10, 250, 164, 16},
             {51, 186, 250, 164, 16},
             {49, 130, 270, kRound, kRound},
             {50, 168, 270, kRound, kRound},
             {48, 206, 270, kRound, kRound}}};
}

// The scene screen: the framed picture above the scrolling text. A line rising into the text's box is
// drawn whole from its bottom edge, so the box ends a line's height above the display's last row.
std::vector<LayoutItem> SceneItems()
{
    return {{19, 0, 0, kScreenWidth, kScreenHeight},
            {39, 90, 14, kScenePictureWidth, kScenePictureHeight},
            {40, 20, 204, 440, 96}};
}

// The intro: the logo's drawing origin (its size) and where the second picture goes.
std::vector<LayoutItem> IntroItems()
{
    return {{8, kIntroLogoX, kIntroLogoY, kIntroLogoWidth, kIntroLogoHeight},
            {9, kIntroSecondX, kIntroSecondY, kIntroSecondWidth, kIntroSecondHeight}};
}

// The main menu shares its form with the progress display: the banner above, the two scenes at the
// sides, the emblem under the left one, the menu between the scenes and the version at the bottom right.
std::vector<LayoutItem> MainMenuItems()
{
    return {{10, 40, 4, kMenuBannerWidth, kMenuBannerHeight},
            {13, 10, 116, kMenuSceneWidth, kMenuSceneHeight},
            {14, 350, 116, kMenuSceneWidth, kMenuSceneHeight},
            {11, 30, 216, kMenuEmblemSide, kMenuEmblemSide},
            {12, 150, 112, 180, 190},
            {15, 380, 300, 94, 16}};
}

// The death screen: three pictures side by side, the text under them and Ok.
std::vector<LayoutItem> DeathItems()
{
    return {{562, 8, 8, kDeathPictureWidth, kDeathPictureHeight},
            {107, 166, 8, kDeathPictureWidth, kDeathPictureHeight},
            {563, 324, 8, kDeathPictureWidth, kDeathPictureHeight},
            {40, 8, 214, 464, 60},
            {25, 228, 284, kRound, kRound}};
}

// New player: the name, gender, race and face rows in the upper frame, the class and the six primary
// skills in the lower one, Ok and back at the bottom.
std::vector<LayoutItem> NewPlayerItems()
{
    std::vector<LayoutItem> items = {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {551, 4, 30, 472, 140},
        {552, 384, 34, 88, 132},
        {560, 236, 178, 8, 104},
        {561, 86, 100, 124, 68},
        {553, 4, 174, 472, 112},
        {16, 8, 6, 464, 22},
        {139, 12, 40, 70, 16},
        {155, 90, 38, 200, 20},
        {140, 94, 40, 192, 16},
        {141, 300, 36, 80, 22},
        {145, 12, 62, 70, 16},
        {146, 90, 60, 90, 18},
        {147, 190, 60, 90, 18},
        {142, 12, 82, 70, 16},
        {143, 90, 80, 200, 18},
        {144, 300, 78, 80, 22},
        {148, 12, 104, 70, 16},
        {153, 90, 124, kRound, kRound},
        {149, 116, 102, kFaceSide, kFaceSide},
        {154, 182, 124, kRound, kRound},
        {150, 12, 180, 70, 16},
        {152, 90, 180, 200, 16},
        {151, 300, 178, 80, 22},
        {156, 12, 204, 300, 16},
        {25, 180, 292, kRound, kRound},
        {26, 276, 292, kRound, kRound},
    };
    for (uint16_t i = 0; i < 6; ++i)
        items.push_back({static_cast<uint16_t>(57 + i), static_cast<uint16_t>(i < 3 ? 20 : 252),
                         static_cast<uint16_t>(226 + 18 * (i % 3)), 210, 16});
    return items;
}

// Race selection: the list, the portrait and the description side by side, the ability texts below.
FormLayout RaceForm()
{
    return {18,
            400,
            262,
            {{19, 0, 0, 400, 262},
             {16, 8, 6, 384, 20},
             {201, 8, 30, 140, 124},
             {200, 12, 34, 132, 116},
             {205, 152, 30, 8, 124},
             {202, 164, 32, kRaceWidth, kRaceHeight},
             {203, 266, 30, 126, 124},
             {204, 8, 160, 188, 64},
             {206, 204, 160, 188, 64},
             {25, 140, 230, kRound, kRound},
             {26, 236, 230, kRound, kRound}}};
}

// Class selection: the list on the left, the class's primary skills on the right.
FormLayout ClassForm()
{
    FormLayout form{9,
                    360,
                    240,
                    {{19, 0, 0, 360, 240},
                     {16, 8, 6, 344, 20},
                     {54, 8, 30, 160, 170},
                     {53, 12, 34, 152, 162},
                     {55, 176, 30, 8, 170},
                     {56, 190, 32, 160, 16},
                     {25, 120, 208, kRound, kRound},
                     {26, 216, 208, kRound, kRound}}};
    for (uint16_t i = 0; i < 6; ++i)
        form.m_items.push_back(
            {static_cast<uint16_t>(57 + i), 190, static_cast<uint16_t>(54 + 20 * i), 160, 16});
    return form;
}

// Skill selection: the twenty skills in two columns in their frame, the description below.
FormLayout SkillForm()
{
    FormLayout form{10,
                    440,
                    300,
                    {{19, 0, 0, 440, 300},
                     {16, 8, 6, 424, 20},
                     {83, 8, 30, 424, 164},
                     {85, 8, 198, 424, 16},
                     {84, 8, 216, 424, 46},
                     {25, 160, 268, kRound, kRound},
                     {26, 256, 268, kRound, kRound}}};
    for (uint16_t i = 0; i < 20; ++i)
        form.m_items.push_back({static_cast<uint16_t>(63 + i), static_cast<uint16_t>(i < 10 ? 14 : 222),
                                static_cast<uint16_t>(35 + 15 * (i % 10)), 204, 15});
    return form;
}

// Load and save: four slots of a framed thumbnail and text, the buttons at the bottom.
std::vector<LayoutItem> LoadSaveItems()
{
    std::vector<LayoutItem> items = {{19, 0, 0, kScreenWidth, kScreenHeight}, {16, 8, 6, 464, 22}};
    for (uint16_t i = 0; i < 4; ++i)
    {
        const uint16_t y = static_cast<uint16_t>(32 + 62 * i);
        items.push_back({static_cast<uint16_t>(96 + i), 8, y, 464, 58});
        items.push_back({static_cast<uint16_t>(86 + 2 * i), 12, static_cast<uint16_t>(y + 4), 80, 50});
        items.push_back({static_cast<uint16_t>(87 + 2 * i), 98, static_cast<uint16_t>(y + 4), 370, 50});
    }
    items.push_back({94, 150, 286, kRound, kRound});
    items.push_back({95, 228, 286, kRound, kRound});
    items.push_back({26, 306, 286, kRound, kRound});
    return items;
}

// Additional worlds: the title and the explanation, the column headings, ten rows of name, type, the
// enabled and disabled boxes in one place and the delete box, the empty-list text over the rows, the page
// buttons and Ok at the bottom.
std::vector<LayoutItem> WorldsItems()
{
    std::vector<LayoutItem> items = {
        {16, 8, 4, 464, 20},
        {656, 8, 26, 464, 30},
        {139, 8, 60, 230, 16},
        {665, 242, 60, 70, 16},
        {673, 316, 60, 80, 16},
        {681, 400, 60, 72, 16},
        {657, 8, 140, 464, 24},
        {689, 380, 292, kRound, kRound},
        {690, 412, 292, kRound, kRound},
        {25, 228, 292, kRound, kRound},
    };
    constexpr uint16_t kRows[10][5] = {{658, 666, 674, 691, 682}, {659, 667, 675, 692, 683},
                                       {660, 668, 676, 693, 684}, {661, 669, 677, 694, 685},
                                       {662, 670, 678, 695, 686}, {663, 671, 679, 696, 687},
                                       {664, 672, 680, 697, 688}, {698, 699, 700, 710, 701},
                                       {702, 703, 704, 711, 705}, {706, 707, 708, 712, 709}};
    for (uint16_t r = 0; r < 10; ++r)
    {
        const uint16_t y = static_cast<uint16_t>(80 + 21 * r);
        items.push_back({kRows[r][0], 8, y, 230, 18});
        items.push_back({kRows[r][1], 242, y, 70, 18});
        items.push_back({kRows[r][2], 347, y, 18, 18});
        items.push_back({kRows[r][3], 347, y, 18, 18});
        items.push_back({kRows[r][4], 427, y, 18, 18});
    }
    return items;
}

// Settings: the two volume rows of eleven boxes, the orientation bullets, the view size with its arrows,
// the nine key rows in two columns, the default keys bullet, the two page bullets and Back.
std::vector<LayoutItem> SettingsItems()
{
    std::vector<LayoutItem> items = {
        {16, 8, 4, 464, 20},
        {587, 8, 28, 124, 16},
        {598, 8, 48, 124, 16},
        {611, 8, 70, 124, 16},
        {612, 136, 68, 100, 18},
        {613, 240, 68, 116, 18},
        {651, 360, 68, 116, 18},
        {652, 8, 94, 200, 16},
        {654, 212, 90, kRound, kRound},
        {653, 240, 94, 100, 16},
        {655, 344, 90, kRound, kRound},
        {614, 8, 118, 200, 16},
        {647, 8, 272, 200, 18},
        {656, 216, 272, 110, 18},
        {657, 330, 272, 110, 18},
        {25, 444, 288, kRound, kRound},
    };
    // The volume boxes: index 0 first, then 1 .. 10.
    const uint16_t kSoundBoxes[] = {599, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597};
    const uint16_t kMusicBoxes[] = {610, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609};
    for (uint16_t i = 0; i < 11; ++i)
    {
        const uint16_t x = static_cast<uint16_t>(140 + 22 * i);
        items.push_back({kSoundBoxes[i], x, 29, 18, 14});
        items.push_back({kMusicBoxes[i], x, 49, 18, 14});
    }
    // Key rows: label, left arrow, value, right arrow; rows 0-4 on the left, 5-8 on the right.
    constexpr uint16_t kKeyRows[9][4] = {{615, 631, 619, 632}, {616, 633, 620, 640}, {617, 634, 621, 641},
                                         {618, 635, 622, 642}, {152, 649, 648, 650}, {623, 636, 627, 643},
                                         {624, 637, 628, 644}, {625, 638, 629, 645}, {626, 639, 630, 646}};
    for (uint16_t r = 0; r < 9; ++r)
    {
        const uint16_t x = r < 5 ? 8 : 244;
        const uint16_t y = static_cast<uint16_t>(138 + 26 * (r % 5));
        items.push_back({kKeyRows[r][0], x, static_cast<uint16_t>(y + 4), 92, 16});
        items.push_back({kKeyRows[r][1], static_cast<uint16_t>(x + 94), y, kRound, kRound});
        items.push_back(
            {kKeyRows[r][2], static_cast<uint16_t>(x + 120), static_cast<uint16_t>(y + 4), 78, 16});
        items.push_back({kKeyRows[r][3], static_cast<uint16_t>(x + 200), y, kRound, kRound});
    }
    return items;
}

// The settings pages: a title, three questions with two bullets each, and Back.
FormLayout SettingsPage(uint16_t nFormId, const std::array<uint16_t, 9>& keys)
{
    FormLayout form{nFormId, 300, 180, {{16, 8, 6, 284, 20}, {25, 138, 152, kRound, kRound}}};
    for (uint16_t q = 0; q < 3; ++q)
    {
        const uint16_t y = static_cast<uint16_t>(32 + 40 * q);
        form.m_items.push_back({keys[3 * q], 8, y, 284, 16});
        form.m_items.push_back({keys[3 * q + 1], 24, static_cast<uint16_t>(y + 18), 124, 18});
        form.m_items.push_back({keys[3 * q + 2], 156, static_cast<uint16_t>(y + 18), 124, 18});
    }
    return form;
}

// Screens take the whole display; forms a centred box.
std::vector<FormLayout> Forms()
{
    const FormLayout screen{0, kScreenWidth, kScreenHeight, {}};
    const FormLayout dialog{0, 320, 220, {}};
    std::vector<FormLayout> forms;
    auto add = [&](uint16_t nId, const FormLayout& shape)
    {
        FormLayout form = shape;
        form.m_nFormId = nId;
        forms.push_back(form);
    };
    for (uint16_t nId : {44, 45})
        add(nId, screen);
    const std::pair<uint16_t, std::vector<LayoutItem>> fullScreens[] = {
        {28, ConversationItems()}, {30, NpcServicesItems()},   {33, ItemsPageItems()},
        {34, QuestsPageItems()},   {35, SpellsPageItems()},    {36, MainStatusItems()},
        {37, SkillsItems()},       {39, ActiveEffectsItems()}, {40, DiseasesItems()},
        {41, AbilitiesItems()},    {42, ShopItems()},          {14, CardGameItems()},
        {26, EnchantingItems()},   {38, AlchemyItems()},       {2, IntroItems()},
        {3, MainMenuItems()},      {7, SceneItems()},          {11, LoadSaveItems()},
        {13, DeathItems()},        {16, NewPlayerItems()},     {46, SettingsItems()},
        {47, WorldsItems()},
    };
    for (const auto& [nId, items] : fullScreens)
    {
        add(nId, screen);
        forms.back().m_items = items;
    }
    add(21, dialog);
    for (const FormLayout& form : {TrainingForm(),
                                   HammerRepairForm(),
                                   FaceForm(),
                                   CardSetupForm(),
                                   SpellBookForm(),
                                   EnchantSpellForm(),
                                   EnchantEffectForm(),
                                   EnchantItemSelectionForm(),
                                   RechargeForm(),
                                   SmithRepairForm(),
                                   BookForm(31, 320, 240),
                                   BookForm(32, 280, 220),
                                   RestForm(),
                                   MarkRecallForm(),
                                   LockPickForm(),
                                   PotionForm(),
                                   WorldMapForm(),
                                   RaceForm(),
                                   ClassForm(),
                                   SkillForm(),
                                   SettingsPage(50, {735, 736, 737, 738, 739, 740, 760, 761, 762}),
                                   SettingsPage(53, {744, 745, 746, 747, 748, 749, 782, 783, 784})})
        forms.push_back(form);
    add(17, FormLayout{0, kKeyboardWidth, kKeyboardHeight, KeyboardItems()});
    for (uint16_t nId : std::initializer_list<uint16_t>{kMainGameForm, 49, 51, 52})
    {
        add(nId, screen);
        forms.back().m_items.push_back(nId == kMainGameForm ? kMainViewItem : kViewItem);
    }
    return forms;
}

} // namespace

std::vector<uint8_t> BuildLayoutRecord(CGame* pGame)
{
    const std::vector<FormLayout> forms = Forms();
    // Form table, then per form a kind table of one entry followed by its layout.
    uint32_t nSize = 2 + 4 * static_cast<uint32_t>(forms.size());
    for (const FormLayout& form : forms)
        nSize += 2 + 4 + 6 + 10 * static_cast<uint32_t>(form.m_items.size());

    CSerializer ser(pGame);
    ser.CreateForWrite(nSize);
    uint16_t nCount = static_cast<uint16_t>(forms.size());
    ser.Short(nCount);
    uint32_t nOffset = 2 + 4 * static_cast<uint32_t>(forms.size());
    for (const FormLayout& form : forms)
    {
        uint16_t nKindTable = static_cast<uint16_t>(nOffset);
        uint16_t nFormId = form.m_nFormId;
        ser.Short(nKindTable);
        ser.Short(nFormId);
        nOffset += 2 + 4 + 6 + 10 * static_cast<uint32_t>(form.m_items.size());
    }
    for (const FormLayout& form : forms)
    {
        uint16_t nKinds = 1;
        uint16_t nLayout = static_cast<uint16_t>(ser.GetOffset() + 6);
        uint16_t nKind = kLayoutDeviceKind;
        ser.Short(nKinds);
        ser.Short(nLayout);
        ser.Short(nKind);
        uint16_t nWidth = form.m_nWidth;
        uint16_t nHeight = form.m_nHeight;
        uint16_t nItems = static_cast<uint16_t>(form.m_items.size());
        ser.Short(nWidth);
        ser.Short(nHeight);
        ser.Short(nItems);
        for (LayoutItem item : form.m_items)
        {
            for (uint16_t* pValue :
                 std::array<uint16_t*, 5>{&item.m_nKey, &item.m_nX, &item.m_nY, &item.m_nW, &item.m_nH})
                ser.Short(*pValue);
        }
    }
    if (ser.HasFailed())
        return {};
    return std::vector<uint8_t>(ser.GetData(), ser.GetData() + ser.GetSize());
}

} // namespace kit
