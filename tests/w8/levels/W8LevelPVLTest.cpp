/*
 * Exercises the PVL level reader and writer in memory: fixtures build a file from a spec, a test
 * loads it with SetBuffer, and the getters, the error text or the bytes from BuildFileBytes are
 * compared with what the spec implies. Damaged files come from patching bytes at offsets computed
 * from the same spec, so the helpers below must match the layout that the fixtures write. Damage
 * before the tail has to fail the load with an error, while a damaged tail still loads and is
 * reported through the callback given to SetAsk. The counting helper supplies that callback and
 * also checks that no message box is opened directly.
 */
#include "w8/levels/W8LevelPVL.h"

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the warnings the reader tells its asker; it shows none itself.
class WarningCounter {
public:
    // Installs a handler that captures this, so the counter must stay at one address for its whole
    // life and must not be copied or moved.
    WarningCounter() {
        m_previous = vl::SetMessageBoxHandler([this](const std::wstring&, const std::wstring&, unsigned) {
            ++m_shown;
            return vl::kIdOk;
        });
    }
    // Puts the earlier handler back before checking, so nested or later counters do not call into
    // a dead object. A box shown at any time during the counter's life fails the test here.
    ~WarningCounter() {
        vl::SetMessageBoxHandler(std::move(m_previous));
        EXPECT_EQ(m_shown, 0);
    }
    // The returned callback points back to this counter. The tests declare the counter before the
    // reader, so the reader is destroyed first and cannot call a dead counter.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned style) {
            ++count;
            lastText = text;
            lastStyle = style;
            return int(vl::kIdOk);
        };
    }
    int count = 0;
    std::wstring lastText;
    unsigned lastStyle = 0;

private:
    vl::MessageBoxHandler m_previous;
    int m_shown = 0;
};

// Size of the descriptor block that ends a full file: 8 fixed bytes plus one descriptor per mesh.
// Four of the fixed bytes stand before the first descriptor, which is why the tests add 4 to reach
// its tag.
std::size_t DescriptorBytesOf(const fixtures::PvlFileSpec& desc) {
    std::size_t total = 8;
    for (const auto& m : desc.meshes)
        total += fixtures::PvlDescriptorFor(m).size();
    return total;
}

// Offset of the separator behind the lights, where section 7 begins after it.
std::size_t LightsEnd(const fixtures::PvlFileSpec& desc) {
    // A 10-byte header, 298 bytes per material and a 4-byte separator come before the meshes. With
    // the three materials of the small spec the first mesh starts at 10 + 894 + 4 = 908.
    std::size_t at = 10 + 298 * desc.materials.size() + 4;
    for (const auto& m : desc.meshes)
        at += fixtures::MeshBlockBytes(m).size();
    // Four bytes follow the meshes, then the two-byte light count, which stands directly before
    // the first light.
    at += 4 + 2;
    for (const auto& l : desc.lights)
        at += l.size();
    return at;
}

// Runs once without and once with the environment extension, which makes that section grow from 22
// to 50 bytes. The getters are checked before the round trip, so a wrong section shows up by name
// and not just as differing bytes.
TEST(W8LevelPVL, ReadsEverySectionAndWritesTheSameBytes) {
    for (bool extension : {false, true}) {
        auto desc = fixtures::SmallPvlSpec();
        desc.environmentExtension = extension;
        const Bytes file = fixtures::PvlFile(desc);
        WarningCounter warnings;
        CW8LevelPVL pvl;
        pvl.SetAsk(warnings.Asker());
        // The error is a wide string, so it is narrowed character by character for the test log.
        // That suits plain ASCII messages.
        ASSERT_TRUE(pvl.SetBuffer(file)) << std::string(pvl.Error().begin(), pvl.Error().end());
        EXPECT_EQ(warnings.count, 0);
        EXPECT_EQ(pvl.GetMeshCount(), 2);
        EXPECT_EQ(pvl.GetRootMeshCount(), 1);
        ASSERT_EQ(pvl.Materials().size(), 3u);
        EXPECT_EQ(pvl.Materials()[1].GetText(W8MaterialLayout::kName), "old wall");
        ASSERT_EQ(pvl.Lights().size(), 3u);
        EXPECT_EQ(pvl.Lights()[0].Size(), 60u);
        EXPECT_EQ(pvl.Lights()[1].Size(), 120u);
        EXPECT_EQ(pvl.Lights()[2].Size(), 218u);
        EXPECT_EQ(pvl.Objects().count, 2);
        EXPECT_EQ(pvl.Halos().count, 2);
        EXPECT_TRUE(pvl.HasDummyHalo());
        // The dummy counts as a stored halo but not as a visible one: 2 stored, 1 visible.
        EXPECT_EQ(pvl.GetVisibleHaloCount(), 1);
        EXPECT_EQ(pvl.Cameras().count, 2);
        EXPECT_EQ(pvl.Cameras().bytes.size(), 47u * 2 + 56u);
        EXPECT_EQ(pvl.Triggers().count, 3);
        EXPECT_EQ(pvl.Triggers().bytes.size(), 1776u + 1796u + 133u + 370u);
        EXPECT_EQ(pvl.Environment().size(), extension ? 50u : 22u);
        EXPECT_TRUE(pvl.HasDummyParticle());
        EXPECT_EQ(pvl.GetVisibleParticleCount(), 1);
        EXPECT_EQ(pvl.NamedPoints().size(), 2u);
        EXPECT_EQ(pvl.AutomapNodes(), (std::vector<std::int32_t>{1, 1025, 1 << 21}));
        EXPECT_FLOAT_EQ(pvl.GetAutomapCellSize(), 2.0f);
        EXPECT_TRUE(pvl.Meshes()[1].sDescriptor.bValid);
        EXPECT_EQ(pvl.BuildFileBytes(), file);
    }
}

