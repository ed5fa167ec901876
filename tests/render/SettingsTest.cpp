/*
 * Checks how the 3D settings survive a round trip through a 72-byte registry record, and how the
 * settings form edits them. The helpers build a record, write it to the registry and load it into
 * the one settings object behind GetW83DSettings. The tests share that object and the registry
 * value, so each sets up the state it needs before checking. The form tests replace the count of
 * open windows and the device test with lambdas, so no real device is involved.
 */
#include "render/W83DSettings.h"
#include "render/W83DSettingsForm.h"

#include "ui/RegistryBinary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The reserved bytes are numbered from 1, so a lost or shifted one shows up in a comparison. Red
// is 0.5 because the default is 0.3, which tells a loaded colour from a default one.
std::vector<std::uint8_t> Stored(std::int32_t vp, std::int32_t depth, std::int32_t system, float alpha) {
    W83DSettings s;
    s.vertexProcessing = vp;
    s.depthFormat = depth;
    s.renderSystem = system;
    s.red = 0.5f;
    s.green = 0.25f;
    s.blue = 0.125f;
    s.alpha = alpha;
    for (std::size_t i = 0; i < s.reserved.size(); ++i)
        s.reserved[i] = std::uint8_t(i + 1);
    const auto bytes = s.ToBytes();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> ReadStored() {
    std::vector<std::uint8_t> stored(W83DSettings::kSize);
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed read is reported
    // and the caller still gets the buffer.
    EXPECT_TRUE(ReadRegBinary(L"VL3DDeviceManager\\", L"Settings", stored.data(), stored.size()));
    return stored;
}

W83DSettings LoadFrom(const std::vector<std::uint8_t>& bytes) {
    WriteRegBinary(L"VL3DDeviceManager\\", L"Settings", bytes.data(), bytes.size());
    // Resetting first means a field the load leaves alone shows its default, not a value from an
    // earlier load.
    GetW83DSettings() = W83DSettings();
    LoadW83DSettings();
    return GetW83DSettings();
}

} // namespace

TEST(W83DSettings, StoredRecordsLoadByTheirRules) {
    const W83DSettings defaults;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t vp, depth, system;
        float red, alpha;
    };
    auto bytes = Stored(128, 77, 1, 0.75f);
    // One byte too few and one too many: either way the whole record is ignored and the defaults
    // 64, 75, 0 stay.
    const std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.begin() + 71);
    std::vector<std::uint8_t> longBytes(73, 0);
    std::copy(bytes.begin(), bytes.end(), longBytes.begin());
    const Case cases[] = {
        {"72 bytes", bytes, 128, 77, 1, 0.5f, 0.75f},
        {"71 bytes", shortBytes, 64, 75, 0, 0.3f, 1.0f},
        {"73 bytes", longBytes, 64, 75, 0, 0.3f, 1.0f},
        {"alpha 0 gives the default colour", Stored(32, 71, 1, 0.0f), 32, 71, 1, 0.3f, 1.0f},
        {"values outside their lists", Stored(16, 12345, 7, 1.0f), 64, 75, 0, 0.5f, 1.0f},
        {"vertex-buffer format stays selectable", Stored(64, 100, 0, 1.0f), 64, 100, 0, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        const W83DSettings s = LoadFrom(c.bytes);
        EXPECT_EQ(s.vertexProcessing, c.vp) << c.what;
        EXPECT_EQ(s.depthFormat, c.depth) << c.what;
        EXPECT_EQ(s.renderSystem, c.system) << c.what;
        EXPECT_FLOAT_EQ(s.red, c.red) << c.what;
        EXPECT_FLOAT_EQ(s.alpha, c.alpha) << c.what;
    }
    GetW83DSettings() = defaults;
}

TEST(W83DSettings, ReservedBytesSurviveSaves) {
    const auto bytes = Stored(64, 75, 0, 1.0f);
    LoadFrom(bytes);
    SetW83DSettings(128, 80, 1, 0.1f, 0.2f, 0.3f, 1.0f);
    SaveW83DSettings();
    std::vector<std::uint8_t> stored(W83DSettings::kSize);
    ASSERT_TRUE(ReadRegBinary(L"VL3DDeviceManager\\", L"Settings", stored.data(), stored.size()));
    // The seven four-byte fields fill the first 28 bytes and the reserved ones the rest.
    // SetW83DSettings takes no reserved bytes, so they must be carried from the load to the save.
    EXPECT_TRUE(std::equal(bytes.begin() + 28, bytes.end(), stored.begin() + 28));
    std::int32_t vp = 0;
    std::memcpy(&vp, stored.data(), 4);
    // Shows that the save really rewrote the record; an untouched one would still hold 64 here.
    EXPECT_EQ(vp, 128);
    GetW83DSettings() = W83DSettings();
}

