#include "platform/AffineBlit.hpp"

#include <algorithm>
#include <cmath>

namespace iq::platform {

namespace {

constexpr std::int64_t ONE = 1 << 16;

// x / 255, rounded, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }

// Two pixels mixed by f / 256 of the second, all four bytes at once.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f) &
                             0xFF00FF00u;
    return rb | ag;
}

// The columns of row py (device pixel centres px + 0.5) whose centres map inside
// [lo, hi) along one source axis, where the source coordinate is k * px + m.
void narrow(double k, double m, double lo, double hi, double& x0, double& x1) {
    if (std::abs(k) < 1e-12) {
        if (m < lo || m >= hi) x1 = x0 - 1;  // none
        return;
    }
    double a = (lo - m) / k, b = (hi - m) / k;
    if (a > b) std::swap(a, b);
    x0 = std::max(x0, a);
    x1 = std::min(x1, b);
}

}  // namespace

void affineBlit(const PixelsView& dst, const SourceView& src, const AffineBlitOptions& o) {
    if (o.srcW <= 0 || o.srcH <= 0 || o.alpha == 0) return;
    if (o.deviceFromSource.determinant() == 0) return;
    const Affine inv = o.deviceFromSource.inverse();
    const int sx0 = std::clamp(o.srcX, 0, src.width), sy0 = std::clamp(o.srcY, 0, src.height);
    const int sx1 = std::clamp(o.srcX + o.srcW, 0, src.width);
    const int sy1 = std::clamp(o.srcY + o.srcH, 0, src.height);
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const int cx0 = std::max(0, o.clipX), cy0 = std::max(0, o.clipY);
    const int cx1 = std::min(dst.width, o.clipX + o.clipW);
    const int cy1 = std::min(dst.height, o.clipY + o.clipH);
    // The device box of the source rectangle.
    const Rect box = o.deviceFromSource.mapRect(
        {static_cast<double>(sx0), static_cast<double>(sy0), static_cast<double>(sx1 - sx0),
         static_cast<double>(sy1 - sy0)});
    const int by0 = std::max(cy0, static_cast<int>(std::floor(box.y)));
    const int by1 = std::min(cy1, static_cast<int>(std::ceil(box.bottom())) + 1);
    const bool modded = o.modR != 255 || o.modG != 255 || o.modB != 255;
    // Source positions in 16.16 fixed point; a filtered sample is centred half a pixel back.
    const std::int64_t half = o.bilinear ? ONE / 2 : 0;
    const std::int64_t du = std::llround(inv.a * ONE), dv = std::llround(inv.b * ONE);
    const std::int64_t lx = static_cast<std::int64_t>(sx0) * ONE, hx = sx1 * ONE;
    const std::int64_t ly = static_cast<std::int64_t>(sy0) * ONE, hy = sy1 * ONE;
    for (int y = by0; y < by1; ++y) {
        const double py = y + 0.5;
        const double mu = inv.c * py + inv.tx, mv = inv.d * py + inv.ty;
        double x0 = cx0, x1 = cx1;
        narrow(inv.a, mu, sx0, sx1, x0, x1);
        narrow(inv.b, mv, sy0, sy1, x0, x1);
        if (x1 < x0) continue;
        // A pixel to spare on each side; each pixel is still checked below.
        const int ix0 = std::max(cx0, static_cast<int>(std::floor(x0 - 0.5)) - 1);
        const int ix1 = std::min(cx1, static_cast<int>(std::ceil(x1 - 0.5)) + 1);
        std::int64_t u = std::llround((inv.a * (ix0 + 0.5) + mu) * ONE);
        std::int64_t v = std::llround((inv.b * (ix0 + 0.5) + mv) * ONE);
        std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        for (int x = ix0; x < ix1; ++x, u += du, v += dv) {
            if (u < lx || u >= hx || v < ly || v >= hy) continue;
            std::uint32_t p;
            if (o.bilinear) {
                const std::int64_t fu = u - half, fv = v - half;
                int x_0 = static_cast<int>(fu >> 16), y_0 = static_cast<int>(fv >> 16);
                const auto fx = static_cast<std::uint32_t>((fu >> 8) & 0xFF);
                const auto fy = static_cast<std::uint32_t>((fv >> 8) & 0xFF);
                int x_1 = x_0 + 1, y_1 = y_0 + 1;
                x_0 = std::clamp(x_0, sx0, sx1 - 1);
                x_1 = std::clamp(x_1, sx0, sx1 - 1);
                y_0 = std::clamp(y_0, sy0, sy1 - 1);
                y_1 = std::clamp(y_1, sy0, sy1 - 1);
                const std::uint32_t* r0 = src.pixels + static_cast<std::ptrdiff_t>(y_0) * src.pitch;
                const std::uint32_t* r1 = src.pixels + static_cast<std::ptrdiff_t>(y_1) * src.pitch;
                const std::uint32_t p00 = r0[x_0], p01 = r0[x_1], p10 = r1[x_0], p11 = r1[x_1];
                // Four clear pixels mix to clear; four alike to themselves.
                if (((p00 | p01 | p10 | p11) >> 24) == 0 && !o.replace) continue;
                if (p00 == p01 && p00 == p10 && p00 == p11)
                    p = p00;
                else
                    p = mix(mix(p00, p01, fx), mix(p10, p11, fx), fy);
            } else {
                p = src.pixels[static_cast<std::ptrdiff_t>(v >> 16) * src.pitch + (u >> 16)];
            }
            if (o.replace) {
                row[x] = p;
                continue;
            }
            std::uint32_t sa = p >> 24;
            if (o.alpha != 255) sa = div255(sa * o.alpha);
            if (sa == 0) continue;
            std::uint32_t sr = (p >> 16) & 0xFF, sg = (p >> 8) & 0xFF, sb = p & 0xFF;
            if (modded) {
                sr = div255(sr * o.modR);
                sg = div255(sg * o.modG);
                sb = div255(sb * o.modB);
            }
            const std::uint32_t d = row[x];
            const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            std::uint32_t da = d >> 24, r, g, b;
            if (o.add) {
                r = std::min(255u, dr + div255(sr * sa));
                g = std::min(255u, dg + div255(sg * sa));
                b = std::min(255u, db + div255(sb * sa));
            } else if (sa == 255) {
                r = sr;
                g = sg;
                b = sb;
                da = 255;
            } else {
                const std::uint32_t k = 255 - sa;
                r = div255(sr * sa + dr * k);
                g = div255(sg * sa + dg * k);
                b = div255(sb * sa + db * k);
                da = sa + div255(da * k);
            }
            if (!dst.hasAlpha) da = d >> 24;
            row[x] = (da << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

}  // namespace iq::platform
