#include "w8/levels/W8LevelWPT.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float GetF(const std::uint8_t* p) {
    return vl::LoadF32(p);
}

void PutF(std::uint8_t* p, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    vl::StoreU32(p, bits);
}

constexpr float kEditedScale = 0.002f;

} // namespace

bool CW8LevelWPT::Parse() {
    vl::ByteCursor in(mImage.data(), mImage.size(), L"WPT file");
    std::int32_t points = 0, links = 0;
    in.Skip(8);
    in.ReadI32(points);
    in.ReadI32(links);
    if (in.Ok() && (points < 0 || links < 0 || points > kMaxEntries || links > kMaxEntries))
        in.Fail(L"The WPT file gives an impossible way point or link count.");
    if (in.Ok())
        in.CheckCount(std::uint64_t(points), 16, L"way points");
    if (in.Ok())
        in.Skip(16 * std::size_t(points));
    if (in.Ok())
        in.CheckCount(std::uint64_t(links), 14, L"way point links");
    if (!in.Ok()) {
        mError = in.Error();
        return false;
    }
    return true;
}

int CW8LevelWPT::WayPointCount() const {
    return mImage.size() >= 16 ? int(vl::LoadU32(mImage.data() + 8)) : 0;
}

int CW8LevelWPT::LinkCount() const {
    return mImage.size() >= 16 ? int(vl::LoadU32(mImage.data() + 12)) : 0;
}

void CW8LevelWPT::SetCounts(int points, int links) {
    vl::StoreU32(mImage.data() + 8, std::uint32_t(points));
    vl::StoreU32(mImage.data() + 12, std::uint32_t(links));
}

W8WayPoint CW8LevelWPT::GetWayPoint(int index) const {
    W8WayPoint p;
    if (!ValidPoint(index))
        return p;
    const std::uint8_t* b = mImage.data() + PointOffset(index);
    p.flags = b[0];
    p.moreFlags = b[1];
    p.firstLink = vl::LoadU16(b + 2);
    p.pos = {GetF(b + 4), GetF(b + 8), GetF(b + 12)};
    return p;
}

W8WayLink CW8LevelWPT::GetLink(int index) const {
    W8WayLink l;
    if (!ValidLink(index))
        return l;
    const std::uint8_t* b = mImage.data() + LinkOffset(index);
    l.flags = std::int32_t(vl::LoadU32(b));
    l.from = vl::LoadU16(b + 4);
    l.to = vl::LoadU16(b + 6);
    l.length = GetF(b + 8);
    l.next = vl::LoadU16(b + 12);
    return l;
}

void CW8LevelWPT::PutWayPoint(std::size_t offset, const W8WayPoint& p) {
    std::uint8_t* b = mImage.data() + offset;
    b[0] = p.flags;
    b[1] = p.moreFlags;
    vl::StoreU16(b + 2, p.firstLink);
    PutF(b + 4, p.pos.x);
    PutF(b + 8, p.pos.y);
    PutF(b + 12, p.pos.z);
}

void CW8LevelWPT::PutLink(std::size_t offset, const W8WayLink& l) {
    std::uint8_t* b = mImage.data() + offset;
    vl::StoreU32(b, std::uint32_t(l.flags));
    vl::StoreU16(b + 4, l.from);
    vl::StoreU16(b + 6, l.to);
    PutF(b + 8, l.length);
    vl::StoreU16(b + 12, l.next);
}

void CW8LevelWPT::SetFirstLink(int point, std::uint16_t link) {
    vl::StoreU16(mImage.data() + PointOffset(point) + 2, link);
}

void CW8LevelWPT::SetNext(int link, std::uint16_t next) {
    vl::StoreU16(mImage.data() + LinkOffset(link) + 12, next);
}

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
    PutF(mImage.data() + LinkOffset(position) + 8, l.length);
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

