/*
 * Creates devices through an adapter, keeps a record of each and takes them down again. The
 * constructor lists the multisample types once; each request then walks that list until a device
 * can be made, and the record ties the device to its window and texture manager until its release.
 * The recording adapter plays the driver by logging calls and refusing chosen settings. The
 * process-wide manager is built on first use from the installed parts, so these have to be
 * installed before that.
 */
#include "render/W83DDeviceManager.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "render/W83DRecordingDevice.h"
#include "render/W83DSettings.h"
#include "resources/StringIds.h"

// The code is signed, so it is cast to print as eight hex digits: E_FAIL3D shows as 0x80004005
// (E_FAIL).
std::wstring FormatDirectXError(HRESULT3D hr, const std::wstring& caption) {
    return vl::FormatW(L"%s:\n\nError:\t0x%.8X (%s)\nText:\t%s", caption.c_str(), unsigned(hr),
                       ResultName3D(hr), ResultDescription3D(hr));
}

W83DDeviceManager::W83DDeviceManager(std::unique_ptr<W83DAdapter> adapter, TextureManagerFactory textures,
                                     vl::MessageAsk ask)
    : m_adapter(std::move(adapter)), m_textures(std::move(textures)), m_ask(std::move(ask)) {
    // Without an adapter the list stays empty and AcquireDevice returns false before it would read
    // it.
    if (!m_adapter)
        return;
    std::int32_t format = 0;
    const HRESULT3D hr = m_adapter->GetDisplayFormat(format);
    if (!Succeeded3D(hr))
        ReportError(hr, L"W83DDeviceManager::GetDevice ... GetAdapterDisplayMode()");
    // Going down from 16 puts the highest supported type first, which is the order AcquireDevice
    // tries. With the recording adapter's defaults the list becomes types 4, 3, 2, 1 with two
    // levels each, then 0.
    for (std::int32_t type = 16; type >= 1; --type) {
        std::uint32_t qualities = 0;
        if (Succeeded3D(m_adapter->CheckMultiSample(format, type, qualities)))
            m_multiSamples.push_back({type, qualities});
    }
    // This last entry lets a device be tried without multisampling when every other type is
    // refused.
    m_multiSamples.push_back({0, 0});
}

W83DDeviceManager::~W83DDeviceManager() = default;

void W83DDeviceManager::ReportError(HRESULT3D hr, const std::wstring& caption) const {
    vl::Ask(m_ask, FormatDirectXError(hr, caption), vl::kMbOk | vl::kMbIconError);
}

// Needed after creation and again after each successful reset, because a Direct3D reset puts the
// states back to their defaults. With reference 32 and the greater test, alpha 32 fails and 33
// passes, once alpha testing is switched on elsewhere.
void W83DDeviceManager::ApplyDefaultStates(W83DDevice& device) {
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRS_ALPHAREF, 32);
    device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
    device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device.SetSamplerState(0, D3DSAMP_MAXANISOTROPY, device.GetMaxAnisotropy());
}

bool W83DDeviceManager::AcquireDevice(int width, int height, W83DDevice** device,
                                      W83DTextureManager** textures, W83DPresentParameters& parameters,
                                      W83DSwapChain** swapChain) {
    // The outputs are cleared before any check, so each return of false leaves them null. The
    // device output is required; the texture manager and swap chain outputs may be null.
    if (device)
        *device = nullptr;
    if (textures)
        *textures = nullptr;
    if (swapChain)
        *swapChain = nullptr;
    if (!m_adapter || !device)
        return false;
    std::int32_t format = 0;
    HRESULT3D hr = m_adapter->GetDisplayFormat(format);
    if (!Succeeded3D(hr))
        ReportError(hr, L"W83DDeviceManager::GetDevice ... GetAdapterDisplayMode()");
    const W83DSettings& settings = GetW83DSettings();
    parameters = W83DPresentParameters{};
    parameters.backBufferFormat = format;
    parameters.backBufferCount = 1;
    parameters.swapEffect = 1;
    parameters.windowed = true;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = settings.depthFormat;
    // The window comes before the device because the parameters name it. From here on each failing
    // path has to destroy it.
    const std::uintptr_t window = m_adapter->CreateDeviceWindow(width, height);
    parameters.deviceWindow = window;

    W83DDevice* made = nullptr;
    hr = E_FAIL3D;
    for (const auto& [type, count] : m_multiSamples) {
        parameters.multiSampleType = type;
        // Tries the best quality first: a count of 2 gives 1, then 0, and a count of 0 gives one
        // try at 0. The counter is signed so that it can reach -1 and end the loop.
        for (std::int64_t quality = count ? std::int64_t(count) - 1 : 0; quality >= 0 && !made; --quality) {
            parameters.multiSampleQuality = std::uint32_t(quality);
            hr = m_adapter->CreateDevice(settings.vertexProcessing, parameters, &made);
            if (!Succeeded3D(hr))
                made = nullptr;
        }
        if (made)
            break;
    }
    if (!made) {
        // Refused combinations are passed over silently; only the code of the last attempt is
        // told.
        ReportError(hr, L"W83DDeviceManager::GetDevice ... CreateDevice()");
        m_adapter->DestroyDeviceWindow(window);
        return false;
    }
    ApplyDefaultStates(*made);
    W83DSwapChain* chain = nullptr;
    // A device without a swap chain is of no use to the caller, so the device and window are
    // undone here, before any record exists.
    if (!Succeeded3D(made->GetSwapChain(0, &chain)) || !chain) {
        made->Release();
        m_adapter->DestroyDeviceWindow(window);
        return false;
    }
    // The record is what GetUserCount counts and what ReleaseDevice looks up.
    Record& record = m_records[made];
    record.window = window;
    record.textures = m_textures ? m_textures(made) : nullptr;
    *device = made;
    if (textures)
        *textures = record.textures.get();
    // GetSwapChain handed over one reference: it passes to the caller, or is given back at once
    // when no output was asked for.
    if (swapChain)
        *swapChain = chain;
    else
        chain->Release();
    return true;
}

