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

// The progress display over the whole surface: a banner (10), two scenes (13, 14), the emblem (11) between
// them and the text line with its bar below (12).
std::vector<LayoutItem> ProgressItems()
{
    return {{10, 40, 24, 400, 100},
            {13, 40, 140, 120, 90},
            {14, 320, 140, 120, 90},
            {11, 200, 145, 80, 80},
            {12, 100, 236, 280, 40}};
}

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
// pack column along the top and right, and the frames between them.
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
        {330, 452, 2, 24, 24}, // close
        {293, 420, 32, 4, 200},
        {294, 424, 34, 54, 108}, // gold and pack frame
        {22, 428, 38, 48, 100},  // gold and pack label: five lines
    };
}

// Items page: the filters down the left, the grid with its page keys, take and drop below it, the doll and
// the information panel on the right with their buttons beside the gold column.
std::vector<LayoutItem> ItemsPageItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> page = {
        {557, 30, 32, 4, 288},    // line right of the filters
        {564, 244, 32, 4, 288},   // line right of the grid
        {305, 248, 226, 172, 4},  // line under the doll
        {274, 38, 36, 200, 250},  // the grid: 4 x 5 cells of 50
        {308, 250, 32, 170, 196}, // the doll
        {322, 250, 232, 226, 84}, // the information panel
        {323, 428, 148, 48, 20},  // description on
        {321, 428, 148, 48, 20},  // doll on, in the same place
        {331, 428, 174, 20, 12},  // text back
        {332, 456, 174, 20, 12},  // text forward
        {320, 38, 296, 20, 12},   // grid page up
        {319, 218, 296, 20, 12},  // grid page down
        {306, 66, 292, 70, 24},   // take
        {307, 140, 292, 70, 24},  // drop
        {309, 428, 192, 48, 24},  // the item's action
    };
    items.insert(items.end(), page.begin(), page.end());
    for (uint16_t i = 0; i < 9; ++i)
        items.push_back({static_cast<uint16_t>(310 + i), 4, static_cast<uint16_t>(36 + 28 * i), 24, 24});
    return items;
}

std::vector<LayoutItem> QuestsPageItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> page = {
        {348, 0, 32, 420, 288},   {333, 8, 38, 200, 14},   {334, 8, 54, 200, 214},  {335, 12, 58, 192, 206},
        {339, 12, 272, 20, 12},   {340, 40, 272, 20, 12},  {336, 214, 38, 120, 14}, {337, 214, 54, 202, 214},
        {338, 218, 58, 194, 206}, {341, 218, 272, 20, 12}, {342, 246, 272, 20, 12}, {343, 8, 294, 36, 14},
        {344, 46, 294, 44, 14},   {345, 92, 294, 54, 14},  {346, 148, 294, 54, 14}, {347, 204, 294, 54, 14},
    };
    items.insert(items.end(), page.begin(), page.end());
    return items;
}

std::vector<LayoutItem> SpellsPageItems()
{
    std::vector<LayoutItem> items = InventoryFrameItems();
    const std::vector<LayoutItem> page = {
        {207, 0, 32, 420, 288},   {349, 8, 64, 100, 14},   {350, 8, 80, 200, 190},  {215, 12, 84, 192, 182},
        {216, 12, 276, 20, 12},   {217, 40, 276, 20, 12},  {568, 214, 64, 120, 14}, {351, 214, 80, 202, 210},
        {352, 218, 84, 194, 202}, {241, 218, 296, 20, 12}, {242, 246, 296, 20, 12}, {353, 210, 40, 206, 16},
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
        {357, 0, 32, 420, 56},  {36, 8, 36, 48, 48},     {358, 60, 38, 150, 14}, {355, 60, 58, 24, 24},
        {356, 88, 58, 24, 24},  {360, 216, 38, 60, 14},  {361, 280, 38, 60, 14}, {363, 344, 38, 72, 14},
        {364, 216, 58, 72, 14}, {362, 292, 58, 120, 14}, {359, 0, 86, 420, 4},   {557, 206, 90, 4, 230},
    };
    items.insert(items.end(), header.begin(), header.end());
    return items;
}