// Overwrites the first separator, the 24 bytes of section 7 and the 72 bytes before the
// descriptors. The reader must accept these values without a warning, and the writer must put its
// own constants there and not carry the odd ones over.
TEST(W8LevelPVL, WritingChangesOnlySeparatorsConstantsAndTheTail) {
    const auto desc = fixtures::SmallPvlSpec();
    const Bytes clean = fixtures::PvlFile(desc);
    Bytes odd = clean;
    const std::size_t firstSeparator = 10 + 298 * desc.materials.size();
    vl::StoreU32(odd.data() + firstSeparator, 0x12345678);
    const std::size_t section7 = LightsEnd(desc) + 4;
    for (std::size_t i = 0; i < 24; ++i)
        odd[section7 + i] = std::uint8_t(0xA0 + i);
    // Counted from the end of the file: the descriptor block comes last and the 72 bytes stand
    // right before it.
    const std::size_t tail = clean.size() - DescriptorBytesOf(desc) - 72;
    for (std::size_t i = 0; i < 72; ++i)
        odd[tail + i] = 0x55;
    // Guards the test itself: if the patches changed nothing, the final comparison would prove
    // nothing.
    ASSERT_NE(odd, clean);
    WarningCounter warnings;
    CW8LevelPVL pvl;
    pvl.SetAsk(warnings.Asker());
    ASSERT_TRUE(pvl.SetBuffer(odd));
    EXPECT_EQ(warnings.count, 0);
    EXPECT_EQ(pvl.BuildFileBytes(), clean);
}

