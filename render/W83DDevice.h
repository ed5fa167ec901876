#pragma once
// The 3D device as the scene code sees it: a narrow interface shaped after Direct3D 9, with its enum
// values and result codes, holding only the calls the render window, the managers, render items,
// gizmos and particles make. The OpenGL canvas serves it over plain memory; tests use the recording
// device. Nothing here draws by itself.

#include "platform/Math3D.h"

#include <cstdint>
#include <string>

using HRESULT3D = std::int32_t;

// Result codes.
inline constexpr HRESULT3D D3D_OK = 0;
inline constexpr HRESULT3D E_FAIL3D = std::int32_t(0x80004005u);
inline constexpr HRESULT3D E_OUTOFMEMORY3D = std::int32_t(0x8007000Eu);
inline constexpr HRESULT3D D3DERR_DRIVERINTERNALERROR = std::int32_t(0x88760827u);
inline constexpr HRESULT3D D3DERR_OUTOFVIDEOMEMORY = std::int32_t(0x8876017Cu);
inline constexpr HRESULT3D D3DERR_DEVICELOST = std::int32_t(0x88760868u);
inline constexpr HRESULT3D D3DERR_DEVICENOTRESET = std::int32_t(0x88760869u);
inline constexpr HRESULT3D D3DERR_NOTAVAILABLE = std::int32_t(0x8876086Au);
inline constexpr HRESULT3D D3DERR_INVALIDCALL = std::int32_t(0x8876086Cu);
inline bool Succeeded3D(HRESULT3D hr) {
    return hr >= 0;
}
// The symbolic name and a description of a result code (the text of the DirectX error box).
const wchar_t* ResultName3D(HRESULT3D hr);
const wchar_t* ResultDescription3D(HRESULT3D hr);

// Render states.
enum D3DRenderState : std::uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_DEPTHBIAS = 195,
};
enum : std::uint32_t { D3DSTENCILOP_KEEP = 1, D3DSTENCILOP_REPLACE = 3 };
enum : std::uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum : std::uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8
};
enum : std::uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11
};

// Sampler states and filters.
enum D3DSamplerState : std::uint32_t {
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MAXANISOTROPY = 10
};
enum : std::uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };

// Texture stage states, operations and arguments.
enum D3DTextureStageState : std::uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11
};
enum : std::uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7
};
enum : std::uint32_t { D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_CONSTANT = 6 };

// Primitives, vertex formats, pools, locks, transforms.
enum D3DPrimitiveType : std::uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4
};
enum : std::uint32_t { D3DFVF_XYZ = 0x2, D3DFVF_NORMAL = 0x10, D3DFVF_DIFFUSE = 0x40, D3DFVF_TEX1 = 0x100 };
inline constexpr std::uint32_t kFvfXyzTex = 0x102, kFvfXyzNormalTex = 0x112, kFvfXyzColourTex = 0x142;
enum D3DPool : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum : std::uint32_t { D3DLOCK_READONLY = 0x10, D3DLOCK_DISCARD = 0x2000 };
enum D3DTransformState : std::uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
enum : std::uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4 };

// Device creation: vertex processing flags and depth-stencil formats.
enum : std::int32_t {
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 32,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 64,
    D3DCREATE_MIXED_VERTEXPROCESSING = 128
};
enum : std::int32_t {
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102
};

// The byte size of one vertex of a flexible vertex format; colour vertices take 32 bytes under OpenGL
// (three float channels) and 24 under Direct3D. 0 for any other format.
int VertexStride(std::uint32_t fvf, bool openGL);

// A Direct3D 9 material: diffuse, ambient, specular, emissive (r, g, b, a each), then the power.
struct W83DColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const W83DColor&) const = default;
};
struct W83DMaterialColors {
    W83DColor diffuse, ambient, specular, emissive;
    float power = 0;
    bool operator==(const W83DMaterialColors&) const = default;
};

