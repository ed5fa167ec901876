#include "render/windows/W83DGLContext.h"

// Before anything that includes the OpenGL headers without the extension prototypes (wx/glcanvas.h).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/windows/WxMessageBox.h"
#include "render/W83DSettings.h"
#include "render/windows/OpenGLDevice.h"

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/module.h>

#include <cstring>
#include <string>

namespace {

std::uint32_t gForcedOff = 0;

bool HasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

// Mesa's software rasterizers (llvmpipe, softpipe, swrast) filter anisotropically per fragment at a cost
// that grows with the footprint: a textured ground seen at a low angle over the whole view takes minutes a
// frame. On them textures are filtered bilinearly instead.
bool IsSoftwareRenderer(const char* renderer) {
    if (!renderer)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(renderer, name))
            return true;
    return false;
}

wxGLAttributes MakeAttributes(int depth, int stencil, int samples) {
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 0).Depth(depth).Stencil(stencil);
    if (samples > 0)
        a.SampleBuffers(1).Samplers(samples);
    a.EndList();
    return a;
}

// The device driver of the program: OpenGL devices over the shared context.
class W83DAdapterGL final : public W83DAdapter {
public:
    HRESULT3D GetDisplayFormat(std::int32_t& format) override {
        format = 22;
        return D3D_OK;
    }
    HRESULT3D CheckMultiSample(std::int32_t, std::int32_t type, std::uint32_t& qualities) override {
        if (type > W83DGLContext::Get().Samples())
            return D3DERR_NOTAVAILABLE;
        qualities = 1;
        return D3D_OK;
    }
    HRESULT3D CreateDevice(std::int32_t, W83DPresentParameters&, W83DDevice** device) override {
        if (!W83DGLContext::Get().Context()) {
            *device = nullptr;
            return D3DERR_NOTAVAILABLE;
        }
        *device = new OpenGLDevice(std::uint32_t(W83DGLContext::Get().MaxAnisotropy()));
        return D3D_OK;
    }
    std::uintptr_t CreateDeviceWindow(int, int) override { return ++m_next; }
    void DestroyDeviceWindow(std::uintptr_t) override {}

private:
    std::uintptr_t m_next = 0;
};

// The frame of the hidden canvas: never seen, and no reason for the program to go on when its last
// window closes.
class HiddenFrame final : public wxFrame {
public:
    HiddenFrame()
        : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(-200, -200), wxSize(16, 16),
                  wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_NONE) {}
    bool ShouldPreventAppExit() const override { return false; }
};

// Releases the shared context as wx shuts down, while the display is still open.
class W83DGLContextModule final : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { W83DGLContext::Get().Release(); }

private:
    wxDECLARE_DYNAMIC_CLASS(W83DGLContextModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(W83DGLContextModule, wxModule);

} // namespace

void DepthStencilBits(std::int32_t format, int& depth, int& stencil) {
    switch (format) {
    case 70:
    case 80:
        depth = 16;
        stencil = 0;
        break;
    case 71:
    case 82:
        depth = 32;
        stencil = 0;
        break;
    case 73:
        depth = 15;
        stencil = 1;
        break;
    case 77:
        depth = 24;
        stencil = 0;
        break;
    case 79:
        depth = 24;
        stencil = 4;
        break;
    default:
        depth = 24;
        stencil = 8;
        break;
    }
}

namespace {

// The shader entry points of OpenGL 2.0, which took the ARB shader objects in (the program links
// against the core library).
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::uint32_t BuildGLShaderProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    GLuint program = fragment ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders go with their program.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
    return program;
}

void DeleteGLShaderProgram(std::uint32_t program) {
    if (program)
        glDeleteProgram(program);
}

W83DGLContext& W83DGLContext::Get() {
    static W83DGLContext context;
    return context;
}

W83DGLContext::~W83DGLContext() {
    // wx is gone by the time statics end; its windows went with it, and the context went at its exit.
    m_hiddenFrame = nullptr;
    m_hidden = nullptr;
    m_context = nullptr;
}

void W83DGLContext::Release() {
    // wx deletes its remaining top-level windows before its modules exit, so the hidden frame is usually
    // gone by now: it is deleted here only while wx still lists it.
    delete m_context;
    m_context = nullptr;
    if (m_hiddenFrame && wxTopLevelWindows.Find(m_hiddenFrame))
        delete m_hiddenFrame;
    m_hiddenFrame = nullptr;
    m_hidden = nullptr;
    m_current = nullptr;
    // Nothing is probed again afterwards: texture managers that end later find no context to use.
    m_probed = true;
    m_flags = 0;
}

void W83DGLContext::ForceOff(std::uint32_t features) {
    gForcedOff = features;
}

void W83DGLContext::Destroy() {
    delete m_context;
    m_context = nullptr;
    if (m_hiddenFrame)
        m_hiddenFrame->Destroy();
    m_hiddenFrame = nullptr;
    m_hidden = nullptr;
    m_current = nullptr;
}

void W83DGLContext::Reinitialize() {
    Destroy();
    m_probed = false;
    m_flags = 0;
    m_samples = 0;
    m_attributes.reset();
    Probe();
}