bool W83DDeviceManager::ResetDevice(W83DDevice* device, W83DPresentParameters& parameters) {
    if (!device || !m_adapter)
        return false;
    const HRESULT3D hr = device->Reset(parameters);
    // A lost device is reported only by the return value, without an error box. Of the failures
    // here, only the internal driver error raises one.
    if (hr == D3DERR_DEVICELOST)
        return false;
    if (hr == D3DERR_DRIVERINTERNALERROR) {
        vl::Ask(m_ask, LoadResString(kIdsDirectXDriverError), vl::kMbOk | vl::kMbIconError);
        return false;
    }
    if (!Succeeded3D(hr))
        return false;
    ApplyDefaultStates(*device);
    return true;
}

bool W83DDeviceManager::ReleaseDevice(W83DDevice* device) {
    auto it = m_records.find(device);
    if (it == m_records.end())
        return false;
    // The record is moved out and erased first, so the count falls even if other references keep
    // the device alive. A second release of the same pointer finds no record and returns false.
    Record record = std::move(it->second);
    m_records.erase(it);
    // The texture manager goes before the device: its textures live on the device.
    record.textures.reset();
    const bool destroyed = device->Release() == 0;
    if (m_adapter)
        m_adapter->DestroyDeviceWindow(record.window);
    return destroyed;
}

// ---- recording adapter ----

W83DRecordingAdapter::W83DRecordingAdapter(std::shared_ptr<W83DCallLog> l) : log(std::move(l)) {}

HRESULT3D W83DRecordingAdapter::GetDisplayFormat(std::int32_t& format) {
    format = 22; // X8R8G8B8
    return D3D_OK;
}

HRESULT3D W83DRecordingAdapter::CheckMultiSample(std::int32_t, std::int32_t type, std::uint32_t& qualities) {
    // With the defaults, types 1 to 4 report two levels and 5 to 16 are refused with the output
    // untouched.
    if (type > maxMultiSample)
        return D3DERR_NOTAVAILABLE;
    qualities = qualityLevels;
    return D3D_OK;
}

HRESULT3D W83DRecordingAdapter::CreateDevice(std::int32_t behaviour, W83DPresentParameters& p,
                                             W83DDevice** device) {
    *device = nullptr;
    HRESULT3D hr = D3D_OK;
    // The window check holds callers to the order: a device is made only for a window that was
    // created and not yet destroyed. Refused attempts are logged too.
    if (refusedDepthFormats.count(p.autoDepthStencilFormat) || refusedMultiSamples.count(p.multiSampleType) ||
        !openWindows.count(p.deviceWindow))
        hr = D3DERR_NOTAVAILABLE;
    log->push_back("CreateDevice(" + std::to_string(behaviour) + ", depth " +
                   std::to_string(p.autoDepthStencilFormat) + ", ms " + std::to_string(p.multiSampleType) +
                   "/" + std::to_string(p.multiSampleQuality) +
                   ") = " + (hr == D3D_OK ? "D3D_OK" : "D3DERR_NOTAVAILABLE"));
    if (hr == D3D_OK) {
        // This member takes no reference of its own, so it is valid only while the device's
        // holders keep it alive.
        lastDevice = new W83DRecordingDevice(log);
        *device = lastDevice;
    }
    return hr;
}

std::uintptr_t W83DRecordingAdapter::CreateDeviceWindow(int width, int height) {
    // Numbers start at 1 and are not reused, so each window in the log can be told apart.
    const std::uintptr_t window = m_nextWindow++;
    openWindows.insert(window);
    log->push_back("CreateDeviceWindow(" + std::to_string(width) + ", " + std::to_string(height) + ") = W" +
                   std::to_string(window));
    return window;
}

void W83DRecordingAdapter::DestroyDeviceWindow(std::uintptr_t window) {
    openWindows.erase(window);
    log->push_back("DestroyDeviceWindow(W" + std::to_string(window) + ")");
}

// ---- the process-wide manager ----

namespace {

W83DRenderSystemParts& InstalledParts() {
    // A local static is built on first use, whatever the order in which other statics are
    // initialised.
    static W83DRenderSystemParts parts;
    return parts;
}

} // namespace

void InstallW83DRenderSystemGL(W83DRenderSystemParts parts) {
    InstalledParts() = std::move(parts);
}

W83DDeviceManager& GetW83DDeviceManagerGL() {
    // The adapter and the message function are taken once, when the manager is built; installing
    // others later does not change them.
    static W83DDeviceManager manager(
        InstalledParts().adapter ? InstalledParts().adapter() : std::make_unique<W83DRecordingAdapter>(),
        [](W83DDevice* device) -> std::unique_ptr<W83DTextureManager> {
            // Looked up anew for each device, unlike the adapter, so a factory installed later
            // still serves the devices made after it.
            if (InstalledParts().textures)
                return InstalledParts().textures(device);
            return std::make_unique<W83DCountingTextureManager>(nullptr);
        },
        InstalledParts().ask);
    return manager;
}
