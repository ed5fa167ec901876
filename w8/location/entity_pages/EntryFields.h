#pragma once
// How the number fields of the location's entry dialogs stand to their records, without a window: the
// unit a field is typed in against the unit its record stores (most kinds store a position at
// kStoredScale times what the user types), and what may be typed. Each page gives its entry dialog its
// fields; the dialog only maps its edits to them.

#include "platform/Math3D.h"
#include "ui/NumberFieldRule.h"
#include "w8/geometry/UnitScale.h"

#include <cfloat>
#include <string>

// One typed number.
struct W8EntryNumber {
    FloatFieldRule rule{-FLT_MAX, FLT_MAX};
    float scale = 1.0f; // stored units per typed unit

    constexpr float Shown(float stored) const { return stored / scale; }
    constexpr float Stored(float typed) const { return typed * scale; }
};

// A point typed in three edits: x, then the depth (z) under "Y:", then the height (y) under "Z:".
struct W8EntryPoint {
    W8EntryNumber axis;

    // The element of the point that its edit 0, 1 or 2 shows.
    static constexpr int ElementOf(int edit) { return edit == 0 ? 0 : edit == 1 ? 2 : 1; }
    // What edit 0, 1 or 2 shows of a stored point.
    float Shown(const vl::Vec3& stored, int edit) const;
    // A whole point in typed units and back, each element where it is (for a dialog of its own).
    vl::Vec3 Shown(const vl::Vec3& stored) const;
    vl::Vec3 Stored(const vl::Vec3& typed) const;
    // "{x, depth, height}" in typed units, as a list shows a stored point.
    std::wstring Text(const vl::Vec3& stored) const;
};

// A coordinate of the location is typed within +-5000.
inline constexpr float kEntryCoordinateLimit = 5000.0f;
inline constexpr FloatFieldRule kEntryCoordinateRule{-kEntryCoordinateLimit, kEntryCoordinateLimit};
// A position of the kinds stored at kStoredScale, and one of the kinds stored as typed.
inline constexpr W8EntryPoint kScaledEntryPosition{{kEntryCoordinateRule, kStoredScale}};
inline constexpr W8EntryPoint kEntryPosition{{kEntryCoordinateRule, 1.0f}};
// A number of the location stored as typed (a size), within the coordinates' limits.
inline constexpr W8EntryNumber kEntryLength{kEntryCoordinateRule, 1.0f};
// A number the record takes whatever it is.
inline constexpr W8EntryNumber kAnyEntryNumber{};