void W83DGLContext::Probe() {
    if (m_probed)
        return;
    m_probed = true;
    DepthStencilBits(GetW83DSettings().depthFormat, m_depth, m_stencil);
    // Multisampling 8, 4, 2, then none; a depth the display lacks falls back to 24 bits.
    for (int depth : {m_depth, 24}) {
        for (int samples : {8, 4, 2, 0}) {
            if ((gForcedOff & kMultisample) && samples > 0)
                continue;
            wxGLAttributes a = MakeAttributes(depth, m_stencil, samples);
            if (wxGLCanvas::IsDisplaySupported(a)) {
                m_attributes = std::make_unique<wxGLAttributes>(a);
                m_samples = samples;
                m_depth = depth;
                break;
            }
        }
        if (m_attributes)
            break;
    }
    if (!m_attributes)
        return;
    if (m_samples > 0)
        m_flags |= kMultisample;
    m_hiddenFrame = new HiddenFrame();
    m_hidden = new wxGLCanvas(m_hiddenFrame, *m_attributes, wxID_ANY, wxDefaultPosition, wxSize(2, 2));
    // Realised once (shown and hidden again) so the context can be made current on it. Under a window
    // manager the first showing of a top-level window waits for the manager's answer and realises only
    // the frame; a second one realises the canvas at once.
    for (int attempt = 0; attempt < 2 && !m_hidden->GetXWindow(); ++attempt) {
        m_hiddenFrame->Show();
        m_hiddenFrame->Hide();
    }
    m_context = new wxGLContext(m_hidden);
    if (!m_context->IsOK() || !m_context->SetCurrent(*m_hidden)) {
        Destroy();
        return;
    }
    m_current = m_hidden;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (HasExtension(extensions, "GL_EXT_texture_filter_anisotropic") &&
        !IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) {
        m_flags |= kAnisotropic;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);
    }
    if (HasExtension(extensions, "GL_ARB_texture_env_combine"))
        m_flags |= kCombiners;
    if (HasExtension(extensions, "GL_ARB_point_parameters"))
        m_flags |= kPointParameters;
    if (HasExtension(extensions, "GL_ARB_shader_objects") &&
        HasExtension(extensions, "GL_ARB_vertex_shader") &&
        HasExtension(extensions, "GL_ARB_fragment_shader"))
        m_flags |= kShaders;
    m_flags &= ~gForcedOff;
    if (!(m_flags & kAnisotropic))
        m_maxAnisotropy = 1;
}

const wxGLAttributes& W83DGLContext::Attributes() {
    Probe();
    if (!m_attributes)
        m_attributes = std::make_unique<wxGLAttributes>(MakeAttributes(24, 8, 0));
    return *m_attributes;
}

wxGLContext* W83DGLContext::Context() {
    Probe();
    return m_context;
}

bool W83DGLContext::MakeCurrent(wxGLCanvas* canvas) {
    Probe();
    if (!m_context)
        return false;
    wxGLCanvas* target = canvas ? canvas : m_hidden;
    if (!target || !m_context->SetCurrent(*target))
        return false;
    m_current = target;
    return true;
}

bool W83DGLContext::EnsureCurrent() {
    Probe();
    if (!m_context)
        return false;
    return m_current ? true : MakeCurrent(nullptr);
}

void W83DGLContext::Forget(wxGLCanvas* canvas) {
    if (m_current == canvas) {
        m_current = nullptr;
        if (m_hidden)
            MakeCurrent(nullptr);
    }
}

// ---- textures ----

W83DTextureManagerGL::~W83DTextureManagerGL() {
    if (m_counts.empty() || !W83DGLContext::Get().EnsureCurrent())
        return;
    for (const auto& [name, count] : m_counts) {
        const GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
}

std::uint32_t W83DTextureManagerGL::UploadTexture(const W83DImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < std::size_t(image.width) * std::size_t(image.height) * 4u ||
        !W83DGLContext::Get().EnsureCurrent())
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture)
        return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (W83DGLContext::Get().Flags() & W83DGLContext::kAnisotropic)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, W83DGLContext::Get().MaxAnisotropy());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    m_counts[texture] = 1;
    return texture;
}

std::uint32_t W83DTextureManagerGL::AddRefTexture(std::uint32_t handle) {
    auto it = m_counts.find(handle);
    return it == m_counts.end() ? 0 : ++it->second;
}

std::uint32_t W83DTextureManagerGL::ReleaseTextureHandle(std::uint32_t handle) {
    auto it = m_counts.find(handle);
    if (it == m_counts.end())
        return 0;
    if (--it->second > 0)
        return it->second;
    m_counts.erase(it);
    if (W83DGLContext::Get().EnsureCurrent()) {
        const GLuint texture = handle;
        glDeleteTextures(1, &texture);
    }
    return 0;
}

void InstallOpenGLRenderSystem() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    InstallW83DRenderSystemGL({[] { return std::make_unique<W83DAdapterGL>(); },
                               [](W83DDevice*) { return std::make_unique<W83DTextureManagerGL>(nullptr); },
                               vl::BoxAsk()});
}
