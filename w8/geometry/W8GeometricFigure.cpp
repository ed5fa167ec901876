/*
 * Builds the point, texture-coordinate (TC) and triangle arrays of a parametric figure. Generate
 * checks the parameters, sizes the arrays by GetCounts and passes them to the builder for the
 * figure type. The builders write points and TCs by index through a FigureWriter but append faces,
 * so their index layouts must match the formulas in GetCounts. Points are shared between
 * neighbouring faces, while TCs are indexed separately so that a texture can run up to a seam.
 */
#include "w8/geometry/W8GeometricFigure.h"

#include "w8/geometry/FreeImageBitmap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

// A division by a tiling of exactly 1 is skipped, so such figures keep the exact lengths.
float Tile(float value, float tiling) {
    return tiling == 1.0f ? value : value / tiling;
}

// Side length of a regular n-gon with corner radius r, by the law of cosines: for r = 1 and n = 6
// the cosine is 0.5 and the result 1.
float Chord(float r, std::int32_t n) {
    return std::sqrt(2.0f * r * r * (1.0f - std::cos(kTwoPi / float(n))));
}

// Borrows the arrays and the figure, so both must outlive it. Face grows its two arrays in step:
// entry f of one belongs to entry f of the other.
class FigureWriter {
public:
    FigureWriter(W8FigureArrays& a, const W8GeometricFigure& fig) : a(a), n(fig.nSides), fig(fig) {}

    // Ring points k = 0..n-1 at (r cos a_k, y, r sin a_k), the angle reached by repeated steps.
    void Ring(std::int32_t first, float radius, float y) {
        const float step = kTwoPi / float(n);
        float angle = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            a.positions[std::size_t(first + k)] = {radius * std::cos(angle), y, radius * std::sin(angle)};
            angle += step;
        }
    }
    void CapTexCoords(std::int32_t firstPoint, std::int32_t firstTc) {
        for (std::int32_t k = 0; k < n; ++k) {
            // The cap texture is a flat projection of x and z, so Ring must have filled these
            // points first. With x = 1 and a U tiling of 2, u is 0.25.
            const vl::Vec3 p = a.positions[std::size_t(firstPoint + k)];
            a.texCoords[std::size_t(firstTc + k)] = {Tile(p.x - 0.5f, fig.fUTiling),
                                                     Tile(p.z - 0.5f, fig.fVTiling)};
        }
    }
    void Tc(std::int32_t i, float u, float v) { a.texCoords[std::size_t(i)] = {u, v}; }
    void Face(std::int32_t v0, std::int32_t v1, std::int32_t v2, std::int32_t t0, std::int32_t t1,
              std::int32_t t2) {
        a.faceVertices.push_back({v0, v1, v2});
        a.faceTexCoords.push_back({t0, t1, t2});
    }
    void BaseCap(std::int32_t b, std::int32_t c) {
        // A fan from corner b: n = 5 gives (0,1,2), (0,2,3) and (0,3,4). By the right-hand rule it
        // faces down; TopCap swaps two corners to face up.
        for (std::int32_t i = 1; i <= n - 2; ++i)
            Face(b, b + i, b + i + 1, c, c + i, c + i + 1);
    }
    void TopCap(std::int32_t t, std::int32_t c) {
        for (std::int32_t i = 1; i <= n - 2; ++i)
            Face(t, t + i + 1, t + i, c, c + i + 1, c + i);
    }
    // The wall between the base ring (0..n-1) and the upper ring (n..2n-1); side k's TC triples given by
    // tcA(k) and tcB(k).
    template <class TcA, class TcB> void Wall(TcA tcA, TcB tcB) {
        for (std::int32_t k = 0; k < n; ++k) {
            // The last side wraps to point 0, but the TC callbacks get the unwrapped k, because
            // that side ends at base TC n.
            const std::int32_t k1 = (k + 1) % n;
            const auto ta = tcA(k), tb = tcB(k);
            Face(k, k + n, n + k1, ta[0], ta[1], ta[2]);
            Face(k, n + k1, k1, tb[0], tb[1], tb[2]);
        }
    }

    W8FigureArrays& a;
    const std::int32_t n;
    const W8GeometricFigure& fig;
};

using Tri = std::array<std::int32_t, 3>;

