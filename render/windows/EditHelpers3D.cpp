/*
 * Helpers for 3D edit windows: they read and guard the three number fields of a vector, and fill
 * image lists with icons. The jewel icons are cut from one STI picture fetched through the
 * caller's reader.
 */
#include "render/windows/EditHelpers3D.h"

#include "platform/windows/Bitmaps.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/UnitScale.h"

#include <algorithm>

// Reads just the component whose field has this id and scales it by the entity kind's unit. An id
// of none of the three, or a field without a number, returns false and leaves out unchanged.
bool ReadVectorEdit(wxWindow* dialog, int id, vl::Vec3& out, std::uint32_t entityKind, int idX, int idY,
                    int idZ) {
    float* component = id == idX ? &out.x : id == idY ? &out.y : id == idZ ? &out.z : nullptr;
    if (!component)
        return false;
    const auto typed = TypedFloatField(dialog, id);
    if (!typed)
        return false;
    *component = *typed * GetEntityUnitScale(entityKind);
    return true;
}

void GuardVectorEdits(wxWindow* dialog, int idX, int idY, int idZ) {
    for (int id : {idX, idY, idZ})
        GuardFloatField(dialog, id, {-kCoordinateEditLimit, kCoordinateEditLimit});
}

bool CreateIconImageList(CImageList& list) {
    return BuildNumberedImageList(list, kEditIconCount);
}

bool LoadJewelIcons(CImageList& list, const W8FileReader& read) {
    constexpr vl::Rgb kMask{0x80, 0x60, 0x60};
    constexpr int kJewels[] = {3, 5, 1};
    MediaBytes bytes;
    StiImage picture;
    // The highest frame used is 5, so at least 6 are needed.
    if (!read || !read(kJewelIconsPicture, bytes) || !picture.Parse(bytes) || picture.FrameCount() <= 5)
        return false;
    // A list that already exists keeps its image size, and the jewels are drawn to that size.
    if (!list.IsCreated() && !list.Create(picture.Width(kJewels[0]), picture.Height(kJewels[0])))
        return false;
    const wxSize size = list.GetImageSize();
    for (int jewel : kJewels) {
        const RgbImage image =
            picture.FrameToBitmap(jewel, false, MakeColour(kMask.r, kMask.g, kMask.b), size.x, size.y);
        vl::PixelBuffer pixels(image.Width(), image.Height());
        pixels.rgb = image.Rgb();
        // Jewels added before a failure stay in the list.
        if (list.AddStrip(pixels, kMask) != 1)
            return false;
    }
    return true;
}
