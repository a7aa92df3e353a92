#include "platform/AffineBlit.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The four pixels p00 p01 (upper row) and p10 p11 (lower row) mixed by fx / 256 across and
// fy / 256 down: mix(mix(p00, p01, fx), mix(p10, p11, fx), fy), exactly.
inline std::uint32_t mix4(std::uint32_t p00, std::uint32_t p01, std::uint32_t p10,
                          std::uint32_t p11, std::uint32_t fx, std::uint32_t fy) {
#if defined(__SSE2__)
    // Each channel in a 16-bit lane; the upper row in lanes 0-3, the lower one in 4-7. A
    // product of a channel and a weight is at most 255 * 256, so the sums of two fit.
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)),
                           _mm_cvtsi32_si128(static_cast<int>(p10))), zero);
    const __m128i right = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p01)),
                           _mm_cvtsi32_si128(static_cast<int>(p11))), zero);
    const __m128i across = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(static_cast<short>(256 - fx))),
                      _mm_mullo_epi16(right, _mm_set1_epi16(static_cast<short>(fx)))), 8);
    const short gy = static_cast<short>(256 - fy), fy16 = static_cast<short>(fy);
    const __m128i w = _mm_mullo_epi16(across, _mm_set_epi16(fy16, fy16, fy16, fy16, gy, gy, gy, gy));
    const __m128i down = _mm_srli_epi16(_mm_add_epi16(w, _mm_srli_si128(w, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
    return mix(mix(p00, p01, fx), mix(p10, p11, fx), fy);
#endif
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

// One row's pixels [ix0, ix1) of the blit, with the options that shape the inner loop fixed
// at compile time so each combination gets a loop of its own without tests it never needs.
struct RowParams {
    const std::uint32_t* src;
    int pitch;
    int sx0, sy0, sx1, sy1;
    std::int64_t lx, hx, ly, hy, du, dv;
    std::uint32_t alpha, modR, modG, modB;
    bool hasAlpha;
};

// Every pixel checked against the source's edges, and its filter's neighbours clamped to them.
template <bool Bilinear, bool Replace, bool Add, bool Modded, bool Faded>
void checkedRow(std::uint32_t* row, int ix0, int ix1, std::int64_t u, std::int64_t v,
                const RowParams& q) {
    constexpr std::int64_t half = Bilinear ? ONE / 2 : 0;
    const int sx0 = q.sx0, sy0 = q.sy0, sxl = q.sx1 - 1, syl = q.sy1 - 1;
    for (int x = ix0; x < ix1; ++x, u += q.du, v += q.dv) {
        if (u < q.lx || u >= q.hx || v < q.ly || v >= q.hy) continue;
        std::uint32_t p;
        if constexpr (Bilinear) {
            const std::int64_t fu = u - half, fv = v - half;
            int x_0 = static_cast<int>(fu >> 16), y_0 = static_cast<int>(fv >> 16);
            const auto fx = static_cast<std::uint32_t>((fu >> 8) & 0xFF);
            const auto fy = static_cast<std::uint32_t>((fv >> 8) & 0xFF);
            int x_1 = x_0 + 1, y_1 = y_0 + 1;
            x_0 = std::clamp(x_0, sx0, sxl);
            x_1 = std::clamp(x_1, sx0, sxl);
            y_0 = std::clamp(y_0, sy0, syl);
            y_1 = std::clamp(y_1, sy0, syl);
            const std::uint32_t* r0 = q.src + static_cast<std::ptrdiff_t>(y_0) * q.pitch;
            const std::uint32_t* r1 = q.src + static_cast<std::ptrdiff_t>(y_1) * q.pitch;
            const std::uint32_t p00 = r0[x_0], p01 = r0[x_1], p10 = r1[x_0], p11 = r1[x_1];
            // Four clear pixels mix to clear; four alike to themselves.
            if constexpr (!Replace) {
                if (((p00 | p01 | p10 | p11) >> 24) == 0) continue;
            }
            if (p00 == p01 && p00 == p10 && p00 == p11)
                p = p00;
            else
                p = mix4(p00, p01, p10, p11, fx, fy);
        } else {
            p = q.src[static_cast<std::ptrdiff_t>(v >> 16) * q.pitch + (u >> 16)];
        }
        if constexpr (Replace) {
            row[x] = p;
            continue;
        } else {
            std::uint32_t sa = p >> 24;
            if constexpr (Faded) sa = div255(sa * q.alpha);
            if (sa == 0) continue;
            if constexpr (!Add && !Modded) {
                // Opaque pixels over an opaque or untouched alpha go as they are.
                if (sa == 255 && (q.hasAlpha || (row[x] >> 24) == 0xFF)) {
                    row[x] = p;
                    continue;
                }
            }
            std::uint32_t sr = (p >> 16) & 0xFF, sg = (p >> 8) & 0xFF, sb = p & 0xFF;
            if constexpr (Modded) {
                sr = div255(sr * q.modR);
                sg = div255(sg * q.modG);
                sb = div255(sb * q.modB);
            }
            const std::uint32_t d = row[x];
            const std::uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
            std::uint32_t da = d >> 24, r, g, b;
            if constexpr (Add) {
                r = std::min(255u, dr + div255(sr * sa));
                g = std::min(255u, dg + div255(sg * sa));
                b = std::min(255u, db + div255(sb * sa));
            } else {
                if (sa == 255) {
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
            }
            if (!q.hasAlpha) da = d >> 24;
            row[x] = (da << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

#if defined(__SSE2__)
// x / 255, rounded, in each 16-bit lane, for x up to 255 * 255.
inline __m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Two 16-bit values, each in four lanes: a in lanes 0-3, b in 4-7.
inline __m128i twoFours(int a, int b) {
    const __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
    const __m128i pairs = _mm_unpacklo_epi32(v, v);  // a a b b in 32-bit lanes
    return _mm_or_si128(pairs, _mm_slli_epi32(pairs, 16));
}

// Two neighbouring device pixels of a stretch: where their source positions lie and how they
// mix with what is there.
struct PairParams {
    __m128i mod, alpha, rgbMask, alphaMask;
};

// The source pixels a filtered pair reads: the upper rows as a00 a01 b00 b01, the lower
// rows alike.
struct PairPixels {
    __m128i top, bottom;
};

inline PairPixels loadPair(const std::uint32_t* a0, const std::uint32_t* b0, std::ptrdiff_t pitch) {
    return {_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a0)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b0))),
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a0 + pitch)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b0 + pitch)))};
}

