/*
 * Keeps one list of a location's way points and a second of the links of the selected one, and
 * carries out the edits on both. A command typically commits the pending edit, lets a dialog
 * callback change a copy, opens an undo command, changes the CW8LevelWPT file and marks the
 * command done; the rows and the 3D view follow. Way point 0 is no list entry, so row r holds way
 * point r + 1. Selection changes pass through OnListSelectionChanged, which rebuilds the link
 * rows. Undo and redo end in AfterReplay, which brings the rows in line with the file.
 */
#include "w8/location/entity_pages/WayPointsPageController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/MazeGen.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/entity_pages/MonsterForms.h"

#include <algorithm>
#include <map>

namespace {

// Both bits lie above the 24 low bits of kNewLinkFlags, as kDoorFlag does, so a new link starts
// with its three boxes clear.
constexpr std::int32_t kFlag1Bit = 0x01000000, kFlag6Bit = 0x20000000;

std::wstring Yes(bool set) {
    return set ? LoadResString(kIdsYes) : std::wstring();
}

// A copied way point (never the file's first, which is no way point of the list) with the links that
// start at it, in its chain's order, as the source held them before the paste added anything.
struct WayPointCopy {
    std::int32_t index = 0;
    W8WayPoint point;
    std::vector<W8WayLink> links;
};

struct WayPointTraits {
    using File = CW8LevelWPT;
    using Record = WayPointCopy;
    static File& Of(ILocationEditor& editor) { return editor.GetWPT(); }
    static const File* Source(ILocationEditor& editor, int location, File& read) {
        return OtherLocationWpt(editor, location, read);
    }
    // Collects the point and its outgoing links by walking the chain from firstLink. Link 0 ends
    // the chain, and so does a number past the link count. Index 0 or one outside the file gives
    // false and leaves the copy as it was.
    static bool Read(const File& wpt, std::int32_t index, Record& copy) {
        if (index <= 0 || index >= wpt.WayPointCount())
            return false;
        copy.index = index;
        copy.point = wpt.GetWayPoint(index);
        std::vector<bool> seen(std::size_t(wpt.LinkCount()), false);
        for (std::uint16_t l = copy.point.firstLink; l > 0 && l < seen.size() && !seen[l];) {
            seen[l] = true; // a damaged chain that loops ends here
            const W8WayLink link = wpt.GetLink(l);
            if (link.from == index)
                copy.links.push_back(link);
            l = link.next;
        }
        return true;
    }
};

} // namespace

// ---- the dialogs' rules ----

WayPointForm::Flags WayPointForm::ReadFlags(const W8WayPoint& p) {
    // The values fill Flags by position, so their order has to follow the members in the header:
    // flag1, flag2, flag5, flag7, then more5 to more7.
    return {(p.flags & 0x01) != 0,    (p.flags & 0x02) != 0,     (p.flags & 0x10) != 0,
            (p.flags & 0x40) != 0,    (p.moreFlags & 0x10) != 0, (p.moreFlags & 0x20) != 0,
            (p.moreFlags & 0x40) != 0};
}

// The mask 0x53 is 0x01, 0x02, 0x10 and 0x40 together, and 0x70 the three bits of moreFlags. A new
// box needs its bit in the mask, or it could be set but not cleared. Flags 0x8C with flag1 alone
// ticked become 0x8D.
void WayPointForm::ApplyFlags(W8WayPoint& p, const Flags& f) {
    // The bits without a box are the game's own: they stay as they were.
    p.flags = std::uint8_t((p.flags & ~0x53) | (f.flag1 ? 0x01 : 0) | (f.flag2 ? 0x02 : 0) |
                           (f.flag5 ? 0x10 : 0) | (f.flag7 ? 0x40 : 0));
    p.moreFlags = std::uint8_t((p.moreFlags & ~0x70) | (f.more5 ? 0x10 : 0) | (f.more6 ? 0x20 : 0) |
                               (f.more7 ? 0x40 : 0));
}

// Clamps in typed units, stores the scaled value and returns the clamped typed one. The component
// is indexed from pos.x, which relies on x, y and z lying in a row; an axis outside 0 to 2 goes to
// the nearest.
float WayPointForm::SetCoordinate(W8WayPoint& p, int axis, float typed) {
    const float kept = MonsterCoordinates::Clamp(typed);
    (&p.pos.x)[std::clamp(axis, 0, 2)] = kept * kStoredScale;
    return kept;
}

