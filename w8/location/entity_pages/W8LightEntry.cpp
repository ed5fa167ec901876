/*
 * Moves a light's settings between W8LocationLight and the plain W8LightForm, checks a new name
 * and edits the light's frames. ReadLightForm fills the form and ApplyLightForm writes it back;
 * CheckLightEntry changes no light, so it can run before anything is applied. The frame functions
 * return the frame to select next, or -1 when nothing was done.
 */
#include "w8/location/entity_pages/W8LightEntry.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"

#include <algorithm>
#include <cwctype>

namespace {

// Matches anywhere and in any case, so "Sunset" and "unsung" both count. The name is taken by
// value because it is lowered in place.
bool NameHasSun(std::wstring name) {
    for (wchar_t& c : name)
        c = wchar_t(std::towlower(wint_t(c)));
    return name.find(L"sun") != std::wstring::npos;
}

} // namespace

W8LightForm ReadLightForm(const W8LocationLight& light) {
    W8LightForm form;
    form.name = vl::AnsiToWide(light.GetName());
    form.active = light.GetInitiallyActive() != 0;
    form.dynamic = light.GetDynamic() != 0;
    form.flag1 = (light.GetFlags() & 0x01) != 0;
    form.animated = light.HasAnimation();
    form.mobile = light.HasFrames();
    form.position = light.GetFramePosition(-1);
    form.colour = light.GetColour();
    form.intensity = light.GetIntensity();
    form.radius = light.GetRadius();
    // The form counts from 0 and the light from 1: f[0] is value 1 and f[11] is value 12.
    for (int i = 0; i < 12; ++i)
        form.f[std::size_t(i)] = light.GetAnimFloat(i + 1);
    form.n3 = light.GetAnimN3();
    form.n4 = light.GetAnimN4();
    // The frames bit is left out, since form.mobile already tells whether there are frames.
    form.animFlags = light.GetAnimFlags() & ~std::int32_t(W8LightLayout::kAnimFlagFrames);
    return form;
}

bool CheckLightEntry(const CW8LevelPVL& pvl, const std::wstring& name, std::int32_t index, bool wasSun,
                     std::wstring& error) {
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    // An empty name is not looked up; -1 is passed as no match.
    if (!ValidateEntityName(narrow, name.empty() ? -1 : pvl.FindLightByName(narrow), index, EntityKind(19),
                            error))
        return false;
    // The rule holds both ways: a sun renamed "Lamp" is refused, and so is an ordinary light
    // renamed "Sunlight".
    if (wasSun != NameHasSun(name)) {
        error = LoadResString(wasSun ? kIdsSunNeedsName : kIdsNotSunName);
        return false;
    }
    return true;
}

void ApplyLightForm(W8LocationLight& light, const W8LightForm& form, bool framesListed) {
    light.SetName(form.name, vl::GetAnsiCodePage());
    light.SetRadius(form.radius);
    light.SetIntensity(form.intensity);
    light.SetInitiallyActive(form.active ? 1 : 0);
    light.SetDynamic(form.dynamic ? 1 : 0);
    // Replaces bit 0x01 alone; flags 0x07 with flag1 off become 0x06.
    light.SetFlags((light.GetFlags() & ~0x01) | (form.flag1 ? 0x01 : 0));
    light.SetColour(form.colour);
    if (!form.animated) {
        light.RemoveFrames();
        light.RemoveAnimation();
        light.MoveTo(form.position.x, form.position.y, form.position.z);
        return;
    }
    // The animation has to exist before its values are set below.
    if (!light.HasAnimation())
        light.AddAnimation();
    // Frames survive only if the form wants them and some are listed; otherwise they are removed.
    const bool mobile = form.mobile && framesListed;
    if (!mobile)
        light.RemoveFrames();
    for (int i = 0; i < 12; ++i)
        light.SetAnimFloat(i + 1, form.f[std::size_t(i)]);
    light.SetAnimN3(form.n3);
    light.SetAnimN4(form.n4);
    // Only bits that have a box are taken from the form; the rest keep the light's value. If shown
    // were 0x05, light flags 0x0A and form flags 0x04 would give 0x0E.
    std::int32_t shown = 0;
    for (std::int32_t bit : kLightAnimFlagBoxes)
        shown |= bit;
    light.SetAnimFlags((light.GetAnimFlags() & ~shown) | (form.animFlags & shown));
    light.MoveTo(form.position.x, form.position.y, form.position.z);
}

std::wstring LightFrameRowText(const W8LocationLight& light, int frame) {
    const vl::Vec3 p = light.GetFramePosition(frame);
    // Frames are numbered from 1 in the text, and z is written before y: frame 0 at x 1, y 2, z 3
    // reads "1: {1.0000, 3.0000, 2.0000}".
    return vl::FormatW(L"%i: {%.4f, %.4f, %.4f}", frame + 1, double(p.x), double(p.z), double(p.y));
}

int InsertNewLightFrames(W8LocationLight& light, int selected, int count) {
    return light.InsertFrames(selected, count, -1) ? selected + 1 : -1;
}

int InsertLightFrameCopies(W8LocationLight& light, int selected, int source, int count) {
    // A negative source must stop here, because InsertNewLightFrames passes -1 to the same call to
    // get frames without a source.
    if (source < 0)
        return -1;
    return light.InsertFrames(selected, count, source) ? selected + 1 : -1;
}

int RemoveLightFrame(W8LocationLight& light, int selected) {
    // Frame 0 cannot be removed this way.
    if (selected <= 0 || !light.RemoveFrame(selected))
        return -1;
    // Keeps the selection in range: of four frames, removing frame 3 selects 2, while removing
    // frame 1 leaves 1 selected.
    return std::min(selected, light.GetFrameCount() - 1);
}
