// Feeds arbitrary bytes to the location record views (lights, triggers, objects with their ".vlobj"
// form, particle systems) and to the automap filters text. A record that is taken must survive the edits
// chosen by the same bytes and still read back at its own size afterwards.

#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LocationLight.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationParticleSystem.h"
#include "w8/levels/W8LocationTrigger.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The first byte picks one of five helpers by its remainder, the second is the seed, and the rest
// is the record. The light, trigger and object helpers parse, stop if the parse returns 0, edit as
// the seed's bits say, and take Bytes(). Check then traps unless reading or measuring those bytes
// covers their full size. The particle and automap helpers compare nothing at the end; they only
// have to run through.
void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void FuzzLight(const std::uint8_t* data, std::size_t size, std::uint8_t seed) {
    W8LocationLight light;
    if (light.SetFromBlock(data, size) == 0)
        return;
    // The light may end before the input does, so its size is compared with the block size
    // measured from the input, not with the input's length.
    Check(light.Size() == W8LocationLight::GetBlockSize(data, size));
    light.FormatPosition();
    light.FormatColumns();
    if (seed & 1)
        light.AddAnimation();
    if (seed & 2)
        light.AddFrames();
    // Seed 7 gives 1 and 4 for the first two arguments and -1 for the last.
    light.InsertFrames(seed % 3, 1 + seed % 4, (seed & 4) ? -1 : 0);
    light.Move({1, 2, 3}, (seed & 8) ? -1 : 1);
    light.RemoveFrame(seed % 5);
    if (seed & 16)
        light.RemoveFrames();
    // The removals come after the frame edits, so those still meet what was added: seed 33 adds an
    // animation and takes it away here.
    if (seed & 32)
        light.RemoveAnimation();
    // 65001 is the UTF-8 code page, where the accented letter takes two bytes, so five characters
    // encode to six bytes.
    light.SetName(L"sun \u00e9", 65001);
    const std::vector<std::uint8_t> bytes = light.Bytes();
    W8LocationLight again;
    Check(again.SetFromBlock(bytes.data(), bytes.size()) == bytes.size());
}

void FuzzTrigger(const std::uint8_t* data, std::size_t size, std::uint8_t seed) {
    W8LocationTrigger trigger;
    if (trigger.ParseCopy(data, size) == 0)
        return;
    trigger.GetTypeText();
    trigger.GetShapeText();
    trigger.FormatPosition();
    trigger.GetDescription({});
    trigger.GetInvokedNpcName();
    const std::string oldName = "a", newName = "bb";
    // The new name is one character longer than the old, so a match does not keep its length.
    trigger.ReplaceNames(&oldName, &newName, 7);
    trigger.RenameTeleportTarget("ARN", "BAY");
    trigger.Rotate({0, 1, 0}, 0.5f);
    trigger.Move(1, 1, 1);
    trigger.IncrementNameNumber();
    // The middle argument is 1 or 2; seed 6 gives 2.
    trigger.SetShape(seed & 1, 1 + (seed >> 1) % 2, seed & 4);
    const std::vector<std::uint8_t> bytes = trigger.Bytes();
    Check(W8LocationTrigger::MeasureBlock(bytes.data(), bytes.size()) == bytes.size());
}

void FuzzObject(const std::uint8_t* data, std::size_t size, std::uint8_t seed) {
    W8LocationObject object;
    // Bytes refused as a location record are tried once in the file form instead, with no edits or
    // checks after.
    if (object.ParseCopy(data, size, seed & 1) == 0) {
        object.ReadFileBytes(std::vector<std::uint8_t>(data, data + size));
        return;
    }
    object.GetSegmentFrames();
    object.FormatTitle();
    object.IncrementNameNumber();
    if (seed & 2)
        object.SetSegmentFrames({0, std::uint16_t(seed)});
    if (seed & 4) {
        W8LocationTrigger trigger;
        trigger.CreateNew(seed & 8, 1, seed & 16);
        object.SetTrigger(trigger);
    }
    object.SetFootsteps(seed & 32);
    object.Move({1, 0, 0}, (seed & 64) ? -1 : 0);
    object.Rotate({0, 1, 0}, 0.25f, -1);
    object.SetScale({2, 2, 2}, -1);
    object.RemoveUnusedMaterials();
    if (seed & 128)
        object.FitToSize(1.0f + float(seed & 3), 2.0f, seed & 8);
    const std::vector<std::uint8_t> bytes = object.Bytes();
    W8LocationObject again;
    // The flag must be the one used for the first parse, so that both read the same form.
    Check(again.ParseCopy(bytes.data(), bytes.size(), seed & 1) == bytes.size());
    W8LocationObject fromFile;
    Check(fromFile.ReadFileBytes(object.BuildFileBytes()));
}

void FuzzParticle(const std::uint8_t* data, std::size_t size) {
    // The view is built from a bare pointer with no size, so the length is tested first. It works
    // on a copy, as the input is const and the setter writes.
    if (size < W8ParticleSystemLayout::kSize)
        return;
    std::vector<std::uint8_t> record(data, data + W8ParticleSystemLayout::kSize);
    W8LocationParticleSystem particle(record.data());
    particle.FormatPosition();
    particle.GetLocalBox(true);
    const vl::Vec3 d = particle.GetEditDimensions();
    particle.SetEditDimensions(d.x, d.y, d.z);
    std::set<std::string> names;
    particle.CollectTextureNames(names);
}

void FuzzAutomap(const std::uint8_t* data, std::size_t size, std::uint8_t seed) {
    W8AutomapFilters filters;
    // The same seed % 8 goes to the parse, the build and the second parse, so the text is read
    // back under the number it was written with.
    filters.ParseText(std::string(reinterpret_cast<const char*>(data), size), seed % 8);
    const std::string text = filters.BuildText(seed % 8);
    W8AutomapFilters again;
    again.ParseText(text, seed % 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t which = data[0], seed = data[1];
    // Pointer and size move together; the test above keeps the unsigned size from wrapping. Two
    // input bytes leave an empty record.
    data += 2;
    size -= 2;
    switch (which % 5) {
    case 0:
        FuzzLight(data, size, seed);
        break;
    case 1:
        FuzzTrigger(data, size, seed);
        break;
    case 2:
        FuzzObject(data, size, seed);
        break;
    case 3:
        FuzzParticle(data, size);
        break;
    default:
        FuzzAutomap(data, size, seed);
        break;
    }
    return 0;
}
