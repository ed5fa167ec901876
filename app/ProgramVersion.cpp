/*
 * Keeps the program's version as a wide and a narrow text, both set together from three numbers
 * that come directly or out of a file-version text.
 */
#include "app/ProgramVersion.h"

#include "platform/FormatW.h"

#include <cwchar>

std::wstring g_szProgramVersion = L"?.??";
std::string g_szProgramVersionA = "?.??";

bool SetProgramVersion(int major, int minor, int build) {
    if (major < 0 || minor < 0 || build < 0)
        return false;
    g_szProgramVersion = vl::FormatW(L"%i.%.2i", major, minor * 10 + build);
    g_szProgramVersionA = vl::FormatA("%i.%.2i", major, minor * 10 + build);
    return true;
}

bool SetProgramVersionFromText(const std::wstring& fileVersion) {
    int major, minor, build;
    // On "2.6.3." the comma pattern stops after one number, so the dotted one is tried.
    if (std::swscanf(fileVersion.c_str(), L"%i,%i,%i,", &major, &minor, &build) == 3 ||
        std::swscanf(fileVersion.c_str(), L"%i.%i.%i.", &major, &minor, &build) == 3)
        return SetProgramVersion(major, minor, build);
    return false;
}