// The tail may be damaged or absent without failing the load. A tail that lacks its descriptors is
// accepted silently, while a missing tail, a wrong length or descriptors that do not fit the
// meshes give exactly one warning.
TEST(W8LevelPVL, TailRule) {
    const auto desc = fixtures::SmallPvlSpec();
    auto withTail = [&](fixtures::PvlTail tail) {
        auto s = desc;
        s.tail = tail;
        return fixtures::PvlFile(s);
    };
    const Bytes full = withTail(fixtures::PvlTail::Full);
    Bytes longer = full;
    longer.push_back(0);
    Bytes shorter = full;
    shorter.pop_back();
    // The descriptor of the first mesh gets a wrong tag byte; the sizes still add up.
    Bytes badTag = full;
    badTag[full.size() - DescriptorBytesOf(desc) + 4] = 2;
    // The two meshes' point counts swapped: 9 and 3 become 3 and 9, with the same total.
    auto swapped = desc;
    std::swap(swapped.meshes[0].positions, swapped.meshes[1].positions);
    Bytes swappedFile = fixtures::PvlFile(swapped);
    Bytes mismatched = full;
    const std::size_t descStart = full.size() - DescriptorBytesOf(desc) + 4;
    // Takes the descriptors from the swapped file but leaves the meshes and the block's first four
    // bytes alone. The length still adds up, so the mismatch can be noticed only by comparing the
    // descriptors with their meshes.
    std::copy(swappedFile.end() - std::ptrdiff_t(DescriptorBytesOf(desc) - 4), swappedFile.end(),
              mismatched.begin() + std::ptrdiff_t(descStart));

    const struct {
        const char* what;
        Bytes file;
        int warnings;
        bool descriptorsRead;
    } cases[] = {{"no tail", withTail(fixtures::PvlTail::None), 1, false},
                 {"tail without descriptors", withTail(fixtures::PvlTail::TailOnly), 0, false},
                 {"tail and descriptors", full, 0, true},
                 {"one byte more", longer, 1, false},
                 {"one byte less", shorter, 1, false},
                 {"descriptor tag not 1", badTag, 1, false},
                 {"descriptors of other meshes", mismatched, 1, false}};
    for (const auto& c : cases) {
        WarningCounter warnings;
        CW8LevelPVL pvl;
        pvl.SetAsk(warnings.Asker());
        ASSERT_TRUE(pvl.SetBuffer(c.file)) << c.what;
        EXPECT_EQ(warnings.count, c.warnings) << c.what;
        if (c.warnings) {
            EXPECT_NE(warnings.lastText.find(L"PVL file has been corrupted!"), std::wstring::npos) << c.what;
            // The style also carries other flags, so the mask isolates the icon before comparing.
            EXPECT_EQ(warnings.lastStyle & vl::kMbIconMask, unsigned(vl::kMbIconWarning)) << c.what;
        }
        EXPECT_EQ(pvl.TailWasDamaged(), c.warnings > 0) << c.what;
        // Descriptors are taken for all meshes or for none: a bad tag in the first one leaves the
        // second mesh without a valid descriptor too.
        for (const auto& mesh : pvl.Meshes())
            EXPECT_EQ(bool(mesh.sDescriptor.bValid), c.descriptorsRead) << c.what;
        // Everything before the tail is read whatever the tail holds, and the writer always completes it.
        EXPECT_EQ(pvl.Lights().size(), 3u) << c.what;
        EXPECT_EQ(pvl.AutomapNodes().size(), 3u) << c.what;
        const Bytes written = pvl.BuildFileBytes();
        EXPECT_EQ(written.size(), full.size()) << c.what;
        // Byte equality is asked for only when the descriptors were read; in the other cases the
        // length alone is compared.
        if (c.descriptorsRead) {
            EXPECT_EQ(written, full) << c.what;
        }
    }
}

TEST(W8LevelPVL, DummyRecordsAreFoundByTheirWholeNameInAnyCase) {
    auto desc = fixtures::SmallPvlSpec();
    // No halos: the flag stays clear whatever the last dynamic object is called.
    desc.objects.push_back(fixtures::PvlObjectBytes(
        {9, false, "vl_last_dummy_halo_reserved_hopefully_unique_name", {0, 0, 0}, 0, {}, {}, false}));
    desc.halos.clear();
    // The name matches in upper case as well. As this is the only particle, the visible count
    // becomes 1 - 1 = 0.
    desc.particles = {fixtures::PvlParticleBytes("VL_LAST_DUMMY_PARTICLE_RESERVED_HOPEFULLY_UNIQUE_NAME")};
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    EXPECT_FALSE(pvl.HasDummyHalo());
    EXPECT_TRUE(pvl.HasDummyParticle());
    EXPECT_EQ(pvl.GetVisibleParticleCount(), 0);

    // One letter short of the reserved name, so a prefix match would wrongly accept it. The same
    // reader is loaded again, which also shows that the flag from the first load does not linger.
    desc.particles = {fixtures::PvlParticleBytes("vl_last_dummy_particle_reserved_hopefully_unique_nam")};
    ASSERT_TRUE(pvl.SetBuffer(fixtures::PvlFile(desc)));
    EXPECT_FALSE(pvl.HasDummyParticle());
}

TEST(W8LevelPVL, AFileCutShortBeforeTheTailIsRefusedAtEveryLength) {
    auto desc = fixtures::SmallPvlSpec();
    // The tail is left out because a cut inside it would still load with a warning. Without it,
    // each shorter length ends inside a required section, and length 0 covers the empty file.
    desc.tail = fixtures::PvlTail::None;
    const Bytes file = fixtures::PvlFile(desc);
    WarningCounter warnings;
    for (std::size_t length = 0; length < file.size(); ++length) {
        CW8LevelPVL pvl;
        pvl.SetAsk(warnings.Asker());
        EXPECT_FALSE(pvl.SetBuffer(Bytes(file.begin(), file.begin() + std::ptrdiff_t(length)))) << length;
        EXPECT_TRUE(pvl.IsEmpty()) << length;
        EXPECT_FALSE(pvl.Error().empty()) << length;
    }
    // A refused file reports through Error() alone; the callback is for files that still load.
    EXPECT_EQ(warnings.count, 0);
}