// Whether all eight are clear.
inline bool clearPair(const PairPixels& p, const __m128i alphaBytes, const __m128i zero) {
    const __m128i a = _mm_and_si128(_mm_or_si128(p.top, p.bottom), alphaBytes);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF;
}

// The filtered pair, a in lanes 0-3 and b in 4-7, from its weights fxa fxb fya fyb (32-bit
// lanes): the same sums, in the same order, as mix4, so both give the same pixels.
inline __m128i samplePair(const PairPixels& p, const __m128i weights, const __m128i zero) {
    const __m128i t = _mm_shuffle_epi32(p.top, _MM_SHUFFLE(3, 1, 2, 0));     // a00 b00 a01 b01
    const __m128i b = _mm_shuffle_epi32(p.bottom, _MM_SHUFFLE(3, 1, 2, 0));  // a10 b10 a11 b11
    const __m128i xs = _mm_unpacklo_epi32(weights, weights);  // fxa fxa fxb fxb
    const __m128i ys = _mm_unpackhi_epi32(weights, weights);
    const __m128i fx = _mm_or_si128(xs, _mm_slli_epi32(xs, 16));
    const __m128i fy = _mm_or_si128(ys, _mm_slli_epi32(ys, 16));
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i gx = _mm_sub_epi16(k256, fx), gy = _mm_sub_epi16(k256, fy);
    const __m128i across0 = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), gx),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), fx)), 8);
    const __m128i across1 = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), gx),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), fx)), 8);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(across0, gy), _mm_mullo_epi16(across1, fy)), 8);
}