// TC layout: n + 1 for the base edge, n + 1 for the top edge, then n per cap from c. For n = 10
// that makes 42.
void Prism(FigureWriter& w, std::int32_t c) {
    const auto& fig = w.fig;
    const std::int32_t n = w.n;
    w.Ring(0, fig.fBaseRadius, 0);
    w.Ring(n, fig.fBaseRadius, fig.fHeight);
    const float s = Tile(Chord(fig.fBaseRadius, n), fig.fUTiling);
    const float wv = Tile(fig.fHeight, fig.fVTiling);
    float u = 0;
    // Inclusive of n: the seam corner needs u = 0 for side 0 and u = n * s for the last side.
    for (std::int32_t k = 0; k <= n; ++k) {
        w.Tc(k, u, wv);
        w.Tc(n + 1 + k, u, 0);
        u += s;
    }
    w.Wall(
        [n](std::int32_t k) {
            return Tri{k, n + k + 1, n + k + 2};
        },
        [n](std::int32_t k) {
            return Tri{k, n + k + 2, k + 1};
        });
    w.CapTexCoords(0, c);
    w.CapTexCoords(n, c + n);
    w.BaseCap(0, c);
    w.TopCap(n, c + n);
}

void Pyramid(FigureWriter& w, std::int32_t c) {
    const auto& fig = w.fig;
    const std::int32_t n = w.n;
    w.Ring(0, fig.fBaseRadius, 0);
    w.a.positions[std::size_t(n)] = {0, fig.fHeight, 0};
    const float s = Chord(fig.fBaseRadius, n);
    const float e = std::sqrt(fig.fHeight * fig.fHeight + fig.fBaseRadius * fig.fBaseRadius);
    if (fig.nTexturingMethod == W8GeometricFigure::kCircle) {
        const float e1 = Tile(e, fig.fVTiling);
        // The sides unroll as a fan around one apex TC, and the law of cosines gives the angle of
        // a piece. The clamp matters when tiling makes e1 shorter than s / 2: s = 1 and e1 = 0.25
        // give 1 - 8 = -7, where acos returns NaN; clamped to -1 it gives pi.
        const float alpha =
            Tile(std::acos(std::clamp(1.0f - s * s / (2.0f * e1 * e1), -1.0f, 1.0f)), fig.fUTiling);
        float angle = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            w.Tc(k, e1 * std::cos(angle), e1 * std::sin(angle));
            angle += alpha;
        }
        w.Tc(n + 1, 0, 0);
        for (std::int32_t k = 0; k < n; ++k)
            w.Face(k, n, (k + 1) % n, k, n + 1, k + 1);
    } else {
        const float s1 = Tile(s, fig.fUTiling), e1 = Tile(e, fig.fVTiling);
        float u = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            w.Tc(k, u, e1);
            // Here each side has its own apex TC, centred over its base edge, so there are n of
            // them against n + 1 base entries.
            if (k < n)
                w.Tc(n + 1 + k, u + s1 / 2, 0);
            u += s1;
        }
        for (std::int32_t k = 0; k < n; ++k)
            w.Face(k, n, (k + 1) % n, k, n + k + 1, k + 1);
    }
    w.CapTexCoords(0, c);
    w.BaseCap(0, c);
}

