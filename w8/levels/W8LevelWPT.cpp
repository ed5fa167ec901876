/*
 * Keeps a way point file as one block of bytes, a header, then the points, then the links, and
 * edits it in place instead of unpacking it. Parse only checks that the counts fit; later reads
 * and writes go through views computed from the header counts. Each point starts a singly linked
 * chain of links through firstLink and next, where index 0 means the end. Since points and links
 * refer to each other by index, an insertion or removal must also renumber references, move the
 * bytes and rewrite the counts so that all three agree.
 */
#include "w8/levels/W8LevelWPT.h"

#include "platform/ByteCursor.h"
#include "platform/FormatW.h"
#include "w8/levels/LevelRecordBytes.h"

#include <algorithm>
#include <cmath>

namespace {

namespace H = W8WptHeaderLayout;
namespace P = W8WayPointLayout;
namespace L = W8WayLinkLayout;

constexpr float kEditedScale = 0.002f;

} // namespace

// Validates sizes without keeping anything but the error text; the counts are read again from the
// header whenever they are needed. The two reads in a row rely on the link count directly
// following the point count.
bool CW8LevelWPT::Parse() {
    vl::ByteCursor in(m_image.data(), m_image.size(), L"WPT file");
    vl::ByteCursor header;
    std::int32_t points = 0, links = 0;
    if (in.Sub(H::kSize, header, L"the header")) {
        header.Seek(H::kPointCount.offset);
        header.ReadI32(points);
        header.ReadI32(links);
    }
    // Negative counts must be refused here, because the casts to unsigned below would turn -1 into
    // a huge number.
    if (in.Ok() && (points < 0 || links < 0 || points > kMaxEntries || links > kMaxEntries))
        in.Fail(vl::FormatW(L"impossible counts of %i way points and %i links in the header (0 to %i each)",
                            points, links, kMaxEntries));
    if (in.Ok())
        in.CheckCount(std::uint64_t(points), P::kSize, L"way points");
    if (in.Ok())
        in.Skip(P::kSize * std::size_t(points));
    if (in.Ok())
        in.CheckCount(std::uint64_t(links), L::kSize, L"way point links");
    if (!in.Ok()) {
        m_error = in.Error();
        return false;
    }
    return true;
}

// An image shorter than a header gives an empty view, while the point and link views do no such
// check and rely on a valid index.
RecordView CW8LevelWPT::HeaderView() const {
    return m_image.size() >= H::kSize ? RecordView(m_image.data(), H::kSize) : RecordView();
}

// The view points straight into m_image, so inserting or erasing bytes makes it stale; fetch a new
// one after any resize.
RecordView CW8LevelWPT::PointView(int index) const {
    return RecordView(m_image.data() + PointOffset(index), P::kSize);
}

RecordView CW8LevelWPT::LinkView(int index) const {
    return RecordView(m_image.data() + LinkOffset(index), L::kSize);
}

RecordView CW8LevelWPT::EditHeader() {
    return RecordView(m_image.data(), H::kSize);
}

// Does not check the index or mark the file modified; both are left to the calling method.
RecordView CW8LevelWPT::EditPoint(int index) {
    return RecordView(m_image.data() + PointOffset(index), P::kSize);
}

RecordView CW8LevelWPT::EditLink(int index) {
    return RecordView(m_image.data() + LinkOffset(index), L::kSize);
}

int CW8LevelWPT::WayPointCount() const {
    return int(HeaderView().GetInt(H::kPointCount));
}

int CW8LevelWPT::LinkCount() const {
    return int(HeaderView().GetInt(H::kLinkCount));
}

// Changes the header only. The caller inserts or erases the matching bytes itself, and passes both
// counts even when just one changes.
void CW8LevelWPT::SetCounts(int points, int links) {
    RecordView header = EditHeader();
    header.SetInt(H::kPointCount, points);
    header.SetInt(H::kLinkCount, links);
}

// A bad index yields a default record rather than an error, so callers that must tell the
// difference check ValidPoint first.
W8WayPoint CW8LevelWPT::GetWayPoint(int index) const {
    W8WayPoint p;
    if (!ValidPoint(index))
        return p;
    const RecordView view = PointView(index);
    p.flags = std::uint8_t(view.GetInt(P::kFlags));
    p.moreFlags = std::uint8_t(view.GetInt(P::kMoreFlags));
    p.firstLink = std::uint16_t(view.GetInt(P::kFirstLink));
    p.pos = w8rec::GetVec3(view, P::kPosition);
    return p;
}