bool CW8LevelWPT::SetWayPoint(int position, const W8WayPoint& record) {
    if (!ValidPoint(position))
        return false;
    PutWayPoint(PointOffset(position), record);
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

int CW8LevelWPT::InsertWayPoint(int position, const W8WayPoint& record) {
    if (mImage.size() < 16)
        return -1; // nothing loaded
    const int points = WayPointCount();
    if (position < 0)
        position = points;
    if (position > points || points >= kMaxEntries)
        return -1;
    const int links = LinkCount();
    for (int i = 0; i < links; ++i) {
        std::uint8_t* b = mImage.data() + LinkOffset(i);
        for (int end = 4; end <= 6; end += 2)
            if (vl::LoadU16(b + end) >= position)
                vl::StoreU16(b + end, std::uint16_t(vl::LoadU16(b + end) + 1));
    }
    const std::size_t at = PointOffset(position);
    mImage.insert(mImage.begin() + std::ptrdiff_t(at), 16, 0);
    PutWayPoint(at, record);
    SetCounts(points + 1, links);
    SetModified();
    return position;
}

bool CW8LevelWPT::AddWayPoints(const std::vector<vl::Vec3>& points, const W8WayPoint& templ) {
    const int count = WayPointCount();
    if (mImage.size() < 16 || points.empty() || count + points.size() > std::size_t(kMaxEntries))
        return false;
    const std::size_t at = PointOffset(count);
    mImage.insert(mImage.begin() + std::ptrdiff_t(at), 16 * points.size(), 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        W8WayPoint p = templ;
        p.pos = points[i];
        PutWayPoint(at + 16 * i, p);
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
    auto renumber = [&](std::uint16_t v) -> std::uint16_t {
        if (v == p)
            v = n;
        return v > p ? std::uint16_t(v - 1) : v;
    };
    for (int i = 0; i < points; ++i)
        SetFirstLink(i, renumber(GetWayPoint(i).firstLink));
    for (int i = 0; i < links; ++i)
        if (i != position)
            SetNext(i, renumber(GetLink(i).next));
    const std::size_t at = LinkOffset(position);
    mImage.erase(mImage.begin() + std::ptrdiff_t(at), mImage.begin() + std::ptrdiff_t(at + 14));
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
    std::sort(links.rbegin(), links.rend());
    for (int i : links)
        removed.push_back(GetLink(i));
    for (int i : links)
        DeleteLink(i);
    const int remaining = LinkCount();
    for (int i = 0; i < remaining; ++i) {
        std::uint8_t* b = mImage.data() + LinkOffset(i);
        for (int end = 4; end <= 6; end += 2)
            if (vl::LoadU16(b + end) > position)
                vl::StoreU16(b + end, std::uint16_t(vl::LoadU16(b + end) - 1));
    }
    const std::size_t at = PointOffset(position);
    mImage.erase(mImage.begin() + std::ptrdiff_t(at), mImage.begin() + std::ptrdiff_t(at + 16));
    SetCounts(WayPointCount() - 1, remaining);
    SetModified();
    return true;
}

std::vector<int> CW8LevelWPT::LinkChain(int wayPoint) const {
    std::vector<int> chain;
    const int links = LinkCount();
    for (int link = GetWayPoint(wayPoint).firstLink;
         link != 0 && ValidLink(link) && int(chain.size()) <= links; link = GetLink(link).next)
        chain.push_back(link);
    return chain;
}

int CW8LevelWPT::AppendLink(const W8WayLink& record) {
    const int links = LinkCount();
    const std::vector<int> chain = LinkChain(record.from);
    const std::size_t at = LinkOffset(links);
    mImage.insert(mImage.begin() + std::ptrdiff_t(at), 14, 0);
    PutLink(at, record);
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
    mImage.insert(mImage.begin() + std::ptrdiff_t(at), 14, 0);
    PutLink(at, stored);
    SetCounts(points, links + 1);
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

bool CW8LevelWPT::SetLink(int position, const W8WayLink& record) {
    if (!ValidLink(position))
        return false;
    PutLink(LinkOffset(position), record);
    SetModified();
    return true;
}

std::vector<std::pair<vl::Vec3, vl::Vec3>> CW8LevelWPT::BuildLinkLines() const {
    std::vector<std::pair<vl::Vec3, vl::Vec3>> lines;
    const int links = LinkCount();
    for (int i = 1; i < links; ++i) {
        const W8WayLink l = GetLink(i);
        if (l.from == 0 || l.to == 0 || l.from == l.to || !ValidPoint(l.from) || !ValidPoint(l.to))
            continue;
        const vl::Vec3 a = GetWayPoint(l.from).pos, b = GetWayPoint(l.to).pos;
        lines.push_back({{a.x * kEditedScale, a.y * kEditedScale + 2.0f, a.z * kEditedScale},
                         {b.x * kEditedScale, b.y * kEditedScale, b.z * kEditedScale}});
    }
    return lines;
}
