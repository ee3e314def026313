/*
 * Keeps a field of slanted streaks moving over the view, with positions, lengths and speeds in
 * 16.16 pixels. StartParticles and SetParticleCount both pass through SetupParticles, which turns
 * the angle and ranges into the shared slope, drift and limits that placing, moving and drawing
 * read. UpdateParticles moves the first m_nParticleCount entries and, for one that leaves the
 * view, either drops it or sends it in again at an edge, depending on m_nParticleTarget.
 * DrawParticles changes none of this state.
 */
#include "engine/render/FixedPoint.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int64_t kFullCircle = int64_t{360} << 16; // 16.16 degrees
constexpr int32_t kEdgeBandDivisor = 20;            // particles enter in a band of a twentieth of the width
} // namespace

void CRenderer::SetupParticles(int32_t nAngle, int32_t nMinLength, int32_t nMaxLength, int32_t nMinSpeed,
                               int32_t nMaxSpeed, uint16_t nColor, int nMode)
{
    int64_t a = nAngle;
    // Adds a single turn, so -10 degrees becomes 350, while an angle below -360 stays negative.
    if (a < 0)
        a += kFullCircle;
    const int32_t r = DegreesToRadians(static_cast<int32_t>(a));
    m_nParticleSlope = FixedSin(r);
    m_nParticleCos = FixedCos(r);
    const int64_t w = m_pView ? m_pView->m_nViewWidth : 0;
    const int64_t h = m_pView ? m_pView->m_nViewHeight : 0;
    // Whole pixels a streak shifts sideways over the height of the view: a sine of 0.25 (16384)
    // and 480 rows give 120.
    m_nParticleDrift = static_cast<int32_t>(std::llabs(m_nParticleSlope) * h >> 16);
    const int64_t nCos = m_nParticleCos >> 8;
    // Two factors with 8 fraction bits each multiply to a 16.16 length. The cosine turns a length
    // along the slant into the number of rows covered, which is how DrawParticles reads it.
    m_nParticleLengthMin = static_cast<int32_t>(((nMinLength * w / kReferenceViewWidth) >> 8) * nCos);
    m_nParticleLengthMax = static_cast<int32_t>(((nMaxLength * w / kReferenceViewWidth) >> 8) * nCos);
    // Scaled by the view width like the lengths, but without the cosine, which SetParticleSpeed
    // applies to each particle.
    m_nParticleSpeedMin = static_cast<int32_t>(((nMinSpeed >> 8) * w / kReferenceViewWidth) << 8);
    m_nParticleSpeedMax = static_cast<int32_t>(((nMaxSpeed >> 8) * w / kReferenceViewWidth) << 8);
    m_nParticleColor = nColor;
    m_nParticleMode = nMode;
}

void CRenderer::StartParticles(int nCount, int32_t nAngle, int32_t nMinLength, int32_t nMaxLength,
                               int32_t nMinSpeed, int32_t nMaxSpeed, uint16_t nColor, int nMode)
{
    SetupParticles(nAngle, nMinLength, nMaxLength, nMinSpeed, nMaxSpeed, nColor, nMode);
    nCount = std::clamp(nCount, 0, kMaxParticles);
    m_nParticleCount = nCount;
    m_nParticleTarget = nCount;
    for (int i = 0; i < nCount; ++i)
        PlaceParticle(m_particles[i]);
}

// Changes the field without restarting it. A larger count places only the added particles; a
// smaller one just lowers the target, and UpdateParticles removes the surplus as particles leave
// the view. Particles already there keep their speed and length until they re-enter, but are drawn
// with the new slope and colour at once.
void CRenderer::SetParticleCount(int nCount, int32_t nAngle, int32_t nMinLength, int32_t nMaxLength,
                                 int32_t nMinSpeed, int32_t nMaxSpeed, uint16_t nColor, int nMode)
{
    SetupParticles(nAngle, nMinLength, nMaxLength, nMinSpeed, nMaxSpeed, nColor, nMode);
    nCount = std::clamp(nCount, 0, kMaxParticles);
    if (nCount >= m_nParticleCount)
    {
        for (int i = m_nParticleCount; i < nCount; ++i)
            PlaceParticle(m_particles[i]);
        m_nParticleCount = nCount;
    }
    m_nParticleTarget = nCount;
}

void CRenderer::SetParticleSpeed(CParticle& particle) const
{
    // Both factors keep 8 fraction bits, so the products below are 16.16 again.
    const int64_t s = RandomRange(m_nParticleSpeedMin >> 8, m_nParticleSpeedMax >> 8);
    particle.speedX = static_cast<int32_t>(s * (m_nParticleSlope >> 8));
    particle.speedY = static_cast<int32_t>(s * (m_nParticleCos >> 8));
}

