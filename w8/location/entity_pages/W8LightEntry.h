#pragma once
// The rules of the light entry dialog without its window: the values its controls show, what OK writes
// back, the checks OK makes first, and the frame list's commands.

#include "platform/Math3D.h"
#include "w8/levels/W8LocationLight.h"

#include <array>
#include <cstdint>
#include <string>

class CW8LevelPVL;

// What the dialog's controls show.
struct W8LightForm {
    std::wstring name;
    bool active = false;
    bool dynamic = false;
    bool flag1 = false;
    bool animated = false;
    bool mobile = false;
    vl::Vec3 position{};
    vl::Vec3 colour{1, 1, 1};
    float intensity = 1;
    float radius = 1;
    std::array<float, 12> f{};
    std::int32_t n3 = 0;
    std::int32_t n4 = 0;
    // The six animation flag boxes: 0x01, 0x02, 0x04, 0x08, 0x20, 0x40.
    std::int32_t animFlags = 0;
};

inline constexpr std::int32_t kLightAnimFlagBoxes[] = {0x01, 0x02, 0x04, 0x08, 0x20, 0x40};
// Typed coordinates are kept within this bound.
inline constexpr float kLightCoordinateLimit = 5000.0f;

W8LightForm ReadLightForm(const W8LocationLight& light);
// OK: the name must be non-empty and unique among the other lights (string 1117); a light that was the sun
// must keep "sun" in its name (string 1330), any other must not have it (string 1135). False keeps the
// dialog open; error then holds the message, for an information box.
bool CheckLightEntry(const CW8LevelPVL& pvl, const std::wstring& name, std::int32_t index, bool wasSun,
                     std::wstring& error);
// OK's write-back. Flag bits the dialog does not show are kept. A light that is not animated loses its
// animation part and frames; one that is animated but not mobile (or has no frames) loses its frames.
void ApplyLightForm(W8LocationLight& light, const W8LightForm& form, bool framesListed);

// "n: {x, z, y}" of a frame, numbered from 1.
std::wstring LightFrameRowText(const W8LocationLight& light, int frame);
// Frame list commands; each gives the row to select afterwards, or -1 when nothing changed. New frames go
// after the selected one; the first frame is never removed, so a moving light keeps a frame.
int InsertNewLightFrames(W8LocationLight& light, int selected, int count);
int InsertLightFrameCopies(W8LocationLight& light, int selected, int source, int count);
int RemoveLightFrame(W8LocationLight& light, int selected);