// Main status: the character's values on the left, attributes and resistances on the right.
std::vector<LayoutItem> MainStatusItems()
{
    std::vector<LayoutItem> items = StatusHeaderItems();
    constexpr uint16_t kRow = 14;
    auto pair = [&](uint16_t nName, uint16_t nValue, uint16_t x, uint16_t y, uint16_t nNameWidth,
                    uint16_t nValueWidth)
    {
        items.push_back({nName, x, y, nNameWidth, 13});
        items.push_back({nValue, static_cast<uint16_t>(x + nNameWidth + 2), y, nValueWidth, 13});
    };
    const uint16_t kLeft[][2] = {{142, 143}, {367, 368}, {365, 366}, {378, 380}};
    for (uint16_t i = 0; i < 4; ++i)
        pair(kLeft[i][0], kLeft[i][1], 6, static_cast<uint16_t>(94 + kRow * i), 54, 142);
    items.push_back({379, 62, 150, 140, 8}); // fame bar
    const uint16_t kLower[][2] = {{381, 382}, {389, 390}, {391, 392}, {393, 394}, {395, 410}, {396, 397}};
    for (uint16_t i = 0; i < 6; ++i)
        pair(kLower[i][0], kLower[i][1], 6, static_cast<uint16_t>(162 + kRow * i), 54, 142);
    items.push_back({565, 214, 92, 120, 13});
    // Name, value and raise button of the five attributes.
    const uint16_t kAttributes[][3] = {
        {369, 370, 373}, {371, 372, 374}, {375, 376, 377}, {383, 384, 385}, {386, 387, 388}};
    for (uint16_t i = 0; i < 5; ++i)
    {
        const uint16_t y = static_cast<uint16_t>(108 + kRow * i);
        pair(kAttributes[i][0], kAttributes[i][1], 214, y, 80, 100);
        items.push_back({kAttributes[i][2], 400, y, 14, 13});
    }
    pair(398, 399, 214, 180, 100, 40);
    items.push_back({411, 360, 180, 54, 13});
    items.push_back({400, 210, 196, 210, 4});
    items.push_back({401, 214, 202, 120, 13});
    const uint16_t kResistances[][2] = {{402, 403}, {404, 405}, {406, 407}, {408, 409}};
    for (uint16_t i = 0; i < 4; ++i)
        pair(kResistances[i][0], kResistances[i][1], 214, static_cast<uint16_t>(218 + kRow * i), 80, 60);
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
        items.push_back({nButton, static_cast<uint16_t>(x + 176), y, 14, 13});
    };
    items.push_back({566, 6, 92, 190, 13});
    for (uint16_t i = 0; i < 6; ++i)
        row(static_cast<uint16_t>(412 + 2 * i), static_cast<uint16_t>(413 + 2 * i),
            static_cast<uint16_t>(454 + i), 6, static_cast<uint16_t>(106 + kRow * i));
    items.push_back({452, 6, 200, 120, 13});
    items.push_back({453, 128, 200, 50, 13});
    items.push_back({474, 6, 216, 60, 13});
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
        {554, 0, 60, 300, 4},
        {292, 0, 0, 300, 60},
        {288, 8, 8, 48, 48},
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
        {555, 0, 60, 300, 4},
        {292, 0, 0, 300, 60},
        {288, 8, 8, 48, 48},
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
// with its page keys, the Yes and No of the price question, buy and sell, and the gold line.
std::vector<LayoutItem> ShopItems()
{
    return {
        {19, 0, 0, kScreenWidth, kScreenHeight},
        {293, 0, 40, 4, 280},
        {305, 256, 232, 224, 4},
        {564, 256, 40, 4, 280},
        {292, 0, 0, kScreenWidth, 40},
        {288, 262, 44, 48, 48}, // the face heads the right column: the header is too low for it
        {289, 8, 12, 440, 16},
        {274, 4, 44, 250, 264}, // 5 x 4 cells of 50 x 66
        {322, 262, 96, 214, 98},
        {331, 262, 198, 20, 12},
        {332, 456, 198, 20, 12},
        {320, 4, 308, 20, 12},
        {319, 234, 308, 20, 12},
        {531, 452, 8, 24, 24},
        {529, 262, 240, 70, 24},
        {530, 340, 240, 70, 24},
        {532, 0, 142, 56, 22}, // Yes and No, one above the other: the shop centres them on the panel
        {533, 0, 168, 56, 22},
        {294, 258, 274, 220, 44},
        {22, 264, 280, 208, 32},
    };
}

// Screens take the whole display; forms a centred box.
std::vector<FormLayout> Forms()
{
    const FormLayout screen{0, kScreenWidth, kScreenHeight, {}};
    const FormLayout dialog{0, 320, 220, {}};
    const FormLayout small{0, 260, 140, {}};
    std::vector<FormLayout> forms;
    auto add = [&](uint16_t nId, const FormLayout& shape)
    {
        FormLayout form = shape;
        form.m_nFormId = nId;
        forms.push_back(form);
    };
    for (uint16_t nId : {2, 7, 11, 13, 14, 16, 44, 45, 47, 50, 53})
        add(nId, screen);
    const std::pair<uint16_t, std::vector<LayoutItem>> playerScreens[] = {
        {28, ConversationItems()}, {30, NpcServicesItems()},  {33, ItemsPageItems()},
        {34, QuestsPageItems()},   {35, SpellsPageItems()},   {36, MainStatusItems()},
        {37, SkillsItems()},       {39, StatusHeaderItems()}, {40, StatusHeaderItems()},
        {41, StatusHeaderItems()}, {42, ShopItems()},
    };
    for (const auto& [nId, items] : playerScreens)
    {
        add(nId, screen);
        forms.back().m_items = items;
    }
    for (uint16_t nId :
         {1, 4, 5, 6, 8, 9, 10, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 31, 32, 38, 46})
        add(nId, dialog);
    add(3, screen);
    forms.back().m_items = ProgressItems();
    add(12, small);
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
