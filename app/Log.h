#pragma once
// The optional log. It is switched on only when a file "vl.log" exists in the current folder at start-up;
// every line is appended by opening, writing and closing the file, so a crash loses nothing.

#include <string>

extern bool g_bLogEnabled;

// Looks for "vl.log" in the current folder; called once at start-up, never again.
void InitLog();
void WriteLog(const std::string& text);
// Converts with the game language's code page. Texts of 4,096 characters or more are not logged.
void LogErr(const std::wstring& text);

// The narrow text LogErr writes for a wide one (exposed for tests): at most 4,095 bytes, cut only at a
// character boundary.
std::string LogErrText(const std::wstring& text);