W8WayLink CW8LevelWPT::GetLink(int index) const {
    W8WayLink l;
    if (!ValidLink(index))
        return l;
    const RecordView view = LinkView(index);
    l.flags = std::int32_t(view.GetInt(L::kFlags));
    l.from = std::uint16_t(view.GetInt(L::kFrom));
    l.to = std::uint16_t(view.GetInt(L::kTo));
    l.length = view.GetFloat(L::kLength);
    l.next = std::uint16_t(view.GetInt(L::kNext));
    return l;
}

void CW8LevelWPT::PutWayPoint(int index, const W8WayPoint& p) {
    RecordView view = EditPoint(index);
    view.SetInt(P::kFlags, p.flags);
    view.SetInt(P::kMoreFlags, p.moreFlags);
    view.SetInt(P::kFirstLink, p.firstLink);
    w8rec::SetVec3(view, P::kPosition, p.pos);
}

void CW8LevelWPT::PutLink(int index, const W8WayLink& l) {
    RecordView view = EditLink(index);
    view.SetInt(L::kFlags, l.flags);
    view.SetInt(L::kFrom, l.from);
    view.SetInt(L::kTo, l.to);
    view.SetFloat(L::kLength, l.length);
    view.SetInt(L::kNext, l.next);
}

void CW8LevelWPT::SetFirstLink(int point, std::uint16_t link) {
    EditPoint(point).SetInt(P::kFirstLink, link);
}

void CW8LevelWPT::SetNext(int link, std::uint16_t next) {
    EditLink(link).SetInt(L::kNext, next);
}

// Renumbers link ends when a point is inserted or removed. With from 3 and delta 1, ends 2, 3 and
// 5 become 2, 4 and 6. Callers run it before moving any bytes, while the header counts still
// describe where the links lie.
void CW8LevelWPT::ShiftLinkEnds(int from, int delta) {
    const int links = LinkCount();
    for (int i = 0; i < links; ++i) {
        RecordView view = EditLink(i);
        for (const RecordField* end : {&L::kFrom, &L::kTo}) {
            const std::int64_t v = view.GetInt(*end);
            if (v >= from)
                view.SetInt(*end, v + delta);
        }
    }
}

// Searches by link ends instead of following chains, so it also finds links that no chain reaches.
// Results are appended without clearing the vectors, and a link from a point to itself lands in
// both.
void CW8LevelWPT::FindWayPointLinks(int wayPoint, std::vector<int>& starting,
                                    std::vector<int>& ending) const {
    const int count = LinkCount();
    for (int i = 0; i < count; ++i) {
        const W8WayLink l = GetLink(i);
        if (l.from == wayPoint)
            starting.push_back(i);
        if (l.to == wayPoint)
            ending.push_back(i);
    }
}

// Derives the stored length from the current end positions: ends at (0,0,0) and (3,4,0) give 5.
// Links flagged as having no length get 0 even if their ends are invalid.
bool CW8LevelWPT::ComputeLinkLength(int position) {
    if (!ValidLink(position))
        return false;
    W8WayLink l = GetLink(position);
    if (l.flags & kNoLengthFlag) {
        l.length = 0;
    } else if (ValidPoint(l.from) && ValidPoint(l.to)) {
        const vl::Vec3 a = GetWayPoint(l.from).pos, b = GetWayPoint(l.to).pos;
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
        l.length = float(std::sqrt(dx * dx + dy * dy + dz * dz));
    } else {
        return false; // a link to a point the file does not hold keeps its stored length
    }
    // Writes just the length field, leaving the link's ends and chain position alone.
    EditLink(position).SetFloat(L::kLength, l.length);
    SetModified();
    return true;
}

void CW8LevelWPT::UpdateLinkLengths(int wayPoint) {
    const int count = LinkCount();
    for (int i = 0; i < count; ++i) {
        const W8WayLink l = GetLink(i);
        if (l.from == wayPoint || l.to == wayPoint)
            ComputeLinkLength(i);
    }
}

// Replaces the whole record, firstLink included, so a caller changing one field should start from
// GetWayPoint. Lengths are refreshed after the write because they are computed from the stored
// position.
bool CW8LevelWPT::SetWayPoint(int position, const W8WayPoint& record) {
    if (!ValidPoint(position))
        return false;
    PutWayPoint(position, record);
    SetModified();
    UpdateLinkLengths(position);
    return true;
}

bool CW8LevelWPT::MoveWayPoint(int position, const vl::Vec3& delta) {
    if (!ValidPoint(position))
        return false;
    W8WayPoint p = GetWayPoint(position);
    p.pos = {p.pos.x + delta.x, p.pos.y + delta.y, p.pos.z + delta.z};
    return SetWayPoint(position, p);
}

bool CW8LevelWPT::SetWayPointPosition(int position, const vl::Vec3& point) {
    if (!ValidPoint(position))
        return false;
    W8WayPoint p = GetWayPoint(position);
    p.pos = point;
    return SetWayPoint(position, p);
}

