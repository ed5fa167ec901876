/*
 * Runs the device manager against a recording adapter, so that creation, reset and release can be
 * checked without a graphics card. The first test covers the recording device itself, since the
 * others rely on what it records. The rest acquire devices through the manager, make the adapter
 * or the device fail on purpose, and then compare user counts, open windows and reported errors.
 * Each device acquired is handed back through ReleaseDevice, and the live counts are static, so an
 * object that is never released shows up there.
 */
#include "render/W83DDeviceManager.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DSettings.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the manager tells its window, in error boxes.
struct Reports {
    std::vector<std::wstring> errors;
    // The callback keeps a pointer to this object, so a Reports must outlive the manager it is
    // given to. The tests declare it first for that reason.
    vl::MessageAsk reporter() {
        return [this](const std::wstring& text, unsigned style) {
            EXPECT_EQ(style, unsigned(vl::kMbOk | vl::kMbIconError));
            errors.push_back(text);
            return int(vl::kIdOk);
        };
    }
};

// The manager takes ownership of the adapter. The raw pointer handed back through the reference is
// for setting up refusals and inspecting windows, and is good only while the manager lives.
std::unique_ptr<W83DDeviceManager> MakeManager(W83DRecordingAdapter*& adapter, Reports& reports) {
    auto a = std::make_unique<W83DRecordingAdapter>();
    // Taken before the move below, which leaves the unique_ptr empty.
    adapter = a.get();
    return std::make_unique<W83DDeviceManager>(
        std::move(a), [](W83DDevice*) { return std::make_unique<W83DCountingTextureManager>(nullptr); },
        reports.reporter());
}

// Matches a whole log line, never a part of one, so arguments and result must both be as expected.
bool Contains(const W83DCallLog& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

} // namespace

TEST(RecordingDevice, LockIsBoundsCheckedAndCallsAreLogged) {
    {
        // The inner scope drops the buffers and the device before the live counts are read below.
        W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice());
        W83DRef<W83DVertexBuffer> buffer;
        ASSERT_EQ(device->CreateVertexBuffer(120, 0, kFvfXyzTex, D3DPOOL_DEFAULT, buffer.Out()), D3D_OK);
        EXPECT_EQ(buffer->GetSize(), 120u);
        struct Case {
            std::uint32_t offset, size;
            bool ok;
        };
        // The buffer has 120 bytes: 40 + 80 ends exactly at its end, 40 + 81 is one past it, and
        // an empty range at 120 is still allowed. In 32 bits 0xFFFFFFF0 + 0x20 wraps round to
        // 0x10, so a check on the plain sum would let the last case through.
        for (const Case& c : {Case{0, 0, true}, Case{40, 80, true}, Case{120, 0, true}, Case{40, 81, false},
                              Case{121, 0, false}, Case{0xFFFFFFF0u, 0x20, false}}) {
            // Starts as a non-null value, so that the null check after a refused lock proves that
            // Lock cleared it.
            void* data = reinterpret_cast<void*>(1);
            const HRESULT3D hr = buffer->Lock(c.offset, c.size, &data, 0);
            EXPECT_EQ(Succeeded3D(hr), c.ok) << c.offset << " " << c.size;
            if (c.ok) {
                EXPECT_NE(data, nullptr);
                buffer->Unlock();
            } else {
                EXPECT_EQ(data, nullptr);
            }
        }
        // A second lock while locked is refused.
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
        buffer->Unlock();

        device->FailNextCreations(1);
        W83DRef<W83DVertexBuffer> failed;
        EXPECT_EQ(device->CreateVertexBuffer(12, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, failed.Out()),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_FALSE(failed);
        device->SetRenderState(D3DRS_ALPHAREF, 32);
        // The log belongs to the device, so it is read while the device is still alive.
        const W83DCallLog& log = *device->Log();
        // 0x102 is the vertex format in hex: position (0x2) with one set of texture coordinates
        // (0x100).
        EXPECT_TRUE(Contains(log, "CreateVertexBuffer(120, 0, 0x102, 0) = D3D_OK VB1"));
        EXPECT_TRUE(Contains(log, "VB1.Lock(40, 81, 0x0) = D3DERR_INVALIDCALL"));
        EXPECT_TRUE(Contains(log, "CreateVertexBuffer(12, 0, 0x2, 0) = D3DERR_OUTOFVIDEOMEMORY"));
        EXPECT_TRUE(Contains(log, "SetRenderState(ALPHAREF, 32)"));
    }
    EXPECT_EQ(W83DRecordingVertexBuffer::LiveCount(), 0);
    EXPECT_EQ(W83DRecordingDevice::LiveCount(), 0);
}