void CRenderer::PlaceParticle(CParticle& particle) const
{
    const int32_t w = m_pView ? m_pView->m_nViewWidth : 0;
    const int32_t h = m_pView ? m_pView->m_nViewHeight : 0;
    particle.length = RandomRange(m_nParticleLengthMin >> 6, m_nParticleLengthMax >> 6) * 64;
    // Drawn in steps of 1/32 pixel, each worth 2048 in 16.16: a draw of 48 gives 98304, or 1.5
    // pixels.
    particle.x = RandomRange(0, (w - 1) * 32) * 2048;
    particle.y = RandomRange(0, (h - 1) * 32) * 2048;
    SetParticleSpeed(particle);
}

void CRenderer::PlaceParticleAtEdge(CParticle& particle) const
{
    const int64_t w = m_pView ? m_pView->m_nViewWidth : 0;
    const int64_t h = m_pView ? m_pView->m_nViewHeight : 0;
    const int32_t nBand = static_cast<int32_t>(w * 32 / kEdgeBandDivisor);
    particle.length = RandomRange(m_nParticleLengthMin >> 6, m_nParticleLengthMax >> 6) * 64;
    // The draw covers the top edge plus the drift, so the share of particles entering through a
    // side grows with the slant.
    const int64_t x = int64_t{RandomRange(0, static_cast<int32_t>((w + m_nParticleDrift) * 32 - 1))} * 2048;
    if (x < (w << 16) || m_nParticleDrift <= 0)
    {
        particle.x = static_cast<int32_t>(x);
        particle.y = RandomRange(0, nBand) * 2048;
    }
    else
    {
        // Past the right edge stands for entering through a side, as far down as the drift would carry it.
        particle.y = static_cast<int32_t>((((x - (w << 16)) >> 8) * h / m_nParticleDrift) << 8);
        // A leftward slant enters from the right. The half pixel (0x8000) keeps a draw of 0 in the
        // last column; at exactly w the next update would count the particle as outside.
        if (m_nParticleSlope < 0)
            particle.x = static_cast<int32_t>((w << 16) - int64_t{RandomRange(0, nBand)} * 2048 - 0x8000);
        else
            particle.x = RandomRange(0, nBand) * 2048;
    }
    SetParticleSpeed(particle);
}

void CRenderer::UpdateParticles(int32_t nElapsed)
{
    const int64_t w = m_pView ? m_pView->m_nViewWidth : 0;
    const int64_t h = m_pView ? m_pView->m_nViewHeight : 0;
    // The shifts by 6 and 10 add up to the 16 of a 16.16 product, so an elapsed value of 65536
    // moves a particle by its full speed. An elapsed value below 64 moves nothing.
    const int64_t t = nElapsed >> 6;
    for (int i = 0; i < m_nParticleCount; ++i)
    {
        CParticle& p = m_particles[i];
        p.x = static_cast<int32_t>(p.x + (p.speedX >> 10) * t);
        p.y = static_cast<int32_t>(p.y + t * (p.speedY >> 10));
        // Leaving counts at the bottom and both sides, not above the top.
        if ((p.y >> 16) <= h - 1 && p.x >= 0 && (p.x >> 16) <= w - 1)
            continue;
        if (m_nParticleTarget < m_nParticleCount)
        {
            // The particle that moves into this place waits for the next update.
            std::copy(m_particles + i + 1, m_particles + m_nParticleCount, m_particles + i);
            --m_nParticleCount;
        }
        else
        {
            PlaceParticleAtEdge(p);
        }
    }
}

void CRenderer::DrawParticles(int nPass)
{
    if (!m_pView || !m_viewTarget.start)
        return;
    const int32_t w = m_pView->m_nViewWidth;
    const int32_t h = m_pView->m_nViewHeight;
    // Pass 1 draws the first nine tenths and any other pass the rest: of 5 particles, 4 and then
    // 1.
    const int nSplit = m_nParticleCount * 9 / 10;
    const int nFirst = nPass == 1 ? 0 : nSplit;
    const int nEnd = nPass == 1 ? nSplit : m_nParticleCount;
    const int b = RandomRange(0, 2);
    for (int i = nFirst; i < nEnd; ++i)
    {
        const CParticle& p = m_particles[i];
        // Shifts each streak by -1, 0 or 1 column, differing between neighbours; with b = 1,
        // particles 0, 1 and 2 get 0, 1 and -1.
        const int nJitter = (b + i) % 3 - 1;
        int64_t c = p.x;
        const int64_t nEndRow = (int64_t{p.y} + p.length) >> 16;
        for (int64_t r = p.y >> 16; r < nEndRow; ++r, c += m_nParticleSlope)
        {
            // Skipped rows still advance c in the loop header, so a streak starting above the view
            // enters at the right column. Row 0 and column 0 are never written.
            if (r <= 0 || r >= h)
                continue;
            const int64_t k = (c >> 16) + nJitter;
            if (k > 0 && k < w)
                m_viewTarget.start[m_viewTarget.Offset(static_cast<int>(k), static_cast<int>(r))] =
                    m_nParticleColor;
        }
    }
}
