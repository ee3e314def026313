#include "editor/dialogs/common/PaletteDlg.h"

#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/ColorRangeBar.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kMaxOffset = 255;
constexpr int kNameEdit = 1031;
constexpr int kIdLabel = 1225;
constexpr int kFirstPreview = 1026;

// Control ids of one modifier.
struct ModifierIds
{
    const char* pTitle;
    int nBar;
    int nEdits[3];   // hue, saturation, lightness
    int nSliders[3]; // the same
    int nActive;
    int nRevert;
    int nReset;
};

constexpr ModifierIds kModifierIds[kPaletteFrameCount] = {
    {"First modifier", 1038, {1035, 1036, 1037}, {1032, 1033, 1034}, 1041, 1042, 1048},
    {"Second modifier", 1055, {1052, 1053, 1054}, {1049, 1050, 1051}, 1056, 1057, 1058},
    {"Third modifier", 1065, {1062, 1063, 1064}, {1059, 1060, 1061}, 1066, 1067, 1068},
};
constexpr const char* kOffsetLabels[3] = {"+Hue:", "+Saturation:", "+Brigthness:"};

// Preview sizes by dialog kind.
constexpr QSize kPreviewSizes[] = {{120, 120}, {340, 250}, {200, 200}};

int* OffsetOf(CPaletteModifier& modifier, int nWhich)
{
    int* offsets[3] = {&modifier.m_nHue, &modifier.m_nSaturation, &modifier.m_nLightness};
    return offsets[nWhich];
}

bool InRange(int nHue, const CPaletteModifier& modifier)
{
    if (modifier.m_nRangeEnd >= modifier.m_nRangeStart)
        return nHue >= modifier.m_nRangeStart && nHue <= modifier.m_nRangeEnd;
    return nHue <= modifier.m_nRangeEnd || nHue >= modifier.m_nRangeStart;
}

void ApplyModifier(imaging::Rgb32Pixel& pixel, const CPaletteModifier& modifier)
{
    int h = 0;
    int s = 0;
    int l = 0;
    CSurface::RgbToHsl(pixel.m_nRed, pixel.m_nGreen, pixel.m_nBlue, &h, &s, &l);
    if (!InRange(h, modifier))
        return;
    int r = 0;
    int g = 0;
    int b = 0;
    CSurface::HslToRgb(std::clamp(h + modifier.m_nHue, 0, 255),
                       std::clamp(s + modifier.m_nSaturation, 0, 255),
                       std::clamp(l + modifier.m_nLightness, 0, 255), &r, &g, &b);
    pixel.m_nRed = static_cast<uint8_t>(r);
    pixel.m_nGreen = static_cast<uint8_t>(g);
    pixel.m_nBlue = static_cast<uint8_t>(b);
}

bool IsPureWhite(const imaging::Rgb32Pixel& pixel)
{
    return pixel.m_nRed == 255 && pixel.m_nGreen == 255 && pixel.m_nBlue == 255;
}

// The frame's colours as RGB565: the palette entries, or the four pixels of every codeword.
void SetColors(CPalette& palette, const std::vector<uint16_t>& colors)
{
    std::free(palette.m_pColors);
    palette.m_nColorCount = static_cast<uint16_t>(colors.size());
    palette.m_pColors = static_cast<uint16_t*>(MemAlloc(static_cast<uint32_t>(2 * colors.size())));
    std::copy(colors.begin(), colors.end(), palette.m_pColors);
}

} // namespace

void DerivePaletteColors(const CPalette& base, const CPaletteModifier (&modifiers)[kPaletteFrameCount],
                         CPalette& work)
{
    std::vector<imaging::Rgb32Pixel> pixels(base.m_nColorCount);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i].SetRgb565(&base.m_pColors[i]);
    for (const CPaletteModifier& modifier : modifiers)
    {
        if (!modifier.m_bActive)
            continue;
        for (size_t i = 1; i < pixels.size(); ++i)
            if (!IsPureWhite(pixels[i]))
                ApplyModifier(pixels[i], modifier);
    }
    std::vector<uint16_t> colors(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        colors[i] = i == 0 ? base.m_pColors[0] : pixels[i].ToRgb565();
    SetColors(work, colors);
}

CPaletteDlg::CPaletteDlg(QWidget* pParent, CPalette* pPalette, int nKind, const char* pProposedId,
                         const char* pFrame0, const char* pFrame1, const char* pFrame2, const char* pFrame3)
    : CEditorDlg(pParent), m_pPalette(pPalette), m_nKind(nKind >= 0 && nKind <= 2 ? nKind : 0),
      m_proposedId(TextOrEmpty(pProposedId))
{
    if (nKind < 0 || nKind > 2)
        DebugHalt("CPaletteDlg of an unknown kind");
    if (m_proposedId.empty())
        DebugHalt("CPaletteDlg without a proposed id");
    setWindowTitle(m_nKind == 0 ? " Velmoran Editor - Picture palette"
                                : "  VelmoranEditor - Picture palette");
    ReadFrames({pFrame0, pFrame1, pFrame2, pFrame3});
    BuildControls();
}

