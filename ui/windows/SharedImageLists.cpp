/*
 * Fills 16 x 16 image lists, either with badges drawn at run time or, for the W8 list, with game
 * pictures followed by badges. An icon's position in its list is its identity: the same number
 * selects the badge's colour and its label, so the order of adding matters. Each builder creates
 * the list, adds the images in index order and reports success only when the final count is the
 * expected one.
 */
#include "ui/windows/SharedImageLists.h"

#include "app/EntityKinds.h"
#include "ui/windows/W8GameIcons.h"

#include <wx/dcmemory.h>
#include <wx/font.h>

#include <cwctype>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Fills the area around a badge and is passed to AddStrip as the mask; a badge colour equal to it
// would be masked out as well.
const vl::Rgb kMask{255, 0, 255};

} // namespace

// Any character that is neither letter nor digit ends a word, and digits count as initials: "Level
// 2" gives "L2". A name without letters or digits gives an empty label.
std::wstring BadgeInitials(const std::wstring& name) {
    std::wstring initials;
    bool wordStart = true;
    for (wchar_t c : name) {
        if (std::iswalnum(c)) {
            if (wordStart && initials.size() < 2)
                initials += wchar_t(std::towupper(c));
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    // A single initial is filled up with the name's second character when that is a letter, so
    // "Monster" gives "Mo" and "A" stays "A".
    if (initials.size() == 1 && name.size() > 1 && std::iswalpha(name[1]))
        initials += wchar_t(std::towlower(name[1]));
    return initials;
}

namespace {

// The label function gets the icon's index, which also picks the colour. An image that could not
// be added shows up in the closing count check, not in the loop.
bool BuildList(CImageList& list, int count, const std::function<std::wstring(int)>& label) {
    if (!list.Create(16, 16))
        return false;
    for (int i = 0; i < count; ++i)
        list.AddStrip(DrawBadgeIcon(label(i), i), kMask);
    return list.GetImageCount() == count;
}

} // namespace

vl::PixelBuffer DrawBadgeIcon(const std::wstring& label, int index, int size) {
    static const wxColour kColours[] = {{52, 101, 164}, {78, 154, 6},  {204, 0, 0},   {196, 160, 0},
                                        {117, 80, 123}, {206, 92, 0},  {6, 152, 154}, {85, 87, 83},
                                        {143, 89, 2},   {32, 74, 135}, {78, 120, 40}, {164, 0, 0}};
    wxBitmap bitmap(size, size, 24);
    {
        // The inner block ends the DC before the pixels are read, because a bitmap should not be
        // read while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(kMask.r, kMask.g, kMask.b)));
        dc.Clear();
        // The twelve colours repeat: index 13 gets the second one again. A negative index takes
        // the first, since converting it to an unsigned size would give an arbitrary entry.
        const wxColour& fill = kColours[std::size_t(index < 0 ? 0 : index) % std::size(kColours)];
        dc.SetPen(wxPen(fill.ChangeLightness(70)));
        dc.SetBrush(wxBrush(fill));
        dc.DrawRoundedRectangle(0, 1, size, size - 2, 3);
        // Two characters need the smaller font to fit the badge.
        dc.SetFont(wxFont(wxFontInfo(label.size() > 1 ? 6 : 8).Family(wxFONTFAMILY_SWISS).Bold()));
        dc.SetTextForeground(*wxWHITE);
        dc.DrawLabel(label, wxRect(0, 0, size, size), wxALIGN_CENTER);
    }
    return vl::BitmapPixels(bitmap);
}

namespace {

// Searches the kinds from 0 upwards for one that uses this icon, so when several share it the
// lowest kind gives the initials. An icon used by no kind is labelled with its number.
std::wstring EntityIconLabel(int icon) {
    for (int kind = 0; kind <= kEntityKindLast; ++kind)
        if (GetEntityKindIconIndex(EntityKind(kind)) == icon)
            return BadgeInitials(GetEntityKindName(EntityKind(kind), false));
    return std::to_wstring(icon);
}

// The first icons of the entity-kind list are frames of the game's own pictures.
std::vector<W8GameIcon> EntityGameIcons() {
    static const std::pair<const wchar_t*, int> kPictures[] = {
        {L"icons\\conditions\\possessed.sti", 0},
        {L"icons\\enchantments\\eye4eye.sti", 0},
        {L"npc interaction\\npc_itemfilters.sti", 5},
        {L"npc interaction\\npc_itemfilters.sti", 20},
        {L"icons\\conditions\\slowed.sti", 0},
        {L"icons\\travelingspells\\light.sti", 0},
        {L"icons\\travelingspells\\x_ray.sti", 0},
        {L"icons\\conditions\\turncoat.sti", 0},
        {L"icons\\travelingspells\\missile_shield.sti", 0},
        {L"main interface\\icons_portrait_jewels.sti", 3},
        {L"icons\\partyspells\\ring_of_fire.sti", 0},
        {L"icons\\enchantments\\body_stone.sti", 0},
        {L"icons\\enchantments\\razor_cloak.sti", 0},
        {L"fonts\\dialog_font.sti", 0},
        {L"icons\\partyspells\\draining_cloud.sti", 0},
        {L"main interface\\icons_portrait_jewels.sti", 6},
        {L"icons\\travelingspells\\shadow_hound.sti", 0},
        {L"main interface\\icons_portrait.sti", 364},
        {L"main interface\\icons_portrait.sti", 361},
        {L"icons\\conditions\\missing.sti", 0},
        {L"icons\\conditions\\asleep.sti", 0},
        {L"main interface\\icons_portrait_jewels.sti", 4},
        {L"main interface\\icons_portrait_jewels.sti", 2},
        {L"icons\\enchantments\\super_man.sti", 0},
        {L"icons\\conditions\\blind.sti", 0}};
    std::vector<W8GameIcon> icons;
    // The label is built before the entry is added, so icons.size() is the entry's own index.
    // Moving a row in kPictures therefore gives its picture to another icon number.
    for (const auto& [file, frame] : kPictures)
        icons.push_back({file, frame, EntityIconLabel(int(icons.size()))});
    return icons;
}

} // namespace

bool BuildW8ImageList(CImageList& list) {
    if (!list.Create(16, 16))
        return false;
    const std::vector<W8GameIcon> game = EntityGameIcons();
    list.AddStrip(ReadW8GameIcons(game, 16, 16, kW8IconMask).strip, kW8IconMask);
    // Badges continue where the pictures end: 25 pictures take icons 0 to 24, and badges fill 25
    // to 53. A picture strip that came out short would shift these badges, which the count check
    // below reports as failure.
    for (int i = int(game.size()); i < kW8ImageCount; ++i)
        list.AddStrip(DrawBadgeIcon(EntityIconLabel(i), i), kMask);
    return list.GetImageCount() == kW8ImageCount;
}

bool BuildNumberedImageList(CImageList& list, int count) {
    return BuildList(list, count, [](int icon) { return std::to_wstring(icon); });
}

bool BuildPictureImageList(CImageList& list) {
    return BuildNumberedImageList(list, kPictureImageCount);
}

bool LoadToolImageList(CImageList& list) {
    return BuildNumberedImageList(list, kToolImageCount);
}
