#include "engine/screens/front/DeathScreen.h"

#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"

namespace
{

constexpr int kImageKeys[3] = {562, 107, 563};
constexpr uint16_t kPictureRecords[3] = {3518, 3519, 3520};
constexpr int kOkPictures = 3324;
constexpr uint16_t kUseKey = 3006;
constexpr const char* kDeathText =
    " YOU HAVE DIED YOUNG...\rYOUR KING, YOUR COUNTRY AND YOUR GODS MOURN YOU!";
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kTextBackground = 0x5B3A34; // (52, 58, 91)

} // namespace

CDeathScreen::~CDeathScreen()
{
    DeletePictures();
}

void CDeathScreen::DeletePictures()
{
    for (CPicture*& pPicture : m_apPictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
}

void CDeathScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    for (int i = 0; i < 3; ++i)
    {
        if (m_apPictures[i] || !m_pDataDb)
            continue;
        auto* pPicture = new CPicture;
        if (pPicture->LoadFromDatabase(m_pDataDb, kPictureRecords[i]))
            m_apPictures[i] = pPicture;
        else
            delete pPicture;
    }
    m_bReady = 1;
    Build();
    Draw();
    ResetInputTick();
}

void CDeathScreen::Close()
{
    DeletePictures();
    m_bReady = 0;
    CGameScreen::Close();
}

void CDeathScreen::Build()
{
    RemoveAllControls();
    SetFormId(kDeathForm);
    auto place = [this](CGameWidget& widget, int nKey) { PlaceWidget(widget, kDeathForm, nKey); };
    for (int i = 0; i < 3; ++i)
    {
        place(m_images[i], kImageKeys[i]);
        m_images[i].SetPicture(m_apPictures[i], 0, 0, 1, 0);
    }
    place(m_text, kDeathKeyText);
    m_text.Setup(kDeathText, kLabelCentred, 1, kTextColour, kTextBackground);
    place(m_continueButton, kDeathKeyContinue);
    m_continueButton.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kOkPictures) : nullptr,
                                   kDeathKeyContinue, kUseKey, 0);
    m_continueButton.m_bCommandOnPress = 0;
    Invalidate();
}

void CDeathScreen::Draw()
{
    if (m_bReady)
        CGameScreen::Draw();
}

int CDeathScreen::OnCommand(uint16_t nCommand)
{
    if (nCommand != kDeathKeyContinue)
        return kScreenStay;
    m_nHandOver1 = 0;
    m_pHandOver2 = nullptr;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = 0;
    return kScreenMainMenu;
}