void TruncatedPyramid(FigureWriter& w, std::int32_t c) {
    const auto& fig = w.fig;
    const std::int32_t n = w.n;
    const float rb = fig.fBaseRadius, rt = fig.fTopRadius, h = fig.fHeight;
    w.Ring(0, rb, 0);
    w.Ring(n, rt, h);
    const float f = Chord(rb, n), g = Chord(rt, n);
    const float d = std::sqrt(h * h + (rb - rt) * (rb - rt));
    if (fig.nTexturingMethod == W8GeometricFigure::kCircle) {
        // The rings unroll to concentric arcs, the top one at radius l and the base one at r = d +
        // l, which keeps the wall's slant d between them.
        float l = std::sqrt(h * h + rt * rt);
        float r = d + l;
        if (fig.fVTiling != 1.0f) {
            l /= fig.fVTiling;
            r /= fig.fVTiling;
        }
        const float beta =
            Tile(std::acos(std::clamp(1.0f - f * f / (2.0f * r * r), -1.0f, 1.0f)), fig.fUTiling);
        float angle = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            w.Tc(k, r * std::cos(angle), r * std::sin(angle));
            w.Tc(n + 1 + k, l * std::cos(angle), l * std::sin(angle));
            angle += beta;
        }
        w.Wall(
            [n](std::int32_t k) {
                return Tri{k, n + 1 + k, n + 2 + k};
            },
            [n](std::int32_t k) {
                return Tri{k, n + 2 + k, k + 1};
            });
    } else {
        const float f1 = Tile(f, fig.fUTiling), g1 = Tile(g, fig.fUTiling), d1 = Tile(d, fig.fVTiling);
        // Centres the top edge over the base edge: f1 = 1 and g1 = 0.5 give o = 0.25, so the top
        // runs from u + 0.25 to u + 0.75. A wider top makes o negative.
        const float o = (f1 - g1) / 2;
        float u = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            w.Tc(k, u, d1);
            // Two top TCs per side, since neighbouring top edges need not meet here; the last pair
            // ends at index 3n, just before c.
            if (k < n) {
                w.Tc(n + 1 + 2 * k, u + o, 0);
                w.Tc(n + 2 + 2 * k, u + f1 - o, 0);
            }
            u += f1;
        }
        w.Wall(
            [n](std::int32_t k) {
                return Tri{k, n + 2 * k + 1, n + 2 * k + 2};
            },
            [n](std::int32_t k) {
                return Tri{k, n + 2 * k + 2, k + 1};
            });
    }
    w.CapTexCoords(0, c);
    w.CapTexCoords(n, c + n);
    w.BaseCap(0, c);
    w.TopCap(n, c + n);
}

// m stacks make m - 1 rings of n points, numbered from the bottom up, then the top and bottom
// poles. With n = 10 and m = 10 this gives 92 points, 99 + 20 TCs and 180 faces.
void Sphere(FigureWriter& w, std::int32_t m) {
    const auto& fig = w.fig;
    const std::int32_t n = w.n;
    const float radius = fig.fSphereRadius;
    const float step = kTwoPi / float(n);
    for (std::int32_t i = 1; i <= m - 1; ++i) {
        const float c = kPi - float(i) * kPi / float(m);
        float angle = 0;
        for (std::int32_t k = 0; k <= n; ++k) {
            if (k < n)
                w.a.positions[std::size_t((i - 1) * n + k)] = {radius * std::sin(c) * std::cos(angle),
                                                               radius * std::cos(c),
                                                               radius * std::sin(c) * std::sin(angle)};
            w.Tc((i - 1) * (n + 1) + k, Tile(angle * radius, fig.fUTiling), Tile(c * radius, fig.fVTiling));
            angle += step;
        }
    }
    const std::int32_t top = (m - 1) * n, bottom = top + 1;
    w.a.positions[std::size_t(top)] = {0, radius, 0};
    w.a.positions[std::size_t(bottom)] = {0, -radius, 0};
    // The pole TCs continue the rings' v = polar angle x R / V: the bottom pole sits at angle pi, the top
    // one at 0, so neither cap stretches its texture back across the sphere.
    const std::int32_t poles = (n + 1) * (m - 1);
    const std::int32_t lastRing = (m - 2) * (n + 1);
    const auto& tc = w.a.texCoords;
    for (std::int32_t k = 0; k < n; ++k) {
        // A pole has one TC per cap triangle, with u halfway along that triangle's ring edge, so
        // the ring TCs must already be written.
        const float bottomU = (tc[std::size_t(k)].x + tc[std::size_t(k + 1)].x) / 2;
        const float topU = (tc[std::size_t(lastRing + k)].x + tc[std::size_t(lastRing + k + 1)].x) / 2;
        w.Tc(poles + k, bottomU, Tile(kPi * radius, fig.fVTiling));
        w.Tc(poles + n + k, topU, 0);
    }
    for (std::int32_t i = 1; i <= m - 2; ++i) {
        const std::int32_t b = (i - 1) * n, t = (i - 1) * (n + 1);
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t k1 = (k + 1) % n;
            w.Face(b + k, b + k + n, b + n + k1, t + k, t + k + n + 1, t + k + n + 2);
            w.Face(b + k, b + n + k1, b + k1, t + k, t + k + n + 2, t + k + 1);
        }
    }
    const std::int32_t b = (m - 2) * n, t = (m - 2) * (n + 1);
    for (std::int32_t k = 0; k < n; ++k)
        w.Face(b + k, top, b + (k + 1) % n, t + k, poles + n + k, t + k + 1);
    for (std::int32_t k = 0; k < n; ++k)
        w.Face(k, (k + 1) % n, bottom, k, k + 1, poles + k);
}