// A negative position means append. Returns the index used, or -1 when nothing is loaded, the
// position lies past the end or the table is full.
int CW8LevelWPT::InsertWayPoint(int position, const W8WayPoint& record) {
    if (m_image.size() < H::kSize)
        return -1; // nothing loaded
    const int points = WayPointCount();
    if (position < 0)
        position = points;
    if (position > points || points >= kMaxEntries)
        return -1;
    const int links = LinkCount();
    // Links to the point now at this position must follow it one place up, so the new point starts
    // with no link naming it.
    ShiftLinkEnds(position, 1);
    const std::size_t at = PointOffset(position);
    m_image.insert(m_image.begin() + std::ptrdiff_t(at), P::kSize, 0);
    PutWayPoint(position, record);
    SetCounts(points + 1, links);
    SetModified();
    return position;
}

// Appends one copy of the template per position. Existing points keep their indexes, so no link
// end needs renumbering, and the bytes for all of them are inserted at once.
bool CW8LevelWPT::AddWayPoints(const std::vector<vl::Vec3>& points, const W8WayPoint& templ) {
    const int count = WayPointCount();
    if (m_image.size() < H::kSize || points.empty() || count + points.size() > std::size_t(kMaxEntries))
        return false;
    const std::size_t at = PointOffset(count);
    m_image.insert(m_image.begin() + std::ptrdiff_t(at), P::kSize * points.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        W8WayPoint p = templ;
        p.pos = points[i];
        PutWayPoint(count + int(i), p);
    }
    SetCounts(count + int(points.size()), LinkCount());
    SetModified();
    return true;
}

bool CW8LevelWPT::DeleteLink(int position) {
    if (!ValidLink(position))
        return false;
    const std::uint16_t p = std::uint16_t(position);
    const std::uint16_t n = GetLink(position).next;
    const int points = WayPointCount(), links = LinkCount();
    // Maps an old link index to its value after the removal, bypassing the deleted link. Deleting
    // link 3 whose next is 5 turns a reference to 3 into 5 and then 4, a reference to 4 into 3,
    // and leaves 2 alone. If the deleted link was last, its next of 0 becomes the new chain end.
    auto renumber = [&](std::uint16_t v) -> std::uint16_t {
        if (v == p)
            v = n;
        return v > p ? std::uint16_t(v - 1) : v;
    };
    // Both passes run before the erase, while every link is still found under its old index.
    for (int i = 0; i < points; ++i)
        SetFirstLink(i, renumber(GetWayPoint(i).firstLink));
    for (int i = 0; i < links; ++i)
        if (i != position)
            SetNext(i, renumber(GetLink(i).next));
    const std::size_t at = LinkOffset(position);
    m_image.erase(m_image.begin() + std::ptrdiff_t(at), m_image.begin() + std::ptrdiff_t(at + L::kSize));
    SetCounts(points, links - 1);
    SetModified();
    return true;
}

bool CW8LevelWPT::DeleteWayPoint(int position, std::vector<int>& links, std::vector<W8WayLink>& removed) {
    if (!ValidPoint(position))
        return false;
    links.clear();
    removed.clear();
    const int count = LinkCount();
    for (int i = 0; i < count; ++i) {
        const W8WayLink l = GetLink(i);
        if (l.from == position || l.to == position)
            links.push_back(i);
    }
    // Highest index first, so that deleting one link does not shift the others still waiting in
    // the list.
    std::sort(links.rbegin(), links.rend());
    for (int i : links)
        removed.push_back(GetLink(i));
    for (int i : links)
        DeleteLink(i);
    const int remaining = LinkCount();
    // No remaining link names the deleted point, so only ends above it move down: with point 4
    // removed, 5 becomes 4.
    ShiftLinkEnds(position + 1, -1);
    const std::size_t at = PointOffset(position);
    m_image.erase(m_image.begin() + std::ptrdiff_t(at), m_image.begin() + std::ptrdiff_t(at + P::kSize));
    SetCounts(WayPointCount() - 1, remaining);
    SetModified();
    return true;
}

// Lists a point's links in chain order. The size test stops the walk if damaged next fields form a
// loop, and an index out of range ends it too.
std::vector<int> CW8LevelWPT::LinkChain(int wayPoint) const {
    std::vector<int> chain;
    const int links = LinkCount();
    for (int link = GetWayPoint(wayPoint).firstLink;
         link != 0 && ValidLink(link) && int(chain.size()) <= links; link = GetLink(link).next)
        chain.push_back(link);
    return chain;
}

