#pragma once
// The equipment and inventory pictures of the NPC Editor's RPC page, drawn into our own pixel buffer:
// the review screen's picture (or a plain one of the same size when the game lacks it), every slot filled
// black, the item of each used slot drawn at the slot's corner (clipped to it), the race statue over the
// equipment picture, and a red frame inside the slots that hold the highlighted item.

#include "media/RgbImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class StiImage;
class NpcRpcPageController;

inline constexpr int kNpcEquipmentPictureWidth = 366;
inline constexpr int kNpcEquipmentPictureHeight = 280;
inline constexpr int kNpcInventoryPictureWidth = 118;
inline constexpr int kNpcInventoryPictureHeight = 264;

struct NpcSlotPictureSources {
    // The review screen's picture, or an empty image.
    RgbImage background;
    // The picture of an item (null when it has none).
    std::function<const StiImage*(int item)> itemPicture;
    // The statue of the NPC's race and gender (equipment picture only), or null.
    const StiImage* statue = nullptr;
    int highlightItem = -1;
};

RgbImage DrawNpcSlotPicture(bool equipment, const NpcRpcPageController& rpc,
                            const NpcSlotPictureSources& sources);

// Pictures of ".sti" files read once by name (any letter case), kept for the page's life.
class NpcStiCache {
public:
    using Reader = std::function<bool(const std::wstring& name, std::vector<std::uint8_t>& bytes)>;
    explicit NpcStiCache(Reader reader);
    ~NpcStiCache();
    // Null when the file is missing or damaged.
    const StiImage* Get(const std::wstring& name);

private:
    Reader m_reader;
    std::map<std::wstring, std::unique_ptr<StiImage>> m_images;
};