void Box(FigureWriter& w) {
    const auto& fig = w.fig;
    const float W = fig.fWidth, H = fig.fHeight, D = fig.fDepth;
    // Corner numbers are bit sums: 1 for x = W, 2 for y = H, 4 for z = D, so corner 5 is (W, 0,
    // D). kFaces relies on this.
    const vl::Vec3 corners[8] = {{0, 0, 0}, {W, 0, 0}, {0, H, 0}, {W, H, 0},
                                 {0, 0, D}, {W, 0, D}, {0, H, D}, {W, H, D}};
    std::copy(std::begin(corners), std::end(corners), w.a.positions.begin());
    // Both triangles of a side start at the same corner and share the diagonal from it, so four
    // TCs serve the pair.
    static constexpr Tri kFaces[12] = {{0, 2, 3}, {0, 3, 1}, {5, 7, 6}, {5, 6, 4}, {1, 3, 7}, {1, 7, 5},
                                       {4, 6, 2}, {4, 2, 0}, {3, 2, 6}, {3, 6, 7}, {0, 1, 5}, {0, 5, 4}};
    const float sides[6][2] = {{W, H}, {W, H}, {D, H}, {D, H}, {D, W}, {D, W}};
    for (std::int32_t s = 0; s < 6; ++s) {
        const float p = Tile(sides[s][0], fig.fUTiling), q = Tile(sides[s][1], fig.fVTiling);
        w.Tc(4 * s, 0, q);
        w.Tc(4 * s + 1, p, q);
        w.Tc(4 * s + 2, 0, 0);
        w.Tc(4 * s + 3, p, 0);
        const Tri& f0 = kFaces[2 * s];
        const Tri& f1 = kFaces[2 * s + 1];
        w.Face(f0[0], f0[1], f0[2], 4 * s, 4 * s + 2, 4 * s + 3);
        w.Face(f1[0], f1[1], f1[2], 4 * s, 4 * s + 3, 4 * s + 1);
    }
}

} // namespace

// The inputs are not checked here. Generate limits them first, so the largest product, 6 * 360 *
// 360 = 777600, fits. c stays 0 for the types without caps.
void W8GeometricFigure::GetCounts(std::int32_t& p, std::int32_t& t, std::int32_t& c, std::int32_t& f) const {
    const std::int32_t n = nSides, m = nStacks;
    p = t = c = f = 0;
    switch (nType) {
    case kPrism:
        p = 2 * n, c = 2 * n + 2, t = c + 2 * n, f = 4 * n - 4;
        break;
    case kPyramid:
        p = n + 1, c = nTexturingMethod == kCircle ? n + 2 : 2 * n + 1, t = c + n, f = 2 * n - 2;
        break;
    case kTruncatedPyramid:
        p = 2 * n, c = nTexturingMethod == kCircle ? 2 * n + 2 : 3 * n + 1, t = c + 2 * n, f = 4 * n - 4;
        break;
    case kSphere:
        p = (m - 1) * n + 2, t = (n + 1) * (m - 1) + 2 * n, f = 2 * n * (m - 1);
        break;
    case kBox:
        p = 8, t = 24, f = 12;
        break;
    case kSurface:
        p = (n + 1) * (m + 1), t = 6 * n * m, f = 2 * n * m;
        break;
    default:
        break;
    }
}

