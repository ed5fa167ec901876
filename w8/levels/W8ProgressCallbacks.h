#pragma once
// Where long level-file operations report what they do: a line of text, and a percentage shown with a
// string of the table that holds a "%i". Both are optional.

#include <functional>
#include <string>

struct W8ProgressCallbacks {
    std::function<void(const std::wstring& text, int kind)> addLine;
    std::function<void(int percent, unsigned stringId)> setPercent;
    // The same with the format text itself (a "%i%%" where the percentage goes).
    std::function<void(int percent, const std::wstring& format)> setPercentText;

    void AddLine(const std::wstring& text, int kind = 0) const {
        if (addLine)
            addLine(text, kind);
    }
    void SetPercent(int percent, unsigned stringId) const {
        if (setPercent)
            setPercent(percent, stringId);
    }
    void SetPercentText(int percent, const std::wstring& format) const {
        if (setPercentText)
            setPercentText(percent, format);
    }
};
