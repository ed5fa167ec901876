#pragma once
// What the OpenGL driver offers the process, found once: the pixel format every 3D canvas shares
// (multisampling 8, 4, 2 or none; the depth and stencil sizes of the 3D settings), the extensions by
// their names, and one shared rendering context made on a hidden canvas, so textures can be uploaded
// before any 3D window is shown. Also the device adapter and texture manager of the render system,
// installed into the device manager before its first use.

#include "render/W83DDeviceManager.h"
#include "render/W83DTextureManager.h"

#include <map>
#include <memory>

class wxFrame;
class wxGLAttributes;
class wxGLCanvas;
class wxGLContext;

class W83DGLContext {
public:
    enum : std::uint32_t {
        kAnisotropic = 0x1,
        kMultisample = 0x2,
        kPointParameters = 0x4,
        kShaders = 0x8,
        kCombiners = 0x10
    };

    static W83DGLContext& Get();
    ~W83DGLContext();

    // Tests switch probed features off (before the first use or before Reinitialize).
    static void ForceOff(std::uint32_t features);
    // Drops the context and probes again (a changed depth format reaches the pixel format).
    void Reinitialize();

    const wxGLAttributes& Attributes();
    wxGLContext* Context();
    // Makes the shared context current on a canvas (null: the hidden one); false when it cannot be.
    bool MakeCurrent(wxGLCanvas* canvas);
    // Makes it current on the hidden canvas unless a canvas holds it already.
    bool EnsureCurrent();
    // A canvas that goes away gives the context back to the hidden canvas.
    void Forget(wxGLCanvas* canvas);
    // Deletes the context for good; run by a wx module as wx shuts down (Reinitialize makes a new one).
    void Release();

    std::uint32_t Flags() {
        Probe();
        return m_flags;
    }
    int Samples() {
        Probe();
        return m_samples;
    }
    int DepthBits() {
        Probe();
        return m_depth;
    }
    float MaxAnisotropy() {
        Probe();
        return m_maxAnisotropy;
    }

private:
    W83DGLContext() = default;
    void Probe();
    void Destroy();

    bool m_probed = false;
    std::uint32_t m_flags = 0;
    int m_samples = 0;
    int m_depth = 24, m_stencil = 8;
    float m_maxAnisotropy = 1;
    std::unique_ptr<wxGLAttributes> m_attributes;
    wxFrame* m_hiddenFrame = nullptr;
    wxGLCanvas* m_hidden = nullptr;
    wxGLContext* m_context = nullptr;
    wxGLCanvas* m_current = nullptr;
};

// Depth and stencil bits of a depth-stencil format of the 3D settings.
void DepthStencilBits(std::int32_t format, int& depth, int& stencil);

// A shader program of the current context (ARB shader objects) from the sources of its vertex and fragment
// shaders; 0 when either does not compile or the program does not link.
std::uint32_t BuildGLShaderProgram(const char* vertexSource, const char* fragmentSource);
// Deletes a program BuildGLShaderProgram made (0 is ignored).
void DeleteGLShaderProgram(std::uint32_t program);

// Textures of the shared context; references counted per texture name.
class W83DTextureManagerGL : public W83DTextureManager {
public:
    using W83DTextureManager::W83DTextureManager;
    ~W83DTextureManagerGL() override;
    std::uint32_t Count(std::uint32_t handle) const {
        auto it = m_counts.find(handle);
        return it == m_counts.end() ? 0 : it->second;
    }

protected:
    std::uint32_t UploadTexture(const W83DImage& image) override;
    std::uint32_t AddRefTexture(std::uint32_t handle) override;
    std::uint32_t ReleaseTextureHandle(std::uint32_t handle) override;

private:
    std::map<std::uint32_t, std::uint32_t> m_counts;
};

// Puts the OpenGL adapter and texture managers into the program's device manager (once; before its
// first use).
void InstallOpenGLRenderSystem();
