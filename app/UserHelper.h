#pragma once
// Shared image lists, name files and the data-file report list; the window framework fills it in.

class CUserHelper {
public:
    CUserHelper() = default;
    ~CUserHelper() = default;
};
