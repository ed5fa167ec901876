/*
 * Builds the badge pictures for the map lists and trees. GetMapPictureList draws a layout's list
 * on first use, taking the text of each badge from LabelOf, and returns the same list afterwards.
 */
#include "w7/maps/windows/MapPictureList.h"

#include "platform/windows/Bitmaps.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/maps/W7Map.h"

#include <wx/icon.h>

#include <string>

namespace {

// 48 places for event kinds plus 19 effect roles, indexes 0 to 66.
constexpr int kImageCount = 67;
const vl::Rgb kMask{255, 0, 255};

// Signs of the effect roles 0..18: switching off, on, the two outcomes of a test, and the buttons.
std::wstring RoleLabel(int role) {
    // Role 16 is blank because its place, 48 + 16 = 64, holds the W6 question.
    static const wchar_t* const kLabels[] = {L"x",  L"+",  L"-",  L"ok", L"no", L"ok", L"no",
                                             L"P",  L"N",  L"ok", L"no", L"al", L"de", L"B",
                                             L"ok", L"no", L"",   L"ok", L"no"};
    return role >= 0 && role < int(std::size(kLabels)) ? kLabels[role] : std::wstring();
}

std::wstring LabelOf(W7Layout layout, int image) {
    if (image >= kMapEffectImageBase && image != 64)
        return RoleLabel(image - kMapEffectImageBase);
    // Reverses GetMapPictureIndex: image 4 belongs to kind 5.
    int kind = image + 1;
    if (layout == W7Layout::W6 && image == 64)
        kind = kEventQuestionOrTimeCheck;
    if (kind >= kEventTeleporter && kind < kEventNone && IsMapKindAvailable(kind, layout))
        return BadgeInitials(GetMapEventKindName(kind, layout));
    // Places without an available kind show their own number.
    return std::to_wstring(image);
}

} // namespace

CImageList& GetMapPictureList(W7Layout layout) {
    // Kept to the end of the process rather than outliving the window system.
    static CImageList* lists[2] = {nullptr, nullptr};
    CImageList*& list = lists[layout == W7Layout::W6 ? 0 : 1];
    if (!list) {
        list = new CImageList();
        // If Create fails, the empty list is kept and not tried again.
        if (list->Create(16, 16))
            for (int i = 0; i < kImageCount; ++i)
                list->AddStrip(DrawBadgeIcon(LabelOf(layout, i), i), kMask);
    }
    return *list;
}

wxIcon MakeMapDialogIcon(const std::wstring& label, int colour) {
    wxIcon icon;
    icon.CopyFromBitmap(vl::MakeMaskedBitmap(DrawBadgeIcon(label, colour), kMask));
    return icon;
}