void CPaletteDlg::ReadFrames(const char* const (&frames)[kFrameCount])
{
    const CPictureCatalog* pCatalog = m_pGame ? &m_pGame->m_PictureCatalog : nullptr;
    for (int i = 0; i < kFrameCount; ++i)
    {
        const CPicture* pPicture = pCatalog && frames[i] ? pCatalog->FindPicture(frames[i]) : nullptr;
        if (!pPicture || !pPicture->m_pData || pPicture->m_nDataSize < kPictureHeaderSize)
            continue;
        m_frameIds[i] = frames[i];
        bool bTransparent = false;
        const int nType = PictureBlobTypeOf(pPicture->m_pData);
        const bool bPaletted = nType == kPictureKindPal;
        if (nType == kPictureKindBit)
            continue;
        if (i == 0)
            m_bPalettedFrames = bPaletted;
        else if (bPaletted != m_bPalettedFrames)
        {
            DebugHalt("CPaletteDlg: paletted and VQ frames mixed");
            continue;
        }
        Frame& frame = m_frames[i];
        frame.bSet =
            bPaletted ? ReadPalPicture(pPicture->m_pData, pPicture->m_nDataSize, frame.indexed, bTransparent)
                      : ReadVQPicture(pPicture->m_pData, pPicture->m_nDataSize, frame.vq, bTransparent);
    }
    std::vector<uint16_t> colors;
    if (m_bPalettedFrames)
        for (const imaging::Rgb32Pixel& pixel : m_frames[0].indexed.m_palette)
            colors.push_back(pixel.ToRgb565());
    else
        for (const imaging::vq::VQImage::PalElem& codeword : m_frames[0].vq.m_codebook)
            for (int k = 0; k < 4; ++k)
                colors.push_back(codeword[k / 2][k % 2].ToRgb565());
    SetColors(m_basePalette, colors);
}

void CPaletteDlg::BuildControls()
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    pLayout->addWidget(MakeStatic(this, m_nKind == 0 ? "Frames:" : "Frame:"));
    QHBoxLayout* pPreviews = new QHBoxLayout;
    for (int i = 0; i < PreviewCount(); ++i)
    {
        m_previews[i] = new CPictureCtrl(this);
        m_previews[i]->setObjectName(QString::number(kFirstPreview + i));
        m_previews[i]->setFixedSize(kPreviewSizes[m_nKind]);
        pPreviews->addWidget(m_previews[i]);
    }
    pPreviews->addStretch();
    pLayout->addLayout(pPreviews);

    QGridLayout* pName = new QGridLayout;
    m_edName = new CEditBox(this);
    m_edName->setObjectName(QString::number(kNameEdit));
    DeclareText(m_edName, "Palette name");
    m_stId = MakeStatic(this, "", kIdLabel);
    pName->addWidget(MakeStatic(this, "Palette name:"), 0, 0);
    pName->addWidget(m_edName, 0, 1);
    pName->addWidget(MakeStatic(this, "Palette ID:"), 1, 0);
    pName->addWidget(m_stId, 1, 1);
    pLayout->addLayout(pName);
    pLayout->addWidget(
        MakeStatic(this, "The name will appear in palette selection lists.\nThe ID must be unique, and is "
                         "generated from picture ID and new palette name."));
    connect(m_edName, &QLineEdit::textChanged, this, &CPaletteDlg::OnNameChanged);

    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        const ModifierIds& ids = kModifierIds[i];
        ModifierControls& controls = m_controls[i];
        QGroupBox* pGroup = new QGroupBox(ids.pTitle, this);
        QGridLayout* pGrid = new QGridLayout(pGroup);
        controls.pBar = new CColorRangeBar(pGroup);
        controls.pBar->setObjectName(QString::number(ids.nBar));
        pGrid->addWidget(controls.pBar, 0, 0, 1, 3);
        connect(controls.pBar, &CColorRangeBar::RangeChanged, this, &CPaletteDlg::OnRangeChanged);
        for (int k = 0; k < 3; ++k)
        {
            controls.pEdits[k] = new CEditBox(pGroup);
            controls.pEdits[k]->setObjectName(QString::number(ids.nEdits[k]));
            controls.pSliders[k] = new QSlider(Qt::Horizontal, pGroup);
            controls.pSliders[k]->setObjectName(QString::number(ids.nSliders[k]));
            pGrid->addWidget(MakeStatic(pGroup, kOffsetLabels[k]), k + 1, 0);
            pGrid->addWidget(controls.pEdits[k], k + 1, 1);
            pGrid->addWidget(controls.pSliders[k], k + 1, 2);
            connect(controls.pEdits[k], &QLineEdit::textEdited, this, &CPaletteDlg::OnOffsetEdited);
            connect(controls.pEdits[k], &QLineEdit::editingFinished, this, [this] { Update(true); });
            connect(controls.pSliders[k], &QSlider::valueChanged, this, [this, i] { OnSliderMoved(i); });
        }
        controls.pActive = new QCheckBox("Activate this modifier", pGroup);
        controls.pActive->setObjectName(QString::number(ids.nActive));
        connect(controls.pActive, &QCheckBox::clicked, this, [this, i] { OnActiveChanged(i); });
        QHBoxLayout* pButtons = new QHBoxLayout;
        pButtons->addWidget(controls.pActive);
        pButtons->addStretch();
        QPushButton* pRevert = MakeButton(pGroup, "Revert", ids.nRevert);
        QPushButton* pReset = MakeButton(pGroup, "Reset", ids.nReset);
        connect(pRevert, &QPushButton::clicked, this, [this, i] { RevertModifier(i); });
        connect(pReset, &QPushButton::clicked, this, [this, i] { ResetModifier(i); });
        pButtons->addWidget(pRevert);
        pButtons->addWidget(pReset);
        pGrid->addLayout(pButtons, 4, 0, 1, 3);
        pLayout->addWidget(pGroup);
    }
    AddOkCancel(this, pLayout);
}

