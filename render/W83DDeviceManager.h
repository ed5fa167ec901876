#pragma once
// Hands out the 3D devices render windows draw on, one manager per render system. Every request yields a
// device of its own with its own device window and texture manager; the manager counts the devices, so
// the 3D settings refuse changes while any exists. The driver below is an adapter: the OpenGL canvas layer
// in the program, the recording adapter in tests.

#include "platform/MessageBox.h"
#include "render/W83DDevice.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DTextureManager.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class W83DAdapter {
public:
    virtual ~W83DAdapter() = default;
    virtual HRESULT3D GetDisplayFormat(std::int32_t& format) = 0;
    // The quality levels of a multisample type in windowed mode; fails when the type is not supported.
    virtual HRESULT3D CheckMultiSample(std::int32_t displayFormat, std::int32_t type,
                                       std::uint32_t& qualities) = 0;
    virtual HRESULT3D CreateDevice(std::int32_t behaviour, W83DPresentParameters& parameters,
                                   W83DDevice** device) = 0;
    virtual std::uintptr_t CreateDeviceWindow(int width, int height) = 0;
    virtual void DestroyDeviceWindow(std::uintptr_t window) = 0;
};

// The text told for a failed driver call: the caption, the code, its name and its description.
std::wstring FormatDirectXError(HRESULT3D hr, const std::wstring& caption);

class W83DDeviceManager {
public:
    using TextureManagerFactory = std::function<std::unique_ptr<W83DTextureManager>(W83DDevice*)>;

    // The adapter may be null: no render system, every request fails quietly. Failed driver calls are told
    // to ask, the window that shows the views, in error boxes.
    W83DDeviceManager(std::unique_ptr<W83DAdapter> adapter, TextureManagerFactory textures,
                      vl::MessageAsk ask);
    ~W83DDeviceManager();
    W83DDeviceManager(const W83DDeviceManager&) = delete;
    W83DDeviceManager& operator=(const W83DDeviceManager&) = delete;

    int GetUserCount() const { return int(m_records.size()); }
    // A new device for an area of width x height pixels, its texture manager (owned by the manager, alive
    // as long as the device) and its swap chain (one reference for the caller). False, outputs null, when
    // no device could be made.
    bool AcquireDevice(int width, int height, W83DDevice** device, W83DTextureManager** textures,
                       W83DPresentParameters& parameters, W83DSwapChain** swapChain);
    bool ResetDevice(W83DDevice* device, W83DPresentParameters& parameters);
    // Gives the device back. Its record always goes, so the count falls; true when the device was
    // destroyed (no other reference was left).
    bool ReleaseDevice(W83DDevice* device);

    const std::vector<std::pair<std::int32_t, std::uint32_t>>& MultiSampleList() const {
        return m_multiSamples;
    }
    static void ApplyDefaultStates(W83DDevice& device);

private:
    struct Record {
        std::uintptr_t window = 0;
        std::unique_ptr<W83DTextureManager> textures;
    };
    std::unique_ptr<W83DAdapter> m_adapter;
    TextureManagerFactory m_textures;
    void ReportError(HRESULT3D hr, const std::wstring& caption) const;

    vl::MessageAsk m_ask;
    std::map<W83DDevice*, Record> m_records;
    std::vector<std::pair<std::int32_t, std::uint32_t>> m_multiSamples;
};

// A driver that makes recording devices: multisample types up to a limit, depth formats refused on
// request, every call written to the shared log.
class W83DRecordingAdapter final : public W83DAdapter {
public:
    explicit W83DRecordingAdapter(std::shared_ptr<W83DCallLog> log = std::make_shared<W83DCallLog>());
    HRESULT3D GetDisplayFormat(std::int32_t& format) override;
    HRESULT3D CheckMultiSample(std::int32_t displayFormat, std::int32_t type,
                               std::uint32_t& qualities) override;
    HRESULT3D CreateDevice(std::int32_t behaviour, W83DPresentParameters& parameters,
                           W83DDevice** device) override;
    std::uintptr_t CreateDeviceWindow(int width, int height) override;
    void DestroyDeviceWindow(std::uintptr_t window) override;

    std::shared_ptr<W83DCallLog> log;
    int maxMultiSample = 4;          // types above it are not supported; 0: none
    std::uint32_t qualityLevels = 2; // per supported type
    std::set<std::int32_t> refusedDepthFormats{100, 101, 102};
    std::set<std::int32_t> refusedMultiSamples; // types CreateDevice refuses although they were reported
    std::set<std::uintptr_t> openWindows;
    W83DRecordingDevice* lastDevice = nullptr;

private:
    std::uintptr_t m_nextWindow = 1;
};

// The process-wide manager of the OpenGL render system (the program's only one here), made on first use.
W83DDeviceManager& GetW83DDeviceManagerGL();
// What the program's canvas layer installs before the first use of the manager. It is the render system of
// the process, not of the loaded game: one GL context serves every window of every game.
struct W83DRenderSystemParts {
    // The adapter the manager is made with; without one, it runs on recording devices.
    std::function<std::unique_ptr<W83DAdapter>()> adapter;
    // The texture managers the devices get (uploads of the render system); without one they only count.
    W83DDeviceManager::TextureManagerFactory textures;
    // Who is told of failed driver calls: the window layer's message box; without it nobody is.
    vl::MessageAsk ask;
};
void InstallW83DRenderSystemGL(W83DRenderSystemParts parts);
