#pragma once
// The program's version text "%i.%.2i": major, then minor * 10 + build (2.6.3 reads 2.63). "?.??" until
// start-up has set it.

#include <string>

extern std::wstring g_szProgramVersion;
extern std::string g_szProgramVersionA;

// Sets both texts; false (and "?.??" kept) when the numbers are not a version.
bool SetProgramVersion(int major, int minor, int build);
// Sets them from a file-version text "2,6,3," or "2.6.3.".
bool SetProgramVersionFromText(const std::wstring& fileVersion);