// Two source pixels s (16-bit lanes, a then b) onto the two device pixels at row.
template <bool Replace, bool Add, bool Modded, bool Faded>
inline void putPair(std::uint32_t* row, __m128i s, bool both, bool hasAlpha,
                    const PairParams& k, const __m128i zero) {
    __m128i out;
    if constexpr (Replace) {
        out = _mm_packus_epi16(s, s);
    } else {
        const __m128i d8 = both ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row))
                                : _mm_cvtsi32_si128(static_cast<int>(row[0]));
        const __m128i d = _mm_unpacklo_epi8(d8, zero);
        // Each pixel's alpha in its four lanes.
        __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        if constexpr (Faded) sa = div255x8(_mm_mullo_epi16(sa, k.alpha));
        if constexpr (Modded) s = div255x8(_mm_mullo_epi16(s, k.mod));
        __m128i mixed;
        if constexpr (Add) {
            // Saturates at 255 as it packs; the alpha there stays.
            mixed = _mm_add_epi16(d, div255x8(_mm_mullo_epi16(s, sa)));
            hasAlpha = false;
        } else {
            const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), sa);
            mixed = div255x8(_mm_add_epi16(_mm_mullo_epi16(s, sa), _mm_mullo_epi16(d, rest)));
            if (hasAlpha) {
                // The alpha mixes as sa + (1 - sa) * da.
                const __m128i a = _mm_add_epi16(sa, div255x8(_mm_mullo_epi16(d, rest)));
                mixed = _mm_or_si128(_mm_and_si128(mixed, k.rgbMask),
                                     _mm_and_si128(a, k.alphaMask));
            }
        }
        if (!hasAlpha)
            mixed = _mm_or_si128(_mm_and_si128(mixed, k.rgbMask), _mm_and_si128(d, k.alphaMask));
        out = _mm_packus_epi16(mixed, mixed);
    }
    if (both)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row), out);
    else
        row[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
}

// The pixels of a stretch of the row whose every source position, and for the filter its
// right and lower neighbours too, lie inside the source part: no edge to test or clamp, two
// pixels at a time. The same arithmetic as the checked row, so both give the same pixels: a
// clear or opaque pixel mixes to what the checked row's shortcuts leave.
template <bool Bilinear, bool Replace, bool Add, bool Modded, bool Faded>
void spanRow(std::uint32_t* row, int ix0, int ix1, std::int64_t u, std::int64_t v,
             const RowParams& q) {
    constexpr std::int64_t half = Bilinear ? ONE / 2 : 0;
    const __m128i zero = _mm_setzero_si128();
    PairParams k;
    k.mod = _mm_set_epi16(255, static_cast<short>(q.modR), static_cast<short>(q.modG),
                          static_cast<short>(q.modB), 255, static_cast<short>(q.modR),
                          static_cast<short>(q.modG), static_cast<short>(q.modB));
    k.alpha = _mm_set1_epi16(static_cast<short>(q.alpha));
    k.alphaMask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    k.rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const std::ptrdiff_t pitch = q.pitch;
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    // The low words of the pair's filter positions, fua fub fva fvb, and their step: only
    // their bits 8 to 15, the weights, are read.
    auto low = [](std::int64_t w) { return static_cast<int>(static_cast<std::uint32_t>(w)); };
    __m128i positions = _mm_set_epi32(low(v + q.dv - half), low(v - half), low(u + q.du - half),
                                      low(u - half));
    const __m128i step = _mm_set_epi32(low(2 * q.dv), low(2 * q.dv), low(2 * q.du),
                                       low(2 * q.du));
    for (int x = ix0; x < ix1;
         x += 2, u += 2 * q.du, v += 2 * q.dv, positions = _mm_add_epi32(positions, step)) {
        const bool both = x + 1 < ix1;
        // The second pixel of an odd end is the first again, and not put.
        const std::int64_t u1 = both ? u + q.du : u, v1 = both ? v + q.dv : v;
        const std::int64_t fua = u - half, fva = v - half, fub = u1 - half, fvb = v1 - half;
        const std::uint32_t* a0 = q.src + (fva >> 16) * pitch + (fua >> 16);
        const std::uint32_t* b0 = q.src + (fvb >> 16) * pitch + (fub >> 16);
        __m128i s;
        if constexpr (Bilinear) {
            const PairPixels px = loadPair(a0, b0, pitch);
            if constexpr (!Replace) {
                if (clearPair(px, alphaBytes, zero)) continue;
            }
            __m128i weights = _mm_and_si128(_mm_srli_epi32(positions, 8), byteMask);
            if (!both) weights = _mm_shuffle_epi32(weights, _MM_SHUFFLE(2, 2, 0, 0));
            s = samplePair(px, weights, zero);
            if constexpr (!Replace && !Add && !Modded && !Faded) {
                // Eight opaque source pixels filter to an opaque pair, which goes as it is
                // (over a target without alpha, with the alpha there).
                const __m128i both8 = _mm_and_si128(_mm_and_si128(px.top, px.bottom), alphaBytes);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(both8, alphaBytes)) == 0xFFFF) {
                    __m128i out = _mm_packus_epi16(s, s);
                    if (both) {
                        if (!q.hasAlpha)
                            out = _mm_or_si128(
                                _mm_andnot_si128(alphaBytes, out),
                                _mm_and_si128(alphaBytes, _mm_loadl_epi64(
                                                              reinterpret_cast<const __m128i*>(row + x))));
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), out);
                    } else {
                        const auto p = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
                        row[x] = q.hasAlpha ? p : (row[x] & 0xFF000000u) | (p & 0x00FFFFFFu);
                    }
                    continue;
                }
            }
        } else {
            if constexpr (!Replace) {
                if (((*a0 | *b0) >> 24) == 0) continue;
            }
            s = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*a0)),
                                                     _mm_cvtsi32_si128(static_cast<int>(*b0))),
                                  zero);
        }
        putPair<Replace, Add, Modded, Faded>(row + x, s, both, q.hasAlpha, k, zero);
    }
}
#else
template <bool Bilinear, bool Replace, bool Add, bool Modded, bool Faded>
void spanRow(std::uint32_t* row, int ix0, int ix1, std::int64_t u, std::int64_t v,
             const RowParams& q) {
    checkedRow<Bilinear, Replace, Add, Modded, Faded>(row, ix0, ix1, u, v, q);
}
#endif