WayLinkForm::Flags WayLinkForm::ReadFlags(const W8WayLink& l) {
    return {(l.flags & WayPointsPageController::kDoorFlag) != 0, (l.flags & kFlag1Bit) != 0,
            (l.flags & kFlag6Bit) != 0};
}

void WayLinkForm::ApplyFlags(W8WayLink& l, const Flags& f) {
    const auto put = [&l](std::int32_t bit, bool on) { l.flags = on ? (l.flags | bit) : (l.flags & ~bit); };
    put(WayPointsPageController::kDoorFlag, f.door);
    put(kFlag1Bit, f.flag1);
    put(kFlag6Bit, f.flag6);
    // The old length is not kept, so clearing the box later does not bring it back.
    if (f.flag1)
        l.length = 0.0f;
}

// ---- rows ----

W8PageRow WayPointsPageController::MakeRow(const CW8LevelWPT& wpt, int index) {
    const W8WayPoint p = wpt.GetWayPoint(index);
    const vl::Vec3 at = p.pos * (1.0f / kStoredScale);
    W8PageRow row;
    // The first cell is the way point's number, which ShiftRows rewrites when indices move. The
    // last shows the position in typed units in the order x, z, y, with the height at the end.
    row.cells = {vl::FormatW(L"%i", index),
                 Yes(p.flags & 0x01),
                 Yes(p.flags & 0x02),
                 Yes(p.flags & 0x10),
                 Yes(p.flags & 0x40),
                 Yes(p.moreFlags & 0x10),
                 Yes(p.moreFlags & 0x20),
                 Yes(p.moreFlags & 0x40),
                 vl::FormatW(L"{%.4f, %.4f, %.4f}", double(at.x), double(at.z), double(at.y))};
    row.image = kRowImage;
    row.data = index;
    return row;
}

// A link can be shown from either end: outgoing picks the far end for the first cell, and the
// image. AddLinkRecord and ModifyLink later read the image back as the row's direction, so the two
// images must stay different.
W8PageRow WayPointsPageController::MakeLinkRow(const CW8LevelWPT& wpt, int link, bool outgoing) {
    const W8WayLink l = wpt.GetLink(link);
    W8PageRow row;
    row.cells = {vl::FormatW(L"%i", int(outgoing ? l.to : l.from)),
                 vl::FormatW(L"%.4f", double(l.length / kStoredScale)), Yes(l.flags & kFlag1Bit),
                 Yes(l.flags & kDoorFlag), Yes(l.flags & kFlag6Bit)};
    row.image = outgoing ? kOutgoingImage : kIncomingImage;
    row.data = link;
    return row;
}

void WayPointsPageController::UpdateContents() {
    // While the page is hidden the reload request stays pending, and the rows are built at an
    // update with the page in view.
    if (!IsVisible() || !NeedsReload())
        return;
    DoneReload();
    if (m_initialEntity > 0)
        m_remembered = m_initialEntity;
    m_initialEntity = -1;
    Fill();
}

void WayPointsPageController::Fill() {
    const CW8LevelWPT& wpt = m_editor.GetWPT();
    std::vector<W8PageRow> rows;
    for (int i = 1; i < wpt.WayPointCount(); ++i)
        rows.push_back(MakeRow(wpt, i));
    SetRows(std::move(rows));
    SelectRemembered();
}

// Called once the file has changed. Both branches end in SelectRemembered, so callers set
// m_remembered first.
void WayPointsPageController::FillAfterCountChange(std::int32_t index, int delta) {
    if (ShiftRows(index, delta))
        SelectRemembered();
    else
        Fill();
}

