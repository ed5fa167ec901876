#include "w8/models/W8TCAutogenParams.h"

float TexProjectionU(std::int32_t orientation, vl::Vec3 p) {
    switch (orientation) {
    case 0:
        return p.z;
    case 1:
        return p.x;
    case 2:
        return p.x;
    default:
        return 0.0f;
    }
}

float TexProjectionV(std::int32_t orientation, vl::Vec3 p) {
    switch (orientation) {
    case 0:
        return p.y;
    case 1:
        return p.y;
    case 2:
        return p.z;
    default:
        return 0.0f;
    }
}