TEST(DeviceManager, CountsDevicesAndAppliesDefaultStates) {
    Reports reports;
    W83DRecordingAdapter* adapter = nullptr;
    auto manager = MakeManager(adapter, reports);
    // The multisample list runs from the most samples down and ends with none.
    ASSERT_EQ(manager->MultiSampleList().size(), 5u);
    EXPECT_EQ(manager->MultiSampleList().front().first, 4);
    EXPECT_EQ(manager->MultiSampleList().back(), (std::pair<std::int32_t, std::uint32_t>{0, 0}));

    W83DDevice* devices[2] = {};
    W83DTextureManager* textures[2] = {};
    W83DSwapChain* chains[2] = {};
    W83DPresentParameters parameters[2];
    // Asking twice must give two separate devices, each with its own texture manager and window,
    // and not one shared device.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(manager->AcquireDevice(87, 85, &devices[i], &textures[i], parameters[i], &chains[i]));
    EXPECT_EQ(manager->GetUserCount(), 2);
    EXPECT_NE(devices[0], devices[1]);
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_EQ(adapter->openWindows.size(), 2u);
    EXPECT_EQ(parameters[0].multiSampleType, 4);
    EXPECT_EQ(parameters[0].multiSampleQuality, 1u); // the highest quality level first
    EXPECT_EQ(parameters[0].autoDepthStencilFormat, GetW83DSettings().depthFormat);
    // The cast holds because the recording adapter creates the devices here. The second device is
    // inspected to show that the defaults are not set on the first one alone.
    auto* recording = static_cast<W83DRecordingDevice*>(devices[1]);
    EXPECT_EQ(recording->RenderState(D3DRS_ALPHAREF), 32u);
    EXPECT_EQ(recording->RenderState(D3DRS_ALPHAFUNC), std::uint32_t(D3DCMP_GREATER));
    EXPECT_EQ(recording->SamplerState(0, D3DSAMP_MAXANISOTROPY), 16u);

    // A device someone else still holds is not destroyed, but its record goes all the same.
    devices[0]->AddRef();
    // The caller holds its own reference to the swap chain and gives it up before handing back the
    // device.
    chains[0]->Release();
    EXPECT_FALSE(manager->ReleaseDevice(devices[0]));
    EXPECT_EQ(manager->GetUserCount(), 1);
    EXPECT_FALSE(manager->ReleaseDevice(devices[0])); // no record any more
    // Gives back the extra reference taken above. Without it the live count at the end would be 1.
    devices[0]->Release();
    chains[1]->Release();
    EXPECT_TRUE(manager->ReleaseDevice(devices[1]));
    EXPECT_EQ(manager->GetUserCount(), 0);
    EXPECT_TRUE(adapter->openWindows.empty());
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(W83DRecordingDevice::LiveCount(), 0);
}