bool WayPointsPageController::ShiftRows(std::int32_t index, int delta) {
    // Row r lists way point r + 1 as long as the rows were made by Fill and kept by this function.
    const CW8LevelWPT& wpt = m_editor.GetWPT();
    const int count = int(Rows().size());
    // Compares the old rows with the changed file. With 5 rows and way point 3 taken out, the file
    // holds 5 entries counting point 0, so both sides give 4 and the shift goes on. An insertion
    // may also name count + 1, the place after the last row.
    if (count + delta != wpt.WayPointCount() - 1 || index < 1 || index > count + (delta > 0 ? 1 : 0) ||
        (count > 0 && (Rows().front().data != 1 || Rows().back().data != count)))
        return false;
    const int row = index - 1;
    if (delta < 0)
        EraseRow(row);
    else
        InsertRow(row, MakeRow(wpt, index));
    // After 3 of 5 is deleted, the rows of old 4 and 5 become 3 and 4. After an insertion the loop
    // starts one row later, since MakeRow has numbered the new row. The data and the first cell
    // change together, because lookups use the one and the list shows the other.
    std::vector<W8PageRow>& rows = RowsToRenumber();
    for (std::size_t r = std::size_t(row) + (delta > 0 ? 1 : 0); r < rows.size(); ++r) {
        rows[r].data = std::int32_t(r) + 1;
        rows[r].cells.front() = std::to_wstring(rows[r].data);
    }
    return true;
}

// Falls back to the first row when the remembered way point has no row, and to no selection in an
// empty list.
void WayPointsPageController::SelectRemembered() {
    int row = FindRowByData(m_remembered);
    if (row < 0 && !Rows().empty())
        row = 0;
    OnListSelectionChanged(row < 0 ? std::vector<int>{} : std::vector<int>{row});
}

void WayPointsPageController::Reload() {
    m_editor.RebuildLayer(kKind);
    SetReload();
    UpdateContents();
}

std::int32_t WayPointsPageController::SelectedWayPoint() const {
    return SelectedRows().empty() ? -1 : Rows()[std::size_t(SelectedRows().front())].data;
}

// The selection is set before FillLinks, which asks SelectedWayPoint whose links to list.
void WayPointsPageController::OnListSelectionChanged(std::vector<int> rows) {
    SetSelectedRows(std::move(rows));
    FillLinks();
    RequestSelectionSync();
}

void WayPointsPageController::SelectEntity(std::int32_t index, int kind, int, int) {
    (void)kind;
    const int row = index <= 0 ? -1 : FindRowByData(index);
    OnListSelectionChanged(row < 0 ? std::vector<int>{} : std::vector<int>{row});
}

// Lists the links that start at the point, then those that end there, and selects the first.
// Without a selected point both vectors stay empty, and the change is still notified.
void WayPointsPageController::FillLinks() {
    m_linkRows.clear();
    m_linkSelected.clear();
    const std::int32_t point = SelectedWayPoint();
    if (point > 0) {
        const CW8LevelWPT& wpt = m_editor.GetWPT();
        std::vector<int> starting, ending;
        wpt.FindWayPointLinks(point, starting, ending);
        for (int link : starting)
            m_linkRows.push_back(MakeLinkRow(wpt, link, true));
        for (int link : ending)
            m_linkRows.push_back(MakeLinkRow(wpt, link, false));
        if (!m_linkRows.empty())
            m_linkSelected = {0};
    }
    NotifyRowsChanged();
}

void WayPointsPageController::OnLinkSelectionChanged(std::vector<int> rows) {
    // Rows outside the list are dropped, so the kept ones can index m_linkRows.
    std::erase_if(rows, [this](int row) { return row < 0 || std::size_t(row) >= m_linkRows.size(); });
    m_linkSelected = std::move(rows);
    NotifyRowsChanged();
}

// ---- moves ----

std::wstring WayPointsPageController::GetEntityName(std::int32_t index, int kind) const {
    (void)kind;
    // Point 0 stands for no point and has no row.
    const CW8LevelWPT& wpt = m_editor.GetWPT();
    return index >= 1 && index < wpt.WayPointCount() ? FirstCell(MakeRow(wpt, index)) : std::wstring();
}

int WayPointsPageController::GetTransformCaps(std::int32_t index) const {
    (void)index;
    return kCapMoveVertical | kCapMoveHorizontal | kCapFloor;
}

vl::Vec3 WayPointsPageController::GetEntityPosition(std::int32_t index) const {
    const CW8LevelWPT& wpt = m_editor.GetWPT();
    return index > 0 && index < wpt.WayPointCount() ? wpt.GetWayPoint(index).pos : vl::Vec3{};
}

vl::Vec3 WayPointsPageController::GetSelectionPosition() const {
    return GetEntityPosition(SelectedWayPoint());
}

void WayPointsPageController::BeginTransform(int mode) {
    m_editor.CommitPendingEdit();
    // Only a move starts a transform here, in line with GetTransformCaps, which offers neither
    // turning nor scaling.
    if (SelectedWayPoint() > 0 && mode == kTransformMove)
        BeginEntityTransform(UndoOpForTransformMode(mode), true);
}

