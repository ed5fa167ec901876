#pragma once
// The manipulators of a render window: three arrows for moving, three rings for rotating, three arms with
// end cubes and a centre cube for scaling. Each is one render item of 0x112 vertices built once per device
// in gizmo units (x block along +x, the y and z blocks turned from it), with a thin visible handle and a
// thick invisible picking shape per axis.

#include "render/W83DRenderItem.h"

#include <cstdint>

class W83DGizmos {
public:
    enum Mode : int {
        kNone = 0,
        kMoveLocal = 1,
        kMoveWorld = 2,
        kRotateLocal = 3,
        kRotateWorld = 4,
        kScaleLocal = 5
    };
    static constexpr int kMoveFaces = 174, kRotateFaces = 1680, kScaleFaces = 132;

    W83DRenderItem move, rotate, scale;
    vl::Vec3 position;
    float angle = 0;
    vl::Vec3 axis;
    vl::Vec3 scaleValue{1, 1, 1};
    int mode = kNone;
    std::uint8_t allowed = 0xFF;
    int activeAxis = -1;
    vl::Vec3 startScale{1, 1, 1};

    // Places the gizmo and builds its item on first use (nothing without a device).
    void Set(W83DDevice* device, bool openGL, vl::Vec3 position, float angle, vl::Vec3 axis, vl::Vec3 scale,
             int mode, std::uint8_t allowed);
    // The item of the current mode, null for none.
    W83DRenderItem* Current();
    // Applies a hit on face `face` of the current item: true when it names an allowed handle.
    bool ApplyHit(std::int32_t face);
    void UpdateScaleGizmo(bool openGL);
    void Reset() {
        move.Clear();
        rotate.Clear();
        scale.Clear();
    }
    bool IsAllowed(int a) const { return a >= 0 && a <= 3 && (allowed & (1u << a)); }

    static void InitGizmoItem(W83DRenderItem& item, int visible, int picking, int centre);
    static bool BuildMoveGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL);
    static bool BuildRotateGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL);
    static bool BuildScaleGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL);

    // Shape writers: 32-byte 0x112 vertices at out; each returns the position after what it wrote.
    static float* BuildGizmoArrow(float* out, int segments, float base, float shaftRadius, float coneRadius,
                                  float shaftEnd, float tip, bool cone);
    static float* BuildGizmoRing(float* out, int tubeSegments, int ringSegments, float ringRadius,
                                 float tubeRadius);
    static float* BuildGizmoCube(float* out, float edge, float startX);
    static float* ReplicateGizmoAxes(float* end, int vertexCount, bool openGL);
    static void CopyRotatedAboutZ(const float* source, float* destination, int vertexCount);
    static void CopyRotatedAboutX(const float* source, float* destination, int vertexCount, bool openGL);

private:
    void ColourHandles();
};