template <bool Checked, bool Bilinear, bool Replace, bool Add, bool Modded, bool Faded>
void blitRow(std::uint32_t* row, int ix0, int ix1, std::int64_t u, std::int64_t v,
             const RowParams& q) {
    if constexpr (Checked)
        checkedRow<Bilinear, Replace, Add, Modded, Faded>(row, ix0, ix1, u, v, q);
    else
        spanRow<Bilinear, Replace, Add, Modded, Faded>(row, ix0, ix1, u, v, q);
}

using RowFn = void (*)(std::uint32_t*, int, int, std::int64_t, std::int64_t, const RowParams&);

template <bool Checked, bool Bilinear, bool Replace, bool Add, bool Modded>
RowFn pickFaded(bool faded) {
    return faded ? &blitRow<Checked, Bilinear, Replace, Add, Modded, true>
                 : &blitRow<Checked, Bilinear, Replace, Add, Modded, false>;
}

template <bool Checked, bool Bilinear, bool Replace, bool Add>
RowFn pickModded(bool modded, bool faded) {
    return modded ? pickFaded<Checked, Bilinear, Replace, Add, true>(faded)
                  : pickFaded<Checked, Bilinear, Replace, Add, false>(faded);
}

template <bool Checked, bool Bilinear>
RowFn pickRow(const AffineBlitOptions& o, bool modded) {
    // Replacing ignores alpha, tint and adding alike.
    if (o.replace) return &blitRow<Checked, Bilinear, true, false, false, false>;
    const bool faded = o.alpha != 255;
    return o.add ? pickModded<Checked, Bilinear, false, true>(modded, faded)
                 : pickModded<Checked, Bilinear, false, false>(modded, faded);
}

template <bool Checked>
RowFn pick(const AffineBlitOptions& o, bool modded) {
    return o.bilinear ? pickRow<Checked, true>(o, modded) : pickRow<Checked, false>(o, modded);
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return a % b != 0 && a < 0 ? q - 1 : q;
}

