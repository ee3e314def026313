#include "tools/kit/Kit.h"

#include "engine/base/Serializer.h"

#include <array>
#include <initializer_list>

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
    for (uint16_t nId :
         {2, 7, 11, 13, 14, 16, 28, 30, 33, 34, 35, 36, 37, 39, 40, 41, 42, 44, 45, 47, 50, 53})
        add(nId, screen);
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