TEST(W83DSettingsForm, EachRadioStandsForItsVertexProcessingAndNoneFor16) {
    const std::pair<int, int> cases[] = {{0, 64}, {1, 128}, {2, 32}, {-1, 16}, {3, 16}};
    for (auto [choice, value] : cases) {
        EXPECT_EQ(W83DSettingsForm::VertexProcessingOfChoice(choice), value) << choice;
        // Choice 3 maps to 16 like -1 does, but 16 maps back only to -1.
        EXPECT_EQ(W83DSettingsForm::ChoiceOfVertexProcessing(value), choice >= 0 && choice < 3 ? choice : -1);
    }
    // A stored value of no radio opens with none checked.
    SetW83DSettings(16, 77, 0, 0.1f, 0.2f, 0.3f, 0.75f);
    W83DSettingsForm form([] { return 0; }, [] { return true; });
    form.Open();
    EXPECT_EQ(W83DSettingsForm::ChoiceOfVertexProcessing(form.vertexProcessing), -1);
    GetW83DSettings() = W83DSettings();
}

TEST(W83DSettingsForm, SaveNeedsNoDeviceAndAPassingTest) {
    SetW83DSettings(128, 77, 0, 0.1f, 0.2f, 0.3f, 0.75f);
    int users = 0;
    bool testPasses = true;
    std::vector<std::int32_t> testedDepths;
    W83DSettingsForm form([&] { return users; },
                          [&] {
                              // Records the shared settings at the moment of the test, which shows
                              // whether Save applies the form's values before calling it.
                              testedDepths.push_back(GetW83DSettings().depthFormat);
                              return testPasses;
                          });
    form.Open();
    EXPECT_EQ(form.vertexProcessing, 128);
    EXPECT_EQ(GetW83DDepthFormats()[std::size_t(form.depthIndex)].format, 77);
    EXPECT_EQ(GetW83DDepthFormats().size(), 9u) << "only depth formats are offered";

    // A window is open: nothing changes.
    users = 1;
    form.depthIndex = 0;
    EXPECT_EQ(form.Save(), W83DSettingsForm::kRefused);
    EXPECT_TRUE(testedDepths.empty());
    EXPECT_EQ(GetW83DSettings().depthFormat, 77);

    // A failed device test keeps the stored settings; the test saw the new ones.
    users = 0;
    testPasses = false;
    form.renderSystem = 1;
    EXPECT_EQ(form.Save(), W83DSettingsForm::kFailed);
    // The one entry is the format at index 0, chosen before the refused save.
    EXPECT_EQ(testedDepths, std::vector<std::int32_t>{70});
    EXPECT_EQ(GetW83DSettings().depthFormat, 77);
    EXPECT_EQ(GetW83DSettings().renderSystem, 0);
    EXPECT_EQ(LoadFrom(ReadStored()).depthFormat, 77);

    // No format chosen keeps the stored format; no vertex processing radio checked stores 16; the colour's
    // alpha stays.
    testPasses = true;
    form.depthIndex = -1;
    form.vertexProcessing = W83DSettingsForm::VertexProcessingOfChoice(-1);
    form.red = 1;
    EXPECT_EQ(form.Save(), W83DSettingsForm::kSaved);
    EXPECT_EQ(GetW83DSettings().vertexProcessing, 16);
    std::int32_t storedVertexProcessing = 0;
    const std::vector<std::uint8_t> stored = ReadStored();
    // Read from the raw bytes, because loading the record would turn 16 into 64.
    std::memcpy(&storedVertexProcessing, stored.data(), 4);
    EXPECT_EQ(storedVertexProcessing, 16);
    const W83DSettings saved = LoadFrom(stored);
    EXPECT_EQ(saved.depthFormat, 77);
    // Still 1 from the failed attempt: the form keeps its edits when a save fails.
    EXPECT_EQ(saved.renderSystem, 1);
    EXPECT_FLOAT_EQ(saved.red, 1);
    EXPECT_FLOAT_EQ(saved.alpha, 0.75f);

    // Cancel puts back what the dialog opened with.
    form.Cancel();
    EXPECT_EQ(LoadFrom(ReadStored()).renderSystem, 0);
    // LoadFrom has just refilled the shared settings, so this checks the red in the registry
    // record.
    EXPECT_FLOAT_EQ(GetW83DSettings().red, 0.1f);
}