bool W8GeometricFigure::Generate(W8FigureArrays& out) const {
    // Emptied first so that a refused figure leaves nothing from an earlier call.
    out = W8FigureArrays{};
    if (nType != kBox) {
        // These range tests rely on the order of the Type enum. An unknown type may pass them, but
        // its counts are zero and end the call below.
        const bool solid = nType <= kTruncatedPyramid;
        if (nSides < (solid ? 3 : 1) || nSides > kMaxSides)
            return false;
        if (nType >= kSphere && (nStacks < (nType == kSphere ? 2 : 1) || nStacks > kMaxSides))
            return false;
    }
    std::int32_t p, t, c, f;
    GetCounts(p, t, c, f);
    if (p <= 0 || t <= 0 || f <= 0)
        return false;
    out.positions.resize(std::size_t(p));
    out.texCoords.resize(std::size_t(t));
    out.faceVertices.reserve(std::size_t(f));
    out.faceTexCoords.reserve(std::size_t(f));
    FigureWriter w(out, *this);
    switch (nType) {
    case kPrism:
        Prism(w, c);
        break;
    case kPyramid:
        Pyramid(w, c);
        break;
    case kTruncatedPyramid:
        TruncatedPyramid(w, c);
        break;
    case kSphere:
        Sphere(w, nStacks);
        break;
    case kBox:
        Box(w);
        break;
    case kSurface:
        LoadHeightBitmap(out);
        break;
    default:
        break;
    }
    return true;
}

// Lays out n + 1 rows along z and m + 1 columns along x, spaced fHeight apart. Without a usable
// picture the grid stays flat, and Generate still returns true.
void W8GeometricFigure::LoadHeightBitmap(W8FigureArrays& a) const {
    const std::int32_t n = nSides, m = nStacks;
    const float len = fHeight;
    std::vector<std::uint8_t> red;
    std::int32_t wp = 0, hp = 0;
    const bool haveMap = !strHeightMap.empty() && LoadHeightMapRed(strHeightMap, red, wp, hp);
    a.positions.resize(std::size_t((n + 1) * (m + 1)));
    a.texCoords.resize(std::size_t(6 * n * m));
    a.faceVertices.clear();
    a.faceTexCoords.clear();
    for (std::int32_t i = 0; i <= n; ++i) {
        for (std::int32_t j = 0; j <= m; ++j) {
            float y = 0;
            if (haveMap) {
                // Dividing by the point count keeps the sample inside the picture: m = 10 and wp =
                // 100 put the last column at 1000 / 11 = 90. The products are 64-bit against
                // overflow.
                const auto col = std::int64_t(j) * wp / (m + 1), row = std::int64_t(i) * hp / (n + 1);
                // Red 128 is height 0; red 0 gives -12.8 and 255 gives 12.7.
                y = (float(red[std::size_t(row * wp + col)]) - 128.0f) / 10.0f;
            }
            a.positions[std::size_t(i * (m + 1) + j)] = {float(j) * len, y, float(i) * len};
        }
    }
    const float cu = Tile(len, fUTiling), cv = Tile(len, fVTiling);
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t k = 0; k < m; ++k) {
            // q counts cells, m to a row; c counts points, m + 1 to a row, so c + m + 1 lies one
            // row further along z.
            const std::int32_t q = i * m + k, c = i * (m + 1) + k;
            const float u0 = float(k) * cu, v0 = float(i) * cv;
            const vl::Vec2 tcs[6] = {{u0 + cu, v0}, {u0, v0},      {u0, v0 + cv},
                                     {u0 + cu, v0}, {u0, v0 + cv}, {u0 + cu, v0 + cv}};
            std::copy(std::begin(tcs), std::end(tcs), a.texCoords.begin() + 6 * q);
            a.faceVertices.push_back({c + 1, c, c + m + 1});
            a.faceTexCoords.push_back({6 * q, 6 * q + 1, 6 * q + 2});
            a.faceVertices.push_back({c + 1, c + m + 1, c + m + 2});
            a.faceTexCoords.push_back({6 * q + 3, 6 * q + 4, 6 * q + 5});
        }
    }
}

// The outputs are assigned after the picture has loaded, so a false leaves them as they were.
bool LoadHeightMapRed(const std::wstring& path, std::vector<std::uint8_t>& red, std::int32_t& width,
                      std::int32_t& height) {
    // Through the editor's picture wrapper, which refuses kinds the game never uses and pictures whose
    // header asks for more pixels than the editor will hold, before any pixel is decoded.
    FreeImageBitmap picture;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!picture.Load(std::filesystem::path(path)) || !picture.GetRgba(w, h, rgba) || w <= 0 || h <= 0)
        return false;
    red.assign(std::size_t(w) * std::size_t(h), 0);
    for (std::size_t i = 0; i < red.size(); ++i)
        red[i] = rgba[i * 4];
    width = w;
    height = h;
    return true;
}
