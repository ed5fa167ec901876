#pragma once
// The vocabulary of the loaded game; built from the loaded game's texts.

class CTextHelper {
public:
    CTextHelper() = default;
    ~CTextHelper() = default;
};
