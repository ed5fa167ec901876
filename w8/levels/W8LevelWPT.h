#pragma once
// The level's way-point graph: points and directed links with their lengths. The links that start at a
// way point form a chain through the first-link index of the point and the next index of each link; index
// 0 means none, so link 0 is never reached through a chain.

#include "app/RecordLayout.h"
#include "platform/Math3D.h"
#include "w8/levels/W8LevelBase.h"

// The file starts with a 16-byte header; the way points follow it, then the links.
namespace W8WptHeaderLayout {
inline constexpr std::size_t kSize = 16;
inline constexpr RecordField kKept{"kept", 0, 1, 8, RecordFieldKind::Raw};
inline constexpr RecordField kPointCount{"pointCount", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLinkCount{"linkCount", 12, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kKept, kPointCount, kLinkCount};
static_assert(RecordFieldsFit(kFields, kSize) && kLinkCount.End() == kSize);
} // namespace W8WptHeaderLayout

namespace W8WayPointLayout {
inline constexpr std::size_t kSize = 16;
inline constexpr RecordField kFlags{"flags", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMoreFlags{"moreFlags", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFirstLink{"firstLink", 2, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kPosition{"position", 4, 4, 3, RecordFieldKind::F32};
inline constexpr RecordField kFields[] = {kFlags, kMoreFlags, kFirstLink, kPosition};
static_assert(RecordFieldsFit(kFields, kSize) && kPosition.End() == kSize);
} // namespace W8WayPointLayout

namespace W8WayLinkLayout {
inline constexpr std::size_t kSize = 14;
inline constexpr RecordField kFlags{"flags", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFrom{"from", 4, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kTo{"to", 6, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kLength{"length", 8, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kNext{"next", 12, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kFields[] = {kFlags, kFrom, kTo, kLength, kNext};
static_assert(RecordFieldsFit(kFields, kSize) && kNext.End() == kSize);
} // namespace W8WayLinkLayout

struct W8WayPoint {
    std::uint8_t flags = 0;     // "Flag 1" 0x01, "Flag 2" 0x02, "Flag 5" 0x10, "Flag 7" 0x40
    std::uint8_t moreFlags = 0; // the "More flags" 0x10, 0x20 and 0x40
    std::uint16_t firstLink = 0;
    vl::Vec3 pos;
};

struct W8WayLink {
    std::int32_t flags = 0;
    std::uint16_t from = 0;
    std::uint16_t to = 0;
    float length = 0;
    std::uint16_t next = 0;
};

class CW8LevelWPT : public CW8LevelBase {
public:
    static constexpr std::int32_t kNoLengthFlag = 0x1000000;
    static constexpr int kMaxLinksPerPoint = 10;
    // Indices are 16-bit in the file.
    static constexpr int kMaxEntries = 65535;

    int GetKind() const override { return kW8LevelWpt; }
    const wchar_t* GetExtension() const override { return L".wpt"; }

    int WayPointCount() const;
    int LinkCount() const;
    W8WayPoint GetWayPoint(int index) const;
    W8WayLink GetLink(int index) const;

    // The links that start at and that end at the way point, in link order.
    void FindWayPointLinks(int wayPoint, std::vector<int>& starting, std::vector<int>& ending) const;
    // A negative position means the end; -1 for a position past the end or a full array.
    int InsertWayPoint(int position, const W8WayPoint& record);
    bool AddWayPoints(const std::vector<vl::Vec3>& points, const W8WayPoint& templ);
    // Removes the way point and every link touching it; removed receives those links from the highest
    // index down, links their indices, for an undo.
    bool DeleteWayPoint(int position, std::vector<int>& links, std::vector<W8WayLink>& removed);
    bool SetWayPoint(int position, const W8WayPoint& record);
    bool MoveWayPoint(int position, const vl::Vec3& delta);
    bool SetWayPointPosition(int position, const vl::Vec3& point);

    // Appends a link at the end of its start point's chain; -1 when that point already starts ten links,
    // or an end is not a way point.
    int AddLink(const W8WayLink& record);
    // Each link together with its reverse.
    bool AddLinkPairs(const std::vector<W8WayLink>& records);
    // Restores a removed link: record.next names the link it is to precede in its chain.
    int InsertLink(int position, const W8WayLink& record);
    bool DeleteLink(int position);
    bool SetLink(int position, const W8WayLink& record);
    bool ComputeLinkLength(int position);
    void UpdateLinkLengths(int wayPoint);

    // The line segments of the display, in edited units: start raised by 2 and end, per drawn link.
    std::vector<std::pair<vl::Vec3, vl::Vec3>> BuildLinkLines() const;

protected:
    bool Parse() override;

private:
    std::size_t PointOffset(int index) const {
        return W8WptHeaderLayout::kSize + W8WayPointLayout::kSize * std::size_t(index);
    }
    std::size_t LinkOffset(int index) const {
        return PointOffset(WayPointCount()) + W8WayLinkLayout::kSize * std::size_t(index);
    }
    // Views over the header and the records, read-only or editable.
    RecordView HeaderView() const;
    RecordView PointView(int index) const;
    RecordView LinkView(int index) const;
    RecordView EditHeader();
    RecordView EditPoint(int index);
    RecordView EditLink(int index);
    // Adds delta to the ends of every link that name a way point at or above from.
    void ShiftLinkEnds(int from, int delta);
    void PutWayPoint(int index, const W8WayPoint& p);
    void PutLink(int index, const W8WayLink& l);
    void SetCounts(int points, int links);
    void SetFirstLink(int point, std::uint16_t link);
    void SetNext(int link, std::uint16_t next);
    bool ValidPoint(int index) const { return index >= 0 && index < WayPointCount(); }
    bool ValidLink(int index) const { return index >= 0 && index < LinkCount(); }
    // The links that start at the way point, in chain order; a damaged, circular chain is cut after as
    // many steps as there are links.
    std::vector<int> LinkChain(int wayPoint) const;
    // Appends the link and hooks it to the end of its start point's chain.
    int AppendLink(const W8WayLink& record);
};