struct W83DLight {
    std::uint32_t type = 1; // point
    W83DColor diffuse, specular, ambient;
    vl::Vec3 position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

// The presentation parameters the device manager fills and the window keeps.
struct W83DPresentParameters {
    std::uint32_t backBufferWidth = 0, backBufferHeight = 0;
    std::int32_t backBufferFormat = 0;
    std::uint32_t backBufferCount = 0;
    std::int32_t multiSampleType = 0;
    std::uint32_t multiSampleQuality = 0;
    std::uint32_t swapEffect = 0; // 1 discard
    std::uintptr_t deviceWindow = 0;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    std::int32_t autoDepthStencilFormat = 0;
    std::uint32_t flags = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t presentationInterval = 0;
};

// A reference-counted interface: Release at 0 destroys the object.
class W83DUnknown {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~W83DUnknown() = default;
};

class W83DVertexBuffer : public W83DUnknown {
public:
    // A pointer to size bytes from offset (size 0: to the end). Fails, pointer null, when the range does
    // not lie inside the buffer.
    virtual HRESULT3D Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT3D Unlock() = 0;
    virtual std::uint32_t GetSize() const = 0;
};

class W83DSwapChain : public W83DUnknown {
public:
    virtual HRESULT3D Present() = 0;
};

class W83DDevice : public W83DUnknown {
public:
    virtual HRESULT3D TestCooperativeLevel() = 0;
    virtual HRESULT3D Reset(W83DPresentParameters& parameters) = 0;
    virtual HRESULT3D GetSwapChain(std::uint32_t index, W83DSwapChain** chain) = 0;
    // The adapter's MaxAnisotropy capability.
    virtual std::uint32_t GetMaxAnisotropy() const = 0;

    virtual HRESULT3D CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                         D3DPool pool, W83DVertexBuffer** buffer) = 0;

    virtual HRESULT3D SetRenderState(D3DRenderState state, std::uint32_t value) = 0;
    virtual HRESULT3D GetRenderState(D3DRenderState state, std::uint32_t* value) = 0;
    virtual HRESULT3D SetSamplerState(std::uint32_t sampler, D3DSamplerState state, std::uint32_t value) = 0;
    virtual HRESULT3D SetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                           std::uint32_t value) = 0;
    virtual HRESULT3D GetTextureStageState(std::uint32_t stage, D3DTextureStageState state,
                                           std::uint32_t* value) = 0;

    virtual HRESULT3D SetTransform(D3DTransformState state, const vl::Matrix& matrix) = 0;
    virtual HRESULT3D SetMaterial(const W83DMaterialColors& material) = 0;
    virtual HRESULT3D SetLight(std::uint32_t index, const W83DLight& light) = 0;
    virtual HRESULT3D LightEnable(std::uint32_t index, bool enable) = 0;
    virtual HRESULT3D SetClipPlane(std::uint32_t index, const vl::Plane& plane) = 0;
    // handle: a texture of the device's texture manager, 0 for none.
    virtual HRESULT3D SetTexture(std::uint32_t stage, std::uint32_t handle) = 0;

    virtual HRESULT3D Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) = 0;
    virtual HRESULT3D BeginScene() = 0;
    virtual HRESULT3D EndScene() = 0;
    virtual HRESULT3D SetFVF(std::uint32_t fvf) = 0;
    virtual HRESULT3D SetStreamSource(std::uint32_t stream, W83DVertexBuffer* buffer, std::uint32_t offset,
                                      std::uint32_t stride) = 0;
    virtual HRESULT3D DrawPrimitive(D3DPrimitiveType type, std::uint32_t startVertex,
                                    std::uint32_t count) = 0;
};

// Holds one reference to an interface and gives it back when it goes.
template <class T> class W83DRef {
public:
    W83DRef() = default;
    explicit W83DRef(T* p) : m_p(p) {}
    W83DRef(const W83DRef& o) : m_p(o.m_p) {
        if (m_p)
            m_p->AddRef();
    }
    W83DRef& operator=(const W83DRef& o) {
        if (o.m_p)
            o.m_p->AddRef();
        Reset();
        m_p = o.m_p;
        return *this;
    }
    ~W83DRef() { Reset(); }
    void Reset() {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** Out() {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};