void WayPointsPageController::MoveSelection(vl::Vec3 delta) {
    const std::int32_t index = TransformedEntity();
    if (index < 0 || !m_editor.GetWPT().MoveWayPoint(index, delta))
        return;
    SetRow(FindRowByData(index), MakeRow(m_editor.GetWPT(), index));
    // The link rows show lengths, which may change with the moved end, so they are read again.
    FillLinks();
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.MoveEntityIn3D(index, kKind, GetEntityPosition(index));
}

// ---- way points ----

std::int32_t WayPointsPageController::AddWayPointRecord(const W8WayPoint& point) {
    m_editor.CommitPendingEdit();
    CW8LevelWPT& wpt = m_editor.GetWPT();
    W8WayPoint record = point;
    // The given point may be a copy whose firstLink numbers a chain in its source. The new record
    // starts without links; AddLinkRecord adds them afterwards.
    record.firstLink = 0;
    // Appending leaves the indices of the present way points alone, on which their links and the
    // map in PasteFromClipboard rely. The least index is 1, so the point does not take place 0 in
    // an empty file.
    const std::int32_t at = std::max(wpt.WayPointCount(), 1);
    Command command(*this, kOpAddition, at, kKind);
    const int index = command.IsOpen() ? wpt.InsertWayPoint(at, record) : -1;
    if (index < 0)
        return -1;
    command.SetIndex(index);
    if (!command.Done(Change::None))
        return -1;
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.OnEntityInserted(index, kKind);
    m_remembered = index;
    FillAfterCountChange(index, 1);
    return index;
}

std::int32_t WayPointsPageController::AddWayPoint(int row) {
    m_editor.CommitPendingEdit();
    W8WayPoint point;
    // Only the two flag bytes come from the row; without a valid row the defaults stay. Cancelling
    // the dialog returns before an undo command is opened.
    if (row >= 0 && std::size_t(row) < Rows().size()) {
        const W8WayPoint from = m_editor.GetWPT().GetWayPoint(Rows()[std::size_t(row)].data);
        point.flags = from.flags;
        point.moreFlags = from.moreFlags;
    }
    point.pos = m_editor.GetCameraPosition(true, kKind);
    if (!m_editPoint || !m_editPoint(point))
        return -1;
    return AddWayPointRecord(point);
}

std::int32_t WayPointsPageController::AddLinkedWayPoint(int row) {
    if (row < 0 || std::size_t(row) >= Rows().size()) {
        // Nothing to link the new way point to.
        m_editor.ShowMessage(LoadResString(kIdsNothingToLink), vl::kMbIconInformation);
        return -1;
    }
    // The old index still holds after the addition, because new points are appended. The point and
    // each link have their own dialog and undo command, so a cancelled link leaves the point and
    // the other link in place, and the new index is returned all the same.
    const std::int32_t old = Rows()[std::size_t(row)].data;
    const std::int32_t added = AddWayPoint(row);
    if (added < 0)
        return -1;
    AddLink(added, old);
    AddLink(old, added);
    FillLinks();
    return added;
}

bool WayPointsPageController::ModifyWayPoint(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size() || !m_editPoint)
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    CW8LevelWPT& wpt = m_editor.GetWPT();
    W8WayPoint point = wpt.GetWayPoint(index);
    if (!m_editPoint(point) ||
        !RunCommand(kOpModification, index, Change::None, [&] { return wpt.SetWayPoint(index, point); }))
        return false;
    SetRow(row, MakeRow(wpt, index));
    FillLinks();
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.UpdateEntityIn3D(index, kKind);
    m_editor.Redraw3D();
    return true;
}

bool WayPointsPageController::DeleteWayPoint(int row, bool ask) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= Rows().size() || (ask && !ConfirmDelete(false)))
        return false;
    const std::int32_t index = Rows()[std::size_t(row)].data;
    std::vector<int> links;
    std::vector<W8WayLink> removed;
    if (!RunCommand(kOpDeletion, index, Change::None,
                    [&] { return m_editor.GetWPT().DeleteWayPoint(index, links, removed); }))
        return false;
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.OnEntityRemoved(index, kKind, false);
    // The next way point has moved down to this index and becomes the selected one: after deleting
    // 3 of 5, old 4 is selected as 3. After deleting the last, SelectRemembered takes the first
    // row.
    m_remembered = index;
    FillAfterCountChange(index, -1);
    return true;
}