bool CPaletteDlg::OnInitDialog()
{
    for (int i = 0; i < PreviewCount(); ++i)
    {
        m_previews[i]->UpdateRects();
        m_previews[i]->m_bTransposed = m_bTransposed;
    }
    const char* pId = m_pPalette->GetName();
    m_stId->setText(QString::fromLatin1(pId ? pId : m_proposedId.c_str()));
    m_edName->SetText(m_pPalette->m_pName);
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        m_controls[i].pBar->Init();
        m_modifiers[i] = CPaletteModifier();
        for (QSlider* pSlider : m_controls[i].pSliders)
            pSlider->setRange(-kMaxOffset, kMaxOffset);
    }
    if (m_basePalette.m_nColorCount)
        m_workPalette.CopyFrom(m_basePalette);
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        LoadModifier(i);
        m_modifiers[i].m_bActive = m_pPalette->m_bEnabled[i];
    }
    Update(true);
    return true;
}

void CPaletteDlg::LoadModifier(int i)
{
    CPaletteModifier& modifier = m_modifiers[i];
    modifier.m_nRangeStart = m_pPalette->m_nHueFrom[i];
    modifier.m_nRangeEnd = m_pPalette->m_nHueTo[i];
    modifier.m_nHue = m_pPalette->m_nHueShift[i];
    modifier.m_nSaturation = m_pPalette->m_nSaturationShift[i];
    modifier.m_nLightness = m_pPalette->m_nLightnessShift[i];
}

void CPaletteDlg::Update(bool bSetTexts)
{
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        CPaletteModifier& modifier = m_modifiers[i];
        ModifierControls& controls = m_controls[i];
        for (int k = 0; k < 3; ++k)
        {
            int* pOffset = OffsetOf(modifier, k);
            *pOffset = std::clamp(*pOffset, -kMaxOffset, kMaxOffset);
            if (bSetTexts)
                controls.pEdits[k]->SetLong(*pOffset);
            const QSignalBlocker blocker(controls.pSliders[k]);
            controls.pSliders[k]->setValue(*pOffset);
        }
        controls.pBar->SetRange(modifier.m_nRangeStart, modifier.m_nRangeEnd);
        controls.pActive->setChecked(modifier.m_bActive != 0);
    }
    DeriveFramePalette();
    RefreshPreviews();
}

void CPaletteDlg::DeriveFramePalette()
{
    DerivePaletteColors(m_basePalette, m_modifiers, m_workPalette);
}

void CPaletteDlg::RefreshPreviews()
{
    for (int i = 0; i < PreviewCount(); ++i)
    {
        Frame& frame = m_frames[i];
        if (!frame.bSet)
            m_previews[i]->SetPicture(nullptr);
        else if (m_bPalettedFrames)
            m_previews[i]->SetPictureWithPalette(nullptr, &frame.indexed, &m_workPalette);
        else
            m_previews[i]->SetPictureWithPalette(&frame.vq, nullptr, &m_workPalette);
    }
}

