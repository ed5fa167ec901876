/*
 * Finds the texts for result codes and the vertex sizes for the formats drawn here.
 */
#include "render/W83DDevice.h"

namespace {

struct ResultText {
    HRESULT3D hr;
    const wchar_t* name;
    const wchar_t* description;
};

// Both lookups scan this table for an equal code, so one new row serves the name and the
// description. A code without a row gets the fallback texts.
const ResultText kResults[] = {
    {D3D_OK, L"D3D_OK", L"No error occurred."},
    {E_FAIL3D, L"E_FAIL", L"An undetermined error occurred."},
    {E_OUTOFMEMORY3D, L"E_OUTOFMEMORY", L"Memory could not be allocated."},
    {D3DERR_DRIVERINTERNALERROR, L"D3DERR_DRIVERINTERNALERROR", L"Internal driver error."},
    {D3DERR_OUTOFVIDEOMEMORY, L"D3DERR_OUTOFVIDEOMEMORY",
     L"There is not enough display memory for the operation."},
    {D3DERR_DEVICELOST, L"D3DERR_DEVICELOST", L"The device has been lost and cannot be reset at this time."},
    {D3DERR_DEVICENOTRESET, L"D3DERR_DEVICENOTRESET",
     L"The device has been lost but can be reset at this time."},
    {D3DERR_NOTAVAILABLE, L"D3DERR_NOTAVAILABLE", L"The device does not support the queried technique."},
    {D3DERR_INVALIDCALL, L"D3DERR_INVALIDCALL", L"Invalid call: a parameter was out of range."},
};

} // namespace

const wchar_t* ResultName3D(HRESULT3D hr) {
    for (const ResultText& r : kResults)
        if (r.hr == hr)
            return r.name;
    return L"Unknown";
}

const wchar_t* ResultDescription3D(HRESULT3D hr) {
    for (const ResultText& r : kResults)
        if (r.hr == hr)
            return r.description;
    return L"n/a";
}

int VertexStride(std::uint32_t fvf, bool openGL) {
    // Position and texture coordinates are five floats, 20 bytes. A normal adds three floats for
    // 32; a colour adds 4 packed bytes for 24, or three floats for 32 under OpenGL.
    switch (fvf) {
    case kFvfXyzTex:
        return 20;
    case kFvfXyzNormalTex:
        return 32;
    case kFvfXyzColourTex:
        return openGL ? 32 : 24;
    default:
        return 0;
    }
}