TEST(W8LevelPVL, DamagedCountsAndRecordsAreRefused) {
    const auto desc = fixtures::SmallPvlSpec();
    const Bytes file = fixtures::PvlFile(desc);
    // Steps back from the end of the lights over their 60, 120 and 218 bytes and the two-byte
    // count. In the small spec the lights end at 2300, so the count is at 1900, the first light at
    // 1902 and the third at 1902 + 180 = 2082, the position named in the message below.
    const std::size_t lightCount = LightsEnd(desc) - 2 - 60 - 120 - 218;
    const std::size_t firstLight = lightCount + 2;
    // Skips the 4-byte separator and the 24 bytes of section 7: 2300 + 28 = 2328. The first object
    // follows the four-byte count at 2332, which the expected messages repeat. Changing the small
    // spec's layout therefore means changing those texts.
    const std::size_t objectCount = LightsEnd(desc) + 4 + 24;
    const std::size_t firstObject = objectCount + 4;
    // The patches are little-endian: FF FF FF 0F reads as 268435455, and 00 80 as a signed 16-bit
    // value is -32768. Both negative and oversized counts must be refused.
    const struct {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        const wchar_t* message; // a part of the message, with the numbers
    } cases[] = {
        {"negative mesh count",
         0,
         {0xFF, 0xFF, 0xFF, 0xFF},
         L"the header gives -1 terrain meshes and 3 materials"},
        {"mesh count beyond the file", 0, {0xFF, 0xFF, 0xFF, 0x0F}, L"268435455 terrain meshes at 0x"},
        {"negative material count", 8, {0x00, 0x80}, L"and -32768 materials"},
        {"negative light count", lightCount, {0x00, 0x80}, L"the light count -32768 is negative"},
        {"light frames beyond the file",
         firstLight + 60 + 120 + 130,
         {0xFF, 0xFF, 0xFF, 0x7F},
         L"light 3 of 3 at byte 2082: the light gives an impossible frame count of 2147483647"},
        {"negative frame count",
         firstLight + 60 + 120 + 130,
         {0xFF, 0xFF, 0xFF, 0xFF},
         L"an impossible frame count of -1"},
        {"object count beyond the file",
         objectCount,
         {0x00, 0x00, 0x00, 0x10},
         L"268435456 dynamic objects at 0x"},
        {"object with an unknown model version",
         firstObject + 84 + 8,
         {0xEE},
         L"record 1 of 2 of the dynamic objects at byte 2332: Object block at 2332: model block: unknown "
         L"version 238"},
        {"object segment count beyond the file",
         firstObject + 83,
         {0xFF},
         L"record 1 of 2 of the dynamic objects"},
    };
    for (const auto& c : cases) {
        Bytes damaged = file;
        // Overwrites in place, so the file keeps its length and the refusal can come only from the
        // patched value.
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + std::ptrdiff_t(c.offset));
        CW8LevelPVL pvl;
        EXPECT_FALSE(pvl.SetBuffer(damaged)) << c.what;
        EXPECT_TRUE(pvl.IsEmpty()) << c.what;
        EXPECT_NE(pvl.Error().find(c.message), std::wstring::npos)
            << c.what << ": " << std::string(pvl.Error().begin(), pvl.Error().end());
    }
    // A trigger of an unknown kind and one with an unknown shape.
    for (std::uint8_t bad : {std::uint8_t(7), std::uint8_t(9)}) {
        auto s = desc;
        // Value 7 goes into byte 1, the kind, and value 9 into byte 1745, the shape.
        s.triggers[0][bad == 7 ? 1 : 1745] = bad;
        CW8LevelPVL pvl;
        EXPECT_FALSE(pvl.SetBuffer(fixtures::PvlFile(s))) << int(bad);
    }
}

