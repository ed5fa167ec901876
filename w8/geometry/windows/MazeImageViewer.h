#pragma once
// The maze preview: a picture view whose left clicks go to the owner in picture pixels (the click plus the
// scroll offset), with the state of the Ctrl key.

#include "ui/windows/ImageViewer.h"

#include <functional>

class CMazeImageViewer : public CImageViewer {
public:
    using ClickHandler = std::function<void(int x, int y, bool ctrl)>;

    CMazeImageViewer(wxWindow* parent, int id, ClickHandler onClick);

protected:
    void OnViewLButtonDown(wxMouseEvent& event) override;

private:
    ClickHandler m_onClick;
};