TEST(DeviceManager, FallsBackThroughMultisamplingAndReportsRefusedFormats) {
    Reports reports;
    W83DRecordingAdapter* adapter = nullptr;
    auto manager = MakeManager(adapter, reports);
    // Every multisample type fails at creation: the final "none" entry still gives a device.
    adapter->refusedMultiSamples = {1, 2, 3, 4};
    W83DDevice* device = nullptr;
    W83DTextureManager* textures = nullptr;
    W83DPresentParameters parameters;
    ASSERT_TRUE(manager->AcquireDevice(10, 10, &device, &textures, parameters, nullptr));
    EXPECT_EQ(parameters.multiSampleType, 0);
    EXPECT_TRUE(manager->ReleaseDevice(device));

    // A depth format the adapter refuses: one error box with the last result, nothing left behind.
    adapter->refusedMultiSamples.clear();
    W83DSettings& settings = GetW83DSettings();
    // The settings are shared by the whole program, so they are copied here and put back right
    // after the call, before any assertion can end the test early.
    const W83DSettings saved = settings;
    settings.depthFormat = 100;
    W83DSwapChain* chain = nullptr;
    EXPECT_FALSE(manager->AcquireDevice(10, 10, &device, &textures, parameters, &chain));
    settings = saved;
    // Both pointers still held the values from the first, successful request, so null here means
    // that the failed request cleared them.
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(textures, nullptr);
    EXPECT_EQ(chain, nullptr);
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.errors[0],
              L"W83DDeviceManager::GetDevice ... CreateDevice():\n\nError:\t0x8876086A "
              L"(D3DERR_NOTAVAILABLE)\nText:\tThe device does not support the queried technique.");
    EXPECT_TRUE(adapter->openWindows.empty());
    EXPECT_EQ(manager->GetUserCount(), 0);
}

TEST(DeviceManager, ResetHandlesLostDevicesAndDriverErrors) {
    Reports reports;
    W83DRecordingAdapter* adapter = nullptr;
    auto manager = MakeManager(adapter, reports);
    W83DDevice* device = nullptr;
    W83DPresentParameters parameters;
    // The texture manager and the swap chain are optional outputs; null means that the caller does
    // not want them.
    ASSERT_TRUE(manager->AcquireDevice(10, 10, &device, nullptr, parameters, nullptr));
    auto* recording = static_cast<W83DRecordingDevice*>(device);

    // The manager tells its window; it shows nothing itself.
    std::vector<std::wstring> boxes;
    // Catches any message box shown directly, past the reporter. The list must stay empty even
    // when the driver error is reported.
    auto previous = vl::SetMessageBoxHandler([&](const std::wstring& text, const std::wstring&, unsigned) {
        boxes.push_back(text);
        return vl::kIdOk;
    });
    // A lost device is an expected state: the reset fails, but no error is reported.
    recording->SetLost(true);
    EXPECT_FALSE(manager->ResetDevice(device, parameters));
    EXPECT_TRUE(reports.errors.empty());
    recording->SetLost(false);
    // Applies to one reset only, so the later reset of the same device can succeed.
    recording->FailNextReset(D3DERR_DRIVERINTERNALERROR);
    EXPECT_FALSE(manager->ResetDevice(device, parameters));
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_NE(reports.errors[0].find(L"A DirectX Driver internal error occured!"), std::wstring::npos);
    EXPECT_TRUE(boxes.empty());
    // A successful reset puts the default states back.
    EXPECT_TRUE(manager->ResetDevice(device, parameters));
    EXPECT_EQ(recording->RenderState(D3DRS_ALPHAREF), 32u);
    EXPECT_FALSE(manager->ResetDevice(nullptr, parameters));
    // The handler refers to the local list of boxes, so it must not stay installed once this test
    // is over.
    vl::SetMessageBoxHandler(std::move(previous));
    EXPECT_TRUE(manager->ReleaseDevice(device));
}

TEST(DeviceManager, WithoutARenderSystemEveryRequestFailsQuietly) {
    Reports reports;
    // A null adapter stands for the absent render system. The texture manager factory can be null
    // as well, because no device is ever made.
    W83DDeviceManager manager(nullptr, nullptr, reports.reporter());
    // A non-null start value, never dereferenced, shows that the output is cleared even when the
    // request fails at once.
    W83DDevice* device = reinterpret_cast<W83DDevice*>(1);
    W83DPresentParameters parameters;
    EXPECT_FALSE(manager.AcquireDevice(10, 10, &device, nullptr, parameters, nullptr));
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(reports.errors.empty());
}