// Narrows the steps [i0, i1) to those i at which u + i * du lies in [lo, hi).
void keepWithin(std::int64_t u, std::int64_t du, std::int64_t lo, std::int64_t hi,
                std::int64_t& i0, std::int64_t& i1) {
    if (du == 0) {
        if (u < lo || u >= hi) i1 = i0;
        return;
    }
    if (du > 0) {
        i0 = std::max(i0, -floorDiv(u - lo, du));
        i1 = std::min(i1, -floorDiv(u - hi, du));
    } else {
        i0 = std::max(i0, floorDiv(u - hi, -du) + 1);
        i1 = std::min(i1, floorDiv(u - lo, -du) + 1);
    }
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
    // Source positions in 16.16 fixed point.
    RowParams q;
    q.src = src.pixels;
    q.pitch = src.pitch;
    q.sx0 = sx0;
    q.sy0 = sy0;
    q.sx1 = sx1;
    q.sy1 = sy1;
    q.du = std::llround(inv.a * ONE);
    q.dv = std::llround(inv.b * ONE);
    q.lx = static_cast<std::int64_t>(sx0) * ONE;
    q.hx = sx1 * ONE;
    q.ly = static_cast<std::int64_t>(sy0) * ONE;
    q.hy = sy1 * ONE;
    q.alpha = o.alpha;
    q.modR = o.modR;
    q.modG = o.modG;
    q.modB = o.modB;
    q.hasAlpha = dst.hasAlpha;
    const RowFn checked = pick<true>(o, modded);
    const RowFn fast = o.checkEveryPixel ? checked : pick<false>(o, modded);
    // Where the filter's right and lower neighbours stay inside the source part too.
    const std::int64_t half = o.bilinear ? ONE / 2 : 0;
    const std::int64_t clx = o.bilinear ? (sx0 * ONE + half) : q.lx;
    const std::int64_t chx = o.bilinear ? ((sx1 - 1) * ONE + half) : q.hx;
    const std::int64_t cly = o.bilinear ? (sy0 * ONE + half) : q.ly;
    const std::int64_t chy = o.bilinear ? ((sy1 - 1) * ONE + half) : q.hy;
    for (int y = by0; y < by1; ++y) {
        const double py = y + 0.5;
        const double mu = inv.c * py + inv.tx, mv = inv.d * py + inv.ty;
        double x0 = cx0, x1 = cx1;
        narrow(inv.a, mu, sx0, sx1, x0, x1);
        narrow(inv.b, mv, sy0, sy1, x0, x1);
        if (x1 < x0) continue;
        // A pixel to spare on each side; each pixel is still checked in the row.
        const int ix0 = std::max(cx0, static_cast<int>(std::floor(x0 - 0.5)) - 1);
        const int ix1 = std::min(cx1, static_cast<int>(std::ceil(x1 - 0.5)) + 1);
        const std::int64_t u = std::llround((inv.a * (ix0 + 0.5) + mu) * ONE);
        const std::int64_t v = std::llround((inv.b * (ix0 + 0.5) + mv) * ONE);
        std::uint32_t* row = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        if (o.checkEveryPixel) {
            checked(row, ix0, ix1, u, v, q);
            continue;
        }
        // The steps whose source position lies inside the part, then those among them clear
        // of its edges: the inner loop tests nothing; the few steps at the edges are checked.
        std::int64_t a = 0, b = ix1 - ix0;
        keepWithin(u, q.du, q.lx, q.hx, a, b);
        keepWithin(v, q.dv, q.ly, q.hy, a, b);
        if (a >= b) continue;
        if (src.extents && !o.replace) {
            // Only the columns of the rows this row's steps and their filter reach that are
            // not clear: a step whose every neighbour is clear leaves its pixel as it is.
            const std::int64_t va = v + a * q.dv, vb = v + (b - 1) * q.dv;
            const int r0 = std::max(sy0, static_cast<int>((std::min(va, vb) - half) >> 16));
            const int r1 = std::min(sy1 - 1, static_cast<int>((std::max(va, vb) - half) >> 16) + 1);
            std::int32_t first = src.width, last = 0;
            for (int r = r0; r <= r1; ++r) {
                first = std::min(first, src.extents[2 * r]);
                last = std::max(last, src.extents[2 * r + 1]);
            }
            if (first >= last) continue;
            const std::int64_t reach = o.bilinear ? ONE : 0;
            keepWithin(u, q.du, first * ONE - reach + half, last * ONE + half, a, b);
            if (a >= b) continue;
        }
        std::int64_t c0 = a, c1 = b;
        keepWithin(u, q.du, clx, chx, c0, c1);
        keepWithin(v, q.dv, cly, chy, c0, c1);
        if (c0 >= c1) c0 = c1 = b;
        auto at = [&](RowFn fn, std::int64_t i0, std::int64_t i1) {
            if (i0 < i1)
                fn(row, ix0 + static_cast<int>(i0), ix0 + static_cast<int>(i1), u + i0 * q.du,
                   v + i0 * q.dv, q);
        };
        at(checked, a, c0);
        at(fast, c0, c1);
        at(checked, c1, b);
    }
}

std::vector<std::int32_t> rowExtents(const std::uint32_t* pixels, int width, int height,
                                     int pitch) {
    std::vector<std::int32_t> out(2 * static_cast<std::size_t>(std::max(0, height)), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        int first = 0, last = width;
        while (first < width && (row[first] >> 24) == 0) ++first;
        while (last > first && (row[last - 1] >> 24) == 0) --last;
        if (first < last) {
            out[2 * static_cast<std::size_t>(y)] = first;
            out[2 * static_cast<std::size_t>(y) + 1] = last;
        }
    }
    return out;
}

}  // namespace iq::platform
