/*
 * Runs a rectangular form: it keeps an ordered widget list, offers key, pen and timer events to
 * the widgets and passes the first non-zero command to OnCommand. A modal child takes over all
 * three kinds of event, and the drawing too once this form itself is clean. Painting follows two
 * dirty marks, one on the form and one on each widget, which DrawControls clears as it paints.
 * Attach comes before placing, centring or sizing, since those read the game or the surface it
 * stores. Widgets hold surface coordinates, so a form that moves has to move them as well.
 */
#include "engine/ui/GameForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"

CGameForm::CGameForm()
{
    m_controls.SetOwnsItems(0);
}

void CGameForm::Attach(CGame* pGame)
{
    m_pGame = pGame;
    m_pSurface = pGame ? pGame->m_pSurface : nullptr;
    m_pFont = pGame ? pGame->m_pGameFont : nullptr;
    m_pDataDb = pGame ? &pGame->m_InterfaceDb : nullptr;
}

void CGameForm::Reposition()
{
    // The old origin is kept because centring overwrites it and the widgets need the difference. A
    // form going from x 40 to 20 gives dx -20, and a widget at 50 lands at 30.
    const int nOldX = m_nX;
    const int nOldY = m_nY;
    if (m_bCentredOnScreen == 1)
        CenterOnScreen();
    else
        CenterOnView();
    const int dx = m_nX - nOldX;
    const int dy = m_nY - nOldY;
    for (int i = 0; i < m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = m_controls.GetAt(i);
        pWidget->m_nX = static_cast<uint16_t>(pWidget->m_nX + dx);
        pWidget->m_nY = static_cast<uint16_t>(pWidget->m_nY + dy);
    }
}

void CGameForm::Draw()
{
    // This form lies under its child, so when dirty it is painted first and the child is marked to
    // be painted again on top. DrawControls clears the form's mark, so later draws go to the child
    // alone.
    if (IsInvalid() && m_pModal)
    {
        DrawControls();
        m_pModal->Invalidate();
    }
    if (m_pModal)
        m_pModal->Draw();
    else
        DrawControls();
}

void CGameForm::DrawControls()
{
    // Read once up front: a dirty form has its background painted over the widgets, so the visible
    // ones must follow whether they ask for it or not.
    const bool bDirty = IsInvalid();
    if (bDirty && m_bBackgroundOn && m_pSurface)
    {
        // The colour is unpacked from the low byte up: 0x00FF8000 gives red 0, green 128 and blue
        // 255.
        if (m_pBackground)
            m_pSurface->DrawPictureTiled(m_nX, m_nY, m_nWidth, m_nHeight, m_pBackground);
        else
            m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight,
                                 RgbTo565(m_nBackgroundColor & 0xFF, m_nBackgroundColor >> 8 & 0xFF,
                                          m_nBackgroundColor >> 16 & 0xFF));
    }
    for (int i = 0; i < m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = m_controls.GetAt(i);
        if (pWidget->IsVisible() && (bDirty || pWidget->NeedsRedraw()))
        {
            pWidget->Draw();
            pWidget->Validate();
        }
    }
    Validate();
}

// In the three walks a widget's handler may change the list: each step checks the index against the count.
int CGameForm::OnKey(uint16_t nKey)
{
    if (m_pModal)
        return m_pModal->OnKey(nKey);
    // Walks from the end, the reverse of the drawing order, so that the widget painted last is
    // asked first. Keys also reach disabled widgets; of the three walks only OnPen checks
    // IsEnabled.
    for (int i = m_controls.GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_controls.GetCount())
            continue;
        CGameWidget* pWidget = m_controls.GetAt(i);
        if (!pWidget->WantsInput(kWidgetInputKeys) || !pWidget->IsVisible())
            continue;
        if (const uint16_t nCommand = pWidget->OnKey(nKey))
            return OnCommand(nCommand);
    }
    return 0;
}

int CGameForm::OnPen(int x, int y, int bDown, int bMove)
{
    if (m_pModal)
        return m_pModal->OnPen(x, y, bDown, bMove);
    if (IsPenBlocked(bDown, bMove))
        return 0;
    for (int i = m_controls.GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_controls.GetCount())
            continue;
        CGameWidget* pWidget = m_controls.GetAt(i);
        if (!pWidget->WantsInput(kWidgetInputPen) || !pWidget->IsVisible() || !pWidget->IsEnabled())
            continue;
        if (const uint16_t nCommand = pWidget->OnPen(x, y, bDown, bMove))
        {
            const int nResult = OnCommand(nCommand);
            // A form that the command closed draws nothing more: its place belongs to the form below now.
            if (IsOnCurrentScreen())
                Draw();
            return nResult;
        }
    }
    return 0;
}

int CGameForm::OnTimer(uint32_t nTick)
{
    if (m_pModal)
        return m_pModal->OnTimer(nTick);
    for (int i = m_controls.GetCount() - 1; i >= 0; --i)
    {
        if (i >= m_controls.GetCount())
            continue;
        CGameWidget* pWidget = m_controls.GetAt(i);
        if (!pWidget->WantsInput(kWidgetInputTimer) || !pWidget->IsVisible())
            continue;
        if (const uint16_t nCommand = pWidget->OnTimer(nTick))
        {
            // Drawn before the command runs, so that nothing is painted here after a command that
            // closes the form.
            Draw();
            return OnCommand(nCommand);
        }
    }
    Draw();
    return 0;
}

