/*
 * Paints the slot pictures in layers and caches the image files they need. DrawNpcSlotPicture()
 * starts from the background, draws the slots from the rectangle tables and the controller's
 * items, then lays the statue over the equipment picture. Later layers cover earlier ones, so the
 * order of the calls decides what stays visible.
 */
#include "w8/npc/NpcRpcPictures.h"

#include "media/StiImage.h"
#include "w8/npc/NpcRpcPageController.h"

#include <cwctype>

namespace {

const Colour kPlainBackground{100, 120, 160};
const Colour kSlotColour{0, 0, 0};
const Colour kHighlight{200, 0, 0};

// For a slot from 11 to 57 the left side fills columns 12 and 13 and the right side 54 and 55, so
// the slot's outermost pixel keeps its colour.
void Frame(RgbImage& image, const NpcSlotRect& r, Colour colour) {
    // Two pixels wide, one pixel inside the slot.
    for (int inset = 1; inset <= 2; ++inset) {
        for (int x = r.left + inset; x < r.right - inset; ++x) {
            image.SetClipped(x, r.top + inset, colour);
            image.SetClipped(x, r.bottom - 1 - inset, colour);
        }
        for (int y = r.top + inset; y < r.bottom - inset; ++y) {
            image.SetClipped(r.left + inset, y, colour);
            image.SetClipped(r.right - 1 - inset, y, colour);
        }
    }
}

void DrawSlot(RgbImage& image, bool equipment, const NpcSlotRect& r, const NpcRpcPageController& rpc,
              const NpcSlotPictureSources& sources) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Filling the whole slot first also lets a slot be drawn a second time without traces of what
    // lay there.
    image.FillRect(r.left, r.top, width, height, kSlotColour);
    const int item = rpc.GetSlotItem(equipment, r.slot);
    if (item < 0)
        return;
    if (const StiImage* picture = sources.itemPicture ? sources.itemPicture(item) : nullptr) {
        // Drawn in a canvas of the slot's size, so a large picture cannot cover its neighbours.
        RgbImage slot(width, height, kSlotColour);
        if (picture->FrameCount() > 0)
            picture->Draw(slot, 0, 0, 0, true, -1, -1);
        image.Blit(slot, r.left, r.top);
    }
    // Comes last so that the picture cannot hide the frame, and an item without a picture is
    // framed too. Empty slots have already returned, so the default highlight of -1 frames
    // nothing.
    if (item == sources.highlightItem)
        Frame(image, r, kHighlight);
}

} // namespace

RgbImage DrawNpcSlotPicture(bool equipment, const NpcRpcPageController& rpc,
                            const NpcSlotPictureSources& sources) {
    // Works on a copy, so the caller's background can be used again for the next drawing.
    RgbImage image = sources.background;
    if (image.Empty())
        image = equipment ? RgbImage(kNpcEquipmentPictureWidth, kNpcEquipmentPictureHeight, kPlainBackground)
                          : RgbImage(kNpcInventoryPictureWidth, kNpcInventoryPictureHeight, kPlainBackground);
    const NpcSlotRect* rects = equipment ? kNpcEquipmentRects : kNpcInventoryRects;
    const int count = equipment ? kNpcEquipmentSlots : kNpcInventorySlots;
    for (int r = 0; r < count; ++r)
        DrawSlot(image, equipment, rects[r], rpc, sources);
    if (equipment && sources.statue && sources.statue->FrameCount() > 0) {
        sources.statue->Draw(image, 80, 0, 0, true, -1, -1);
        // The lowest two slots lie over the statue's feet and are drawn again on top of it.
        for (int r = kNpcEquipmentSlots - 2; r < kNpcEquipmentSlots; ++r)
            DrawSlot(image, equipment, rects[r], rpc, sources);
    }
    return image;
}

NpcStiCache::NpcStiCache(Reader reader) : m_reader(std::move(reader)) {}

// Defined here, where StiImage is a complete type; the header only declares it, which is not
// enough to destroy the map's pointers.
NpcStiCache::~NpcStiCache() = default;

// The returned picture belongs to the cache. Entries are never removed, so the pointer stays valid
// as long as the cache does. Names are compared in upper case, but the reader gets the name as it
// was passed in.
const StiImage* NpcStiCache::Get(const std::wstring& name) {
    std::wstring key = name;
    for (wchar_t& c : key)
        c = wchar_t(std::towupper(wint_t(c)));
    auto found = m_images.find(key);
    if (found == m_images.end()) {
        std::unique_ptr<StiImage> image;
        std::vector<std::uint8_t> bytes;
        if (m_reader && m_reader(name, bytes)) {
            image = std::make_unique<StiImage>();
            if (!image->Parse(bytes))
                image.reset();
        }
        // A failed read or parse is stored as null, so the same name is not read again on later
        // calls.
        found = m_images.emplace(key, std::move(image)).first;
    }
    return found->second.get();
}