// A read for the entities alone (the links between levels) takes the same files and refuses the same
// damage, with the same messages and warnings, and keeps the same records; it only keeps no mesh.
TEST(W8LevelPVL, ARecordsOnlyReadKeepsEverythingButTheMeshesAndChecksTheSame) {
    const auto desc = fixtures::SmallPvlSpec();
    const Bytes file = fixtures::PvlFile(desc);
    const std::size_t firstMesh = 10 + 298 * desc.materials.size() + 4;
    const fixtures::MeshBlockSpec& mesh = desc.meshes[0];
    const std::size_t v = mesh.positions.size(), t = mesh.texCoords.size(), f = mesh.faceVertices.size();
    // Walks the first mesh block: 28 bytes of header, 12 per position, 8 per texture coordinate,
    // and 4 more per vertex only when the mesh has a negative material. The two index arrays
    // follow, 12 bytes per face each, texture coordinates first.
    const std::size_t faceTexCoords = firstMesh + 28 + 12 * v + 8 * t + (mesh.material < 0 ? 4 * v : 0);
    const std::size_t faceVertices = faceTexCoords + 12 * f;
    auto damaged = [&](std::size_t offset, std::vector<std::uint8_t> bytes) {
        Bytes out = file;
        std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(offset));
        return out;
    };
    auto without = [&](fixtures::PvlTail tail) {
        auto s = desc;
        s.tail = tail;
        return fixtures::PvlFile(s);
    };
    Bytes longer = file;
    longer.push_back(0);
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"whole file", file},
        {"no tail", without(fixtures::PvlTail::None)},
        {"tail without descriptors", without(fixtures::PvlTail::TailOnly)},
        {"one byte more", longer},
        {"a face names a vertex past the mesh's", damaged(faceVertices + 4, {0x40, 0, 0, 0})},
        {"a face names a negative texture coordinate", damaged(faceTexCoords + 8, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"negative vertex count", damaged(firstMesh + 4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"mesh bigger than the file", damaged(firstMesh + 12, {0xFF, 0xFF, 0xFF, 0x0F})},
    };
    // Both readers get the same bytes, and the full read serves as the expected result. The table
    // does not say which cases fail; it demands that both modes agree.
    for (const auto& c : cases) {
        WarningCounter fullWarnings;
        CW8LevelPVL full;
        full.SetAsk(fullWarnings.Asker());
        const bool fullRead = full.SetBuffer(c.file);
        const int warnedFull = fullWarnings.count;
        WarningCounter recordWarnings;
        CW8LevelPVL records;
        records.SetAsk(recordWarnings.Asker());
        records.SetRecordsOnly(true);
        EXPECT_EQ(records.SetBuffer(c.file), fullRead) << c.what;
        EXPECT_EQ(records.Error(), full.Error()) << c.what;
        EXPECT_EQ(recordWarnings.count, warnedFull) << c.what;
        EXPECT_EQ(records.TailWasDamaged(), full.TailWasDamaged()) << c.what;
        EXPECT_TRUE(records.Meshes().empty()) << c.what;
        // The count must survive although the mesh list is empty, so it cannot be taken from the
        // list's size.
        EXPECT_EQ(records.GetMeshCount(), full.GetMeshCount()) << c.what;
        EXPECT_EQ(records.Lights().size(), full.Lights().size()) << c.what;
        // Pairs of pointers avoid copying the record lists. Spelling out std::pair in the first
        // entry fixes the type for the others.
        for (auto [a, b] : {std::pair{&records.Objects(), &full.Objects()},
                            {&records.Halos(), &full.Halos()},
                            {&records.Cameras(), &full.Cameras()},
                            {&records.Triggers(), &full.Triggers()}}) {
            EXPECT_EQ(a->count, b->count) << c.what;
            EXPECT_EQ(a->bytes, b->bytes) << c.what;
            EXPECT_EQ(a->offsets, b->offsets) << c.what;
        }
        EXPECT_EQ(records.Particles(), full.Particles()) << c.what;
        EXPECT_EQ(records.NamedPoints(), full.NamedPoints()) << c.what;
        EXPECT_EQ(records.AutomapNodes(), full.AutomapNodes()) << c.what;
        EXPECT_EQ(records.Environment(), full.Environment()) << c.what;
    }
}

TEST(W8LevelPVL, CameraAndRecordCountsComeFromTheRecordsNotTheirSizeFields) {
    // The size field inside a camera record is not trusted; the key count decides.
    auto desc = fixtures::SmallPvlSpec();
    vl::StoreU32(desc.cameras[0].data() + 4, 0x7FFFFFFF);
    const Bytes file = fixtures::PvlFile(desc);
    CW8LevelPVL pvl;
    ASSERT_TRUE(pvl.SetBuffer(file));
    // The first camera takes 47 fixed bytes plus 56 for its keys, so the second starts at 103.
    // Trusting the huge size field would put it far beyond the file.
    EXPECT_EQ(pvl.Cameras().offsets, (std::vector<std::size_t>{0, 47 + 56}));
    // The odd size field is written back as it was read, not corrected.
    EXPECT_EQ(pvl.BuildFileBytes(), file);
}

} // namespace

// Any nonzero value is stored as 1. Setting the value already held must leave the modified flag
// clear, so the call with 0 has to come before the one with 7.
TEST(W8LevelPVL, UnderwaterIsStoredAsOneAndMarksTheFileModified) {
    CW8LevelPVL pvl;
    ASSERT_FALSE(pvl.IsModified());
    pvl.SetUnderwater(0);
    EXPECT_FALSE(pvl.IsModified()); // nothing changed
    pvl.SetUnderwater(7);
    EXPECT_EQ(pvl.GetUnderwater(), 1);
    EXPECT_TRUE(pvl.IsModified());
}
