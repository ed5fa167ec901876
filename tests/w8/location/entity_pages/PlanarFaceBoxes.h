#pragma once
// The box of the two physical faces a planar trigger owns and the box of its plane's corners, in the
// units of physical faces: a trigger whose faces lie on its plane gives two equal boxes.

#include "w8/geometry/W8Box.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LocationTrigger.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace fixtures {

inline std::pair<W8Box, W8Box> PlanarFaceBoxes(const CW8LevelOCT& oct, std::int32_t owner,
                                               const W8LocationTrigger& trigger) {
    std::int32_t first = -1, second = -1;
    oct.FindTriggerFacePair(owner, first, second);
    std::vector<std::int32_t> points;
    if (first >= 0 && second >= 0)
        oct.CollectFacePoints({first, second}, points);
    std::array<vl::Vec3, 4> corners{};
    trigger.GetPlane(corners, 18);
    W8Box plane{corners[0], corners[0]};
    for (const vl::Vec3& c : corners)
        plane.min = vl::Vec3Minimize(plane.min, c), plane.max = vl::Vec3Maximize(plane.max, c);
    return {points.empty() ? W8Box{} : oct.GetPointsBox(points), plane};
}

inline void ExpectFacesOnPlane(const CW8LevelOCT& oct, std::int32_t owner, const W8LocationTrigger& trigger) {
    const auto [faces, plane] = PlanarFaceBoxes(oct, owner, trigger);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((&faces.min.x)[k], (&plane.min.x)[k], 0.01f) << "min " << k;
        EXPECT_NEAR((&faces.max.x)[k], (&plane.max.x)[k], 0.01f) << "max " << k;
    }
}

} // namespace fixtures
