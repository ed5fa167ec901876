#pragma once
// The open editor windows; the window framework fills it in.

class COpenWindowList {
public:
    COpenWindowList() = default;
    ~COpenWindowList() = default;
};