void WayPointsPageController::DeleteSelection() {
    DeleteWayPoint(SelectedRows().empty() ? -1 : SelectedRows().front(), true);
}

// ---- links ----

std::int32_t WayPointsPageController::AddLink(std::int32_t from, std::int32_t to) {
    // A negative end asks for the picker, with the selected way point as the start.
    // AddLinkedWayPoint passes both ends and so skips it.
    if (from < 0 || to < 0) {
        from = SelectedWayPoint();
        to = -1;
        if (from <= 0 || !m_pick || !m_pick(to))
            return -1;
    }
    if (from == to) {
        m_editor.ShowMessage(LoadResString(kIdsSameWayPoint), vl::kMbOk);
        return -1;
    }
    W8WayLink link;
    link.flags = kNewLinkFlags;
    link.from = std::uint16_t(from);
    link.to = std::uint16_t(to);
    if (!m_editLink || !m_editLink(link))
        return -1;
    return AddLinkRecord(link, true);
}

std::int32_t WayPointsPageController::AddLinkRecord(const W8WayLink& link, bool interactive) {
    m_editor.CommitPendingEdit();
    CW8LevelWPT& wpt = m_editor.GetWPT();
    std::vector<int> starting, ending;
    // The limit counts the links that start at link.from, not those that end there. AddLink can
    // still refuse after this check, and then the same message is shown.
    wpt.FindWayPointLinks(link.from, starting, ending);
    if (int(starting.size()) >= CW8LevelWPT::kMaxLinksPerPoint) {
        if (interactive)
            m_editor.ShowMessage(LoadResString(kIdsWayPointsPageControllerTooManyLinks),
                                 vl::kMbIconInformation);
        return -1;
    }
    // The step's entity index is a link number, so extra[0] carries the way point that AfterReplay
    // has to select. LinkCount is a provisional index until SetIndex gives the real one.
    const int extra[2] = {link.from, 0};
    Command command(*this, kOpLinkAddition, wpt.LinkCount(), kKind, true, {}, extra);
    if (!command.IsOpen())
        return -1;
    const int index = wpt.AddLink(link);
    if (index < 0) {
        if (interactive)
            m_editor.ShowMessage(LoadResString(kIdsWayPointsPageControllerTooManyLinks),
                                 vl::kMbIconInformation);
        return -1;
    }
    command.SetIndex(index);
    if (!command.Done(Change::None))
        return -1;
    FillLinks();
    // FillLinks has selected the first link; the new one takes its place if it starts at the
    // selected point. The return link of AddLinkedWayPoint ends there, so the first stays
    // selected.
    for (std::size_t r = 0; r < m_linkRows.size(); ++r)
        if (m_linkRows[r].data == index && m_linkRows[r].image == kOutgoingImage)
            m_linkSelected = {int(r)};
    NotifyRowsChanged();
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.Redraw3D();
    return index;
}

bool WayPointsPageController::ModifyLink(int row) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= m_linkRows.size() || !m_editLink)
        return false;
    const std::int32_t index = m_linkRows[std::size_t(row)].data;
    CW8LevelWPT& wpt = m_editor.GetWPT();
    W8WayLink link = wpt.GetLink(index);
    if (!m_editLink(link))
        return false;
    const int extra[2] = {SelectedWayPoint(), 0};
    Command command(*this, kOpLinkModification, index, kKind, true, {}, extra);
    if (!command.IsOpen() || !wpt.SetLink(index, link) || !command.Done(Change::None))
        return false;
    // The row is replaced in place, its direction read from its old image, so the link selection
    // stays as it was.
    m_linkRows[std::size_t(row)] =
        MakeLinkRow(wpt, index, m_linkRows[std::size_t(row)].image == kOutgoingImage);
    NotifyRowsChanged();
    // The dialog may have given the link other ends.
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.Redraw3D();
    return true;
}

