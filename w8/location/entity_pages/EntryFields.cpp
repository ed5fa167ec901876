/*
 * Divides stored coordinates by the axis scale to show them and multiplies typed ones to store
 * them; whole-point conversions keep the element order.
 */
#include "w8/location/entity_pages/EntryFields.h"

#include "platform/FormatW.h"

float W8EntryPoint::Shown(const vl::Vec3& stored, int edit) const {
    // Indexing from x relies on x, y and z lying consecutively; edit 1 reaches z.
    return axis.Shown((&stored.x)[ElementOf(edit)]);
}

vl::Vec3 W8EntryPoint::Shown(const vl::Vec3& stored) const {
    return {axis.Shown(stored.x), axis.Shown(stored.y), axis.Shown(stored.z)};
}

vl::Vec3 W8EntryPoint::Stored(const vl::Vec3& typed) const {
    return {axis.Stored(typed.x), axis.Stored(typed.y), axis.Stored(typed.z)};
}

std::wstring W8EntryPoint::Text(const vl::Vec3& stored) const {
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(Shown(stored, 0)), double(Shown(stored, 1)),
                       double(Shown(stored, 2)));
}