void CPaletteDlg::RevertModifier(int i)
{
    LoadModifier(i);
    Update(true);
}

void CPaletteDlg::ResetModifier(int i)
{
    const int bActive = m_modifiers[i].m_bActive;
    m_modifiers[i] = CPaletteModifier();
    m_modifiers[i].m_bActive = bActive;
    Update(true);
}

void CPaletteDlg::OnActiveChanged(int i)
{
    m_modifiers[i].m_bActive = m_controls[i].pActive->isChecked() ? 1 : 0;
    DeriveFramePalette();
    RefreshPreviews();
}

void CPaletteDlg::OnSliderMoved(int i)
{
    for (int k = 0; k < 3; ++k)
        *OffsetOf(m_modifiers[i], k) = m_controls[i].pSliders[k]->value();
    Update(true);
}

void CPaletteDlg::OnOffsetEdited()
{
    for (int i = 0; i < kPaletteFrameCount; ++i)
        for (int k = 0; k < 3; ++k)
            *OffsetOf(m_modifiers[i], k) = m_controls[i].pEdits[k]->GetLong();
    Update(false);
}

void CPaletteDlg::OnRangeChanged()
{
    for (int i = 0; i < kPaletteFrameCount; ++i)
        m_controls[i].pBar->GetRange(m_modifiers[i].m_nRangeStart, m_modifiers[i].m_nRangeEnd);
    DeriveFramePalette();
    RefreshPreviews();
}

void CPaletteDlg::OnNameChanged()
{
    m_stId->setText(QString::fromLatin1(m_proposedId.c_str()) + m_edName->text());
}

bool CPaletteDlg::PaletteFitsWorld(const char* pId, const std::string& name)
{
    if (!m_pGame)
        return true;
    // The world's palette list names every palette: a palette of the catalogue takes the texts for the try;
    // a new one is tried as a copy there.
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    if (catalog.GetPaletteSlot(m_pPalette) == kNoPaletteSlot)
    {
        return CheckWorldFits(
            this,
            [&]
            {
                CPalette* pTried = new CPalette;
                pTried->CopyFrom(m_workPalette);
                pTried->m_pName = StrDup(name.c_str());
                catalog.AppendNamedPalette(pTried, pId);
            },
            [&] { catalog.RemovePalette(pId); });
    }
    const std::string keptId = TextOrEmpty(m_pPalette->GetName());
    char* pKeptName = m_pPalette->m_pName;
    return CheckWorldFits(
        this,
        [&]
        {
            m_pPalette->SetNameText(pId);
            m_pPalette->m_pName = StrDup(name.c_str());
        },
        [&]
        {
            m_pPalette->SetNameText(keptId.c_str());
            std::free(m_pPalette->m_pName);
            m_pPalette->m_pName = pKeptName;
        });
}

void CPaletteDlg::accept()
{
    const std::string name = m_edName->GetWindowText();
    if (name.empty())
    {
        ShowPlainMessage("You need to set the name.", m_edName);
        return;
    }
    const QByteArray id = m_stId->text().toLatin1();
    const CPalette* pOther = m_pGame ? m_pGame->m_PictureCatalog.FindPalette(id.constData()) : nullptr;
    if (pOther && pOther != m_pPalette)
    {
        ShowPlainMessage("A palette already exists in the system with the same ID.", m_edName);
        return;
    }
    if (!CheckTexts(this) || !PaletteFitsWorld(id.constData(), name))
        return;
    m_pPalette->SetNameText(id.constData());
    std::free(m_pPalette->m_pName);
    m_pPalette->m_pName = StrDup(name.c_str());
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        const CPaletteModifier& modifier = m_modifiers[i];
        m_pPalette->m_nHueFrom[i] = static_cast<uint8_t>(modifier.m_nRangeStart);
        m_pPalette->m_nHueTo[i] = static_cast<uint8_t>(modifier.m_nRangeEnd);
        m_pPalette->m_bEnabled[i] = static_cast<uint8_t>(modifier.m_bActive);
        m_pPalette->m_nHueShift[i] = static_cast<int16_t>(modifier.m_nHue);
        m_pPalette->m_nSaturationShift[i] = static_cast<int16_t>(modifier.m_nSaturation);
        m_pPalette->m_nLightnessShift[i] = static_cast<int16_t>(modifier.m_nLightness);
    }
    SetColors(*m_pPalette, std::vector<uint16_t>(m_workPalette.m_pColors,
                                                 m_workPalette.m_pColors + m_workPalette.m_nColorCount));
    // The renderer's table must not keep the colours just freed.
    if (m_pGame)
        m_pGame->m_PictureCatalog.UpdatePaletteIndex(m_pPalette);
    CEditorDlg::accept();
}
