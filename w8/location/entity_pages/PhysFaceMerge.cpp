/*
 * Folds the records of several physical faces into one set of dialog values and writes the edited
 * set back into faces. FromFaces compares the faces with the first one, field by field, and keeps
 * either the shared value or a marker for mixed. ApplyTo leaves out the fields that still carry
 * their marker, so differing values survive an edit of something else. For the text fields the
 * marker is the resource string of DistinctText, used in both directions, so a marker written by
 * one is recognized by the other.
 */
#include "w8/location/entity_pages/PhysFaceMerge.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/NumberText.h"
#include "resources/StringIds.h"

#include <cwctype>

namespace {

namespace PF = W8OctPhysFaceLayout;

// Longer edit texts are cut to this many characters before parsing, and the rest is ignored.
constexpr std::size_t kMaxNumberText = 128;

// Needs at least one face, since the first one sets the value to compare with; FromFaces sees to
// that.
PhysFaceMerge::Check CheckOf(const std::vector<W8OctPhysFace>& faces, std::int32_t bit) {
    const bool first = (faces.front().I32(PF::kFlags) & bit) != 0;
    for (const W8OctPhysFace& f : faces)
        if (((f.I32(PF::kFlags) & bit) != 0) != first)
            return PhysFaceMerge::Check::Mixed;
    return first ? PhysFaceMerge::Check::On : PhysFaceMerge::Check::Off;
}

// The field's text of the first face, or "<distinct>" when another face differs; fields compare bytewise,
// so floats compare exactly.
template <class Read, class Show>
std::wstring TextOf(const std::vector<W8OctPhysFace>& faces, Read read, Show show) {
    const auto first = read(faces.front());
    for (const W8OctPhysFace& f : faces)
        if (!(read(f) == first))
            return PhysFaceMerge::DistinctText();
    return show(first);
}

// The raw bits stand in for the float: 0.0 and -0.0 count as different, while two NaNs with the
// same bits count as equal.
std::int32_t FloatBits(const W8OctPhysFace& f, const RecordField& field) {
    return f.I32(field);
}

std::wstring ShowFloat(float value) {
    return vl::FormatDouble(value, 6);
}

// Ignores case, so the marker typed by hand in other letters also leaves the faces' own values
// alone.
bool IsDistinct(const std::wstring& text) {
    const std::wstring& marker = PhysFaceMerge::DistinctText();
    if (text.size() != marker.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(marker[i]))
            return false;
    return true;
}

// The edit's number; text that is no number gives 0, as a typed value the dialog does not check.
double NumberOf(const std::wstring& text, bool integer) {
    const std::wstring_view view(text.data(), std::min(text.size(), kMaxNumberText));
    if (integer) {
        int value = 0;
        return vl::ParseInt(view, value) ? value : 0;
    }
    double value = 0;
    return vl::ParseDouble(view, value) ? value : 0;
}

std::int32_t Apply(std::int32_t flags, std::int32_t bit, PhysFaceMerge::Check check) {
    if (check == PhysFaceMerge::Check::On)
        return flags | bit;
    if (check == PhysFaceMerge::Check::Off)
        return flags & ~bit;
    return flags;
}

} // namespace

const std::wstring& PhysFaceMerge::DistinctText() {
    static const std::wstring text = LoadResString(kIdsDistinct);
    return text;
}

PhysFaceMerge PhysFaceMerge::FromFaces(const std::vector<W8OctPhysFace>& given) {
    // An empty input is replaced by one default face, so that front() is valid below; count still
    // tells the number given, here 0.
    const std::vector<W8OctPhysFace> faces = given.empty() ? std::vector{MakeNewPhysFace()} : given;
    PhysFaceMerge merge;
    merge.count = int(given.size());
    merge.walkable = CheckOf(faces, PF::kWalkable);
    merge.flag6 = CheckOf(faces, PF::kFlag6);
    merge.pathfinding = CheckOf(faces, PF::kPathfinding);
    // Two faces with substance 5 give 5, faces with 5 and 7 give 18 (mixed), and two faces with 20
    // give -1, as the list has no entry for it.
    const auto u8Value = [&faces](const RecordField& field, int limit, int mixed) {
        const int first = faces.front().U8(field);
        for (const W8OctPhysFace& f : faces)
            if (f.U8(field) != first)
                return mixed;
        return first < limit ? first : kNone;
    };
    merge.substance = u8Value(PF::kSubstance, kSubstanceCount, kSubstanceCount);
    merge.environment = u8Value(PF::kEnvironment, kEnvironmentCount, kEnvironmentCount);
    const auto floatText = [&faces](const RecordField& field) {
        return TextOf(
            faces, [&field](const W8OctPhysFace& f) { return FloatBits(f, field); },
            [&faces, &field](std::int32_t) { return ShowFloat(faces.front().F32(field)); });
    };
    merge.ff1 = floatText(PF::kFf1);
    merge.ff2 = floatText(PF::kFf2);
    merge.slope = floatText(PF::kSlope);
    merge.sh2 = TextOf(
        faces, [](const W8OctPhysFace& f) { return f.I16(PF::kSh2); },
        [](std::int16_t v) { return std::to_wstring(v); });
    merge.n1 = TextOf(
        faces, [](const W8OctPhysFace& f) { return f.I32(PF::kN1); },
        [](std::int32_t v) { return std::to_wstring(v); });
    return merge;
}

void PhysFaceMerge::ApplyTo(std::vector<W8OctPhysFace>& faces) const {
    for (W8OctPhysFace& f : faces) {
        std::int32_t flags = f.I32(PF::kFlags);
        flags = Apply(flags, PF::kWalkable, walkable);
        flags = Apply(flags, PF::kFlag6, flag6);
        flags = Apply(flags, PF::kPathfinding, pathfinding);
        f.SetI32(PF::kFlags, flags);
        // The range check turns away both kNone (-1) and the mixed value (18), so neither is ever
        // stored in a face.
        if (substance >= 0 && substance < kSubstanceCount)
            f.SetU8(PF::kSubstance, std::uint8_t(substance));
        if (environment >= 0 && environment < kEnvironmentCount)
            f.SetU8(PF::kEnvironment, std::uint8_t(environment));
        for (const auto& [text, field] :
             {std::pair{&ff1, &PF::kFf1}, {&ff2, &PF::kFf2}, {&slope, &PF::kSlope}})
            if (!IsDistinct(*text))
                f.SetF32(*field, float(NumberOf(*text, false)));
        if (!IsDistinct(sh2))
            f.SetI16(PF::kSh2, std::int32_t(NumberOf(sh2, true))); // the low 16 bits
        if (!IsDistinct(n1))
            f.SetI32(PF::kN1, std::int32_t(NumberOf(n1, true)));
        // Has to follow the text fields: the value from the plane then replaces whatever the slope
        // edit has just stored.
        if (autoSlope)
            f.SetF32(PF::kSlope, f.F32(PF::kPlane, 1));
    }
}

std::wstring PhysFaceMerge::FacesText() const {
    return count <= 1 ? LoadResString(kIdsSingleFace) : vl::FormatW(LoadResString(kIdsMultipleFaces), count);
}