bool WayPointsPageController::DeleteLink(int row, bool ask) {
    m_editor.CommitPendingEdit();
    if (row < 0 || std::size_t(row) >= m_linkRows.size())
        return false;
    if (ask && m_editor.ShowMessage(
                   vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsWayPointLink).c_str()),
                   vl::kMbYesNoCancel) != vl::kIdYes)
        return false;
    // The link's number is read before FillLinks clears the rows, and extra[0] again names the way
    // point to select on undo or redo.
    const std::int32_t index = m_linkRows[std::size_t(row)].data;
    const int extra[2] = {SelectedWayPoint(), 0};
    Command command(*this, kOpLinkDeletion, index, kKind, true, {}, extra);
    if (!command.IsOpen() || !m_editor.GetWPT().DeleteLink(index) || !command.Done(Change::None))
        return false;
    FillLinks();
    m_editor.UpdateEntityIn3D(0, kKind);
    m_editor.Redraw3D();
    return true;
}

// ---- paste ----

void WayPointsPageController::PasteFromClipboard() {
    if (CopiedIndices().empty())
        return;
    OnListSelectionChanged({});
    // The way points first, then the links among them.
    std::map<std::int32_t, std::int32_t> added;
    std::vector<WayPointCopy> pasted;
    PasteCopies<WayPointTraits>([&](const WayPointCopy& copy) {
        if (const std::int32_t at = AddWayPointRecord(copy.point); at >= 0) {
            added[copy.index] = at;
            pasted.push_back(copy);
        }
    });
    for (const WayPointCopy& copy : pasted)
        for (const W8WayLink& from : copy.links)
            if (const auto to = added.find(from.to); to != added.end()) {
                // A fresh link takes over the flags alone; the source's next would number a link
                // of the source's chain.
                W8WayLink link;
                link.flags = from.flags;
                link.from = std::uint16_t(added[copy.index]);
                link.to = std::uint16_t(to->second);
                AddLinkRecord(link, false);
            }
    Fill();
}

// ---- maze ----