// Adds the record at the end of the table and hooks it behind the last link of its from point, or
// makes it the first link if the chain is empty. The record's length is replaced by a computed
// one. Callers check the ends and the limits beforehand.
int CW8LevelWPT::AppendLink(const W8WayLink& record) {
    const int links = LinkCount();
    const std::vector<int> chain = LinkChain(record.from);
    const std::size_t at = LinkOffset(links);
    m_image.insert(m_image.begin() + std::ptrdiff_t(at), L::kSize, 0);
    PutLink(links, record);
    SetCounts(WayPointCount(), links + 1);
    if (chain.empty())
        SetFirstLink(record.from, std::uint16_t(links));
    else
        SetNext(chain.back(), std::uint16_t(links));
    ComputeLinkLength(links);
    return links;
}

int CW8LevelWPT::AddLink(const W8WayLink& record) {
    if (!ValidPoint(record.from) || !ValidPoint(record.to) || LinkCount() >= kMaxEntries ||
        LinkChain(record.from).size() >= std::size_t(kMaxLinksPerPoint))
        return -1;
    const int link = AppendLink(record);
    SetModified();
    return link;
}

// Adds each link together with its reverse, hence twice the record count in the limit test. Every
// record is checked before the first is written, so a refusal leaves the file unchanged.
bool CW8LevelWPT::AddLinkPairs(const std::vector<W8WayLink>& records) {
    if (LinkCount() + 2 * records.size() > std::size_t(kMaxEntries))
        return false;
    for (const W8WayLink& r : records)
        if (!ValidPoint(r.from) || !ValidPoint(r.to))
            return false;
    for (const W8WayLink& r : records) {
        AppendLink(r);
        W8WayLink back = r;
        std::swap(back.from, back.to);
        AppendLink(back);
    }
    SetModified();
    return true;
}

int CW8LevelWPT::InsertLink(int position, const W8WayLink& record) {
    const int links = LinkCount(), points = WayPointCount();
    if (position < 0 || position > links || links >= kMaxEntries || !ValidPoint(record.from))
        return -1;
    // References at or above the position move up to make room, except 0, which is the end mark
    // and not a link.
    for (int i = 0; i < points; ++i) {
        const std::uint16_t v = GetWayPoint(i).firstLink;
        if (v >= position && v != 0)
            SetFirstLink(i, std::uint16_t(v + 1));
    }
    for (int i = 0; i < links; ++i) {
        const std::uint16_t v = GetLink(i).next;
        if (v >= position && v != 0)
            SetNext(i, std::uint16_t(v + 1));
    }
    // The record was taken before its link was removed, so its next index already counts the link back
    // in: it names the link to precede (or 0, the chain's end).
    const W8WayLink& stored = record;
    const std::uint16_t successor = stored.next;
    const std::size_t at = LinkOffset(position);
    m_image.insert(m_image.begin() + std::ptrdiff_t(at), L::kSize, 0);
    PutLink(position, stored);
    SetCounts(points, links + 1);
    // Matches the front of the chain, and also an empty chain, where both values are 0. Otherwise
    // the link that led to the successor is redirected: in chain 2, 4, 6 with link 4 removed, link
    // 2 holds 5, the shift above makes it 6, and it matches the record's next of 6 and is set to
    // 4.
    if (GetWayPoint(record.from).firstLink == successor) {
        SetFirstLink(record.from, std::uint16_t(position));
    } else {
        for (int link : LinkChain(record.from)) {
            if (link != position && GetLink(link).next == successor) {
                SetNext(link, std::uint16_t(position));
                break;
            }
        }
    }
    SetModified();
    return position;
}

// Stores the record exactly as given, without recomputing the length or relinking chains, so from
// and next must already suit the chain holding this link.
bool CW8LevelWPT::SetLink(int position, const W8WayLink& record) {
    if (!ValidLink(position))
        return false;
    PutLink(position, record);
    SetModified();
    return true;
}

// Makes one scaled line per usable link, skipping link 0, links touching point 0 and links from a
// point to itself.
std::vector<std::pair<vl::Vec3, vl::Vec3>> CW8LevelWPT::BuildLinkLines() const {
    std::vector<std::pair<vl::Vec3, vl::Vec3>> lines;
    const int links = LinkCount();
    for (int i = 1; i < links; ++i) {
        const W8WayLink l = GetLink(i);
        if (l.from == 0 || l.to == 0 || l.from == l.to || !ValidPoint(l.from) || !ValidPoint(l.to))
            continue;
        const vl::Vec3 a = GetWayPoint(l.from).pos, b = GetWayPoint(l.to).pos;
        // The start is raised by 2 after scaling and the end is not, so a link and its reverse
        // give two distinct lines. A height of 1000 becomes 4 at the start and 2 at the end.
        lines.push_back({{a.x * kEditedScale, a.y * kEditedScale + 2.0f, a.z * kEditedScale},
                         {b.x * kEditedScale, b.y * kEditedScale, b.z * kEditedScale}});
    }
    return lines;
}
