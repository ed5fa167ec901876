#pragma once
// The one-time 3D set-up of the process, done ahead while a window is idle: the OpenGL probe with the
// shared context (the driver loaded, the first context made), then frames of a small scene drawn by the
// render window the 3D settings choose, off the screen on the shared context's hidden canvas, so the
// driver has built what the frames of a 3D view need (a software driver compiles its code for each
// drawing state the first time the state is used) before the first 3D view opens. Each Step does one
// part, so the window stays answering between them.

#include "w8/geometry/W8Material.h"

#include <memory>
#include <vector>

class CRenderWindow;
class CW8GameStore;
class wxWindow;

class CRenderWarmUp {
public:
    // The store the scene's textures are looked up in (may be null; the view then draws untextured).
    explicit CRenderWarmUp(CW8GameStore* store);
    ~CRenderWarmUp();
    CRenderWarmUp(const CRenderWarmUp&) = delete;
    CRenderWarmUp& operator=(const CRenderWarmUp&) = delete;

    // Runs the next part; false once nothing remains (also when the driver offers no context).
    bool Step();
    bool IsDone() const { return m_done; }

private:
    void MakeWindow();
    void BuildScene();
    void Finish();

    CW8GameStore* m_store;
    int m_step = 0;
    bool m_done = false;
    wxWindow* m_holder = nullptr;
    std::unique_ptr<CRenderWindow> m_window;
    std::vector<W8Material> m_materials; // the terrain's, which the window points into
};