std::int32_t WayPointsPageController::AddMazeEntities(CW8LocationMazeGen& maze) {
    m_editor.CommitPendingEdit();
    CW8LevelWPT& wpt = m_editor.GetWPT();
    // One command spans all points and links, so the whole maze is one undo step; its index -1
    // names no way point.
    Command command(*this, kOpMassiveChange, -1, kKind);
    if (!command.IsOpen())
        return -1;
    command.KeepStatusLine();
    const int cols = maze.m_info.nWidth, rows = maze.m_info.nHeight;
    const auto cell = [&maze](int c, int r) { return maze.GetCell(c, r); };
    // A cell outside the maze counts as closed whatever its other bits say.
    const auto open = [](std::int32_t v, std::int32_t bits) {
        return (v & MAZE_OUTSIDE) == 0 && (v & bits) != 0;
    };
    const auto sides = [](std::int32_t v) {
        int n = 0;
        for (std::int32_t bit : {MAZE_OPEN_N, MAZE_OPEN_E, MAZE_OPEN_S, MAZE_OPEN_W})
            n += (v & bit) != 0;
        return n;
    };
    // Holds the way point index of each cell, row by row: with 4 columns, column 2 of row 1 is
    // entry 6. 0 can mean "no way point" because the indices given out start at 1 or higher.
    std::vector<int> table(std::size_t(std::max(cols, 0)) * std::size_t(std::max(rows, 0)), 0);
    std::vector<vl::Vec3> points;
    // The indices are given out before the points exist. They hold only if AddWayPoints appends
    // the points in the order collected here.
    int next = std::max(wpt.WayPointCount(), 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::int32_t v = cell(c, r);
            if (v & MAZE_OUTSIDE)
                continue;
            const bool ns = (v & (MAZE_OPEN_N | MAZE_OPEN_S)) != 0,
                       ew = (v & (MAZE_OPEN_E | MAZE_OPEN_W)) != 0;
            // A bend or junction is open along both axes; a straight corridor gets no way point.
            bool wanted = ns && ew;
            // A crossing is left out when its west and east neighbours are open north and south,
            // and its north and south neighbours open east and west, as around the middle cell of
            // an open 3 by 3 room.
            if (wanted && (v & MAZE_OPEN_ANY) == MAZE_OPEN_ANY) {
                const auto straightNS = [&](int cc, int rr) {
                    const std::int32_t w = cell(cc, rr);
                    return open(w, MAZE_OPEN_N) && open(w, MAZE_OPEN_S);
                };
                const auto straightEW = [&](int cc, int rr) {
                    const std::int32_t w = cell(cc, rr);
                    return open(w, MAZE_OPEN_E) && open(w, MAZE_OPEN_W);
                };
                if (straightNS(c - 1, r) && straightNS(c + 1, r) && straightEW(c, r - 1) &&
                    straightEW(c, r + 1))
                    wanted = false;
            }
            if (!wanted && maze.m_locInfo.bWayPointsInDeadEnds && sides(v) == 1)
                wanted = true;
            if (!wanted)
                continue;
            table[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = next++;
            points.push_back(maze.GetCellPosition(c, r, 0, 2, 0.0f) * kStoredScale);
        }
    W8WayPoint templ;
    templ.moreFlags = 0x10;
    std::vector<W8WayLink> links;
    if (!points.empty() && wpt.AddWayPoints(points, templ)) {
        const auto at = [&](int c, int r) {
            return table[std::size_t(r) * std::size_t(cols) + std::size_t(c)];
        };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int from = at(c, r);
                if (from == 0)
                    continue;
                const std::int32_t v = cell(c, r);
                // Walks from a way point's cell east or south to the next one and records one
                // link. Using just these two directions meets each pair once. In a corridor with
                // way points in columns 1 and 4 and a west door in column 3, the link gets
                // kDoorFlag.
                const auto search = [&](bool east) {
                    bool door = false;
                    for (int k = (east ? c : r) + 1; k < (east ? cols : rows); ++k) {
                        const int cc = east ? k : c, rr = east ? r : k;
                        const std::int32_t w = cell(cc, rr);
                        if (!open(w, east ? MAZE_OPEN_W : MAZE_OPEN_N))
                            return;
                        if (w & (east ? MAZE_DOOR_W : MAZE_DOOR_N))
                            door = true;
                        const int to = at(cc, rr);
                        if (to != 0) {
                            W8WayLink link;
                            link.flags = kNewLinkFlags | (door ? kDoorFlag : 0);
                            link.from = std::uint16_t(from);
                            link.to = std::uint16_t(to);
                            links.push_back(link);
                            return;
                        }
                        // A cell without a way point that opens sideways is a crossing left out
                        // above; no link is led through it.
                        if (open(w, east ? (MAZE_OPEN_N | MAZE_OPEN_S) : (MAZE_OPEN_E | MAZE_OPEN_W)))
                            return;
                    }
                };
                if (open(v, MAZE_OPEN_E) && c < cols - 1)
                    search(true);
                if (open(v, MAZE_OPEN_S) && r < rows - 1)
                    search(false);
            }
        if (!links.empty())
            wpt.AddLinkPairs(links);
    }
    if (!command.Done(Change::None))
        return -1;
    // Many rows may have come at once, which ShiftRows does not cover, so the list is rebuilt. The
    // result is -1 after success too, as no single way point stands for the maze.
    Reload();
    return -1;
}

// ---- undo ----

void WayPointsPageController::AfterReplay(bool undo, const W8LocationUndoStep& step) {
    // The file has to hold the replayed state already, since ShiftRows compares its count. An
    // undone deletion or a redone addition brings a row back (+1); an undone addition or a redone
    // deletion takes one away (-1). Other steps, a maze among them, rebuild the list.
    ForgetTransform();
    m_editor.RebuildLayer(kKind);
    const bool linkStep = step.operation == kOpLinkAddition || step.operation == kOpLinkDeletion ||
                          step.operation == kOpLinkModification;
    m_remembered = linkStep ? step.extra[0] : step.entityIndex;
    // A way point deleted or added comes back or goes again: only its row changes.
    if (step.operation == kOpDeletion || step.operation == kOpAddition)
        FillAfterCountChange(step.entityIndex, (step.operation == kOpDeletion) == undo ? 1 : -1);
    else
        Fill();
    // The link rows now belong to the way point from extra[0]; the row with the step's link number
    // is selected, and if there is none the first link stays selected.
    if (linkStep)
        for (std::size_t r = 0; r < m_linkRows.size(); ++r)
            if (m_linkRows[r].data == step.entityIndex)
                OnLinkSelectionChanged({int(r)});
}

void WayPointsPageController::UndoStep(const W8LocationUndoStep& step) {
    AfterReplay(true, step);
}

void WayPointsPageController::RedoStep(const W8LocationUndoStep& step) {
    AfterReplay(false, step);
}