bool CGameForm::IsOnCurrentScreen() const
{
    const CGameForm* pCurrent = m_pGame ? m_pGame->m_pCurrentScreen : nullptr;
    if (!pCurrent)
        return false;
    // pCurrent is not null here, so a match with m_pParent also proves that pointer is set before
    // it is used.
    return pCurrent == this || (pCurrent == m_pParent && m_pParent->ShowsForm(*this));
}

void CGameForm::Reset()
{
    ResetInputTick();
    Invalidate();
    m_pModal = nullptr;
}

void CGameForm::InvalidateControls()
{
    for (int i = 0; i < m_controls.GetCount(); ++i)
        m_controls.GetAt(i)->Invalidate();
}

void CGameForm::SetPosition(int x, int y)
{
    m_nX = x;
    m_nY = y;
}

void CGameForm::CenterOnScreen()
{
    if (m_pSurface)
    {
        // A surface 320 wide and a form 200 wide give x 60.
        m_nX = (m_pSurface->m_nWidth - m_nWidth) / 2;
        m_nY = (m_pSurface->m_nHeight - m_nHeight) / 2;
    }
    // The mode is recorded even without a surface, so a later Reposition centres the same way.
    m_bCentredOnScreen = 1;
}

void CGameForm::CenterOnView()
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (pScreen)
    {
        // The view rectangle is read as x, y, width and height: x 10 and width 300 put a form 200
        // wide at 10 + 50 = 60.
        const int32_t* pView = pScreen->m_viewRect;
        m_nX = pView[0] + (pView[2] - m_nWidth) / 2;
        m_nY = pView[1] + (pView[3] - m_nHeight) / 2;
    }
    m_bCentredOnScreen = 0;
}

void CGameForm::SetBackgroundPicture(const CPicture* pPicture)
{
    m_bBackgroundOn = 1;
    m_pBackground = pPicture;
}

void CGameForm::SetBackgroundColor(uint32_t nColor)
{
    m_bBackgroundOn = 1;
    m_nBackgroundColor = nColor;
}

void CGameForm::AddControl(CGameWidget* pWidget)
{
    if (!pWidget)
        return;
    // A widget listed twice would be drawn and offered input twice.
    if (m_controls.IndexOf(pWidget) < 0)
        m_controls.Add(pWidget);
    pWidget->Show(1);
    pWidget->SetPlaced();
    pWidget->Enable(1);
    pWidget->Invalidate();
}

bool CGameForm::PlaceWidget(CGameWidget& widget, int nFormId, int nKey)
{
    // Attach comes first because SetLayout adds the origin of the stored form to the item's
    // position.
    widget.Attach(this);
    const CLayoutItem* pItem = m_pGame ? m_pGame->FindLayoutItem(nFormId, nKey) : nullptr;
    widget.SetLayout(pItem);
    if (pItem)
        AddControl(&widget);
    return pItem != nullptr;
}

void CGameForm::RemoveControl(CGameWidget* pWidget)
{
    if (!pWidget)
        return;
    m_controls.Remove(pWidget);
    pWidget->Hide();
    Invalidate();
}

void CGameForm::RemoveAllControls()
{
    // Hidden while the list still names them; after Reset they could not be reached from here.
    for (int i = 0; i < m_controls.GetCount(); ++i)
        m_controls.GetAt(i)->Hide();
    m_controls.Reset(); // the widgets belong to the concrete form
    Invalidate();
}

void CGameForm::SetFormId(int nFormId)
{
    m_nLayoutFormId = nFormId;
    if (m_pGame)
        m_pGame->GetFormSize(nFormId, m_nWidth, m_nHeight);
}

void CGameForm::ResetInputTick()
{
    m_nOpenTick = m_pGame ? m_pGame->m_nTick : 0;
}

int CGameForm::OpenedThisTick() const
{
    return m_pGame && m_pGame->m_nTick == m_nOpenTick ? 1 : 0;
}

void CGameForm::ShowModal(CGameForm* pChild)
{
    m_pModal = pChild;
    if (pChild)
    {
        pChild->m_pParent = this;
        // A form shown before may be clean, and without this mark it would not paint its
        // background over the parent.
        pChild->Invalidate();
    }
}

void CGameForm::EndModal()
{
    m_pModal = nullptr;
    // OpenedThisTick answers 1 again until the tick count changes, so the form can recognise input
    // from the tick in which the child went.
    ResetInputTick();
}

void CGameForm::CloseChildForms()
{
    if (CGameForm* pChild = m_pModal)
    {
        // The link is cut before the child is told, so a call back into this form during CloseForm
        // finds no child and cannot close it twice. The hook runs after the child has closed.
        m_pModal = nullptr;
        pChild->CloseForm();
        OnChildFormClosed();
        Invalidate();
    }
}
