/*
 * Turns encoded picture bytes into one FreeImage bitmap and derives Targa bytes, a display picture
 * or RGBA rows from it. Both load paths drop the earlier images and go through Decode.
 * ConvertForDisplay has to run before GetDisplayPixels, since a load leaves no display image;
 * saving and GetRgba read the decoded image and need no such step. The display image can be the
 * decoded image itself, so the ownership flag decides what gets freed.
 */
#include "w8/geometry/FreeImageBitmap.h"

#include "media/PictureDecode.h"
#include "platform/AtomicFile.h"
#include "w8/geometry/LargePageAllocator.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// Keeps FreeImage's types out of the header. The decoded image's bitmap is never null, because
// loading creates the wrapper only after a successful decode; a display image's bitmap is null
// when its conversion failed.
struct FreeImageBitmap::Image {
    FIBITMAP* bitmap = nullptr;
};

namespace {

constexpr std::uint64_t kMaxPixels = 8192ull * 8192ull;

// Runs its body once per process, even with several threads arriving together, so the constructor
// and Decode can both call it freely.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        // FreeImage reports decoder errors through a callback; without one it prints nothing.
        FreeImage_SetOutputMessage([](FREE_IMAGE_FORMAT, const char*) {});
    });
}

// Takes the text from the last dot, dot included: "Wall.01.TGA" gives ".tga", and a name without a
// dot gives an empty string. Only A to Z are folded, so the result does not depend on the locale.
std::wstring LowerExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return {};
    std::wstring ext = name.substr(dot);
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return ext;
}

// Compares exactly, so the extension must come with its dot and in lower case, as LowerExtension
// returns it.
FREE_IMAGE_FORMAT FormatOfExtension(const std::wstring& ext) {
    if (ext == L".tga")
        return FIF_TARGA;
    if (ext == L".jpg" || ext == L".jpeg")
        return FIF_JPEG;
    if (ext == L".dds")
        return FIF_DDS;
    if (ext == L".bmp")
        return FIF_BMP;
    if (ext == L".gif")
        return FIF_GIF;
    if (ext == L".png")
        return FIF_PNG;
    if (ext == L".psd")
        return FIF_PSD;
    return FIF_UNKNOWN;
}

FIBITMAP* Decode(const std::uint8_t* bytes, std::size_t size, const std::wstring& hint) {
    InitLibrary();
    // Targa has no signature; a picture is taken for one only when its name says so, or no name is known.
    const bool mayBeTarga = hint.empty() || FormatOfExtension(LowerExtension(hint)) == FIF_TARGA;
    return DecodePicture(bytes, size, mayBeTarga, {0xFFFFFFFFu, kMaxPixels});
}

} // namespace

int GetImageSaveFormat(int kind) {
    return kind == FreeImageBitmap::kSaveTarga ? int(FIF_TARGA) : -1;
}

bool IsPictureExtension(const std::wstring& name) {
    return FormatOfExtension(LowerExtension(name)) != FIF_UNKNOWN;
}

FreeImageBitmap::FreeImageBitmap() {
    InitLibrary();
}

FreeImageBitmap::~FreeImageBitmap() {
    Unload();
}

// The display image goes first, and only if it is owned: when it merely points at the decoded
// image, freeing both would release the same bitmap twice. The pointers are nulled, so a second
// call does nothing. The path stays.
void FreeImageBitmap::Unload() {
    if (m_display && m_displayOwned) {
        if (m_display->bitmap)
            FreeImage_Unload(m_display->bitmap);
        delete m_display;
    }
    m_display = nullptr;
    m_displayOwned = false;
    if (m_image) {
        FreeImage_Unload(m_image->bitmap);
        delete m_image;
        m_image = nullptr;
    }
}

bool FreeImageBitmap::Load(const std::filesystem::path& path) {
    Unload();
    // Stored before reading, so after a failed load Path() names the requested file while
    // HasImage() is false.
    m_path = path;
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(path, bytes))
        return false;
    // Only the file name is passed as the hint, so a dot in a folder name cannot be taken for the
    // start of an extension.
    FIBITMAP* bitmap = Decode(bytes.data(), bytes.size(), path.filename().wstring());
    if (!bitmap)
        return false;
    m_image = new Image{bitmap};
    return true;
}

bool FreeImageBitmap::LoadFromMemory(const std::uint8_t* bytes, std::size_t size,
                                     const std::wstring& nameHint) {
    Unload();
    m_path.clear();
    FIBITMAP* bitmap = Decode(bytes, size, nameHint);
    if (!bitmap)
        return false;
    m_image = new Image{bitmap};
    return true;
}

// GetImageSaveFormat only gates the kind here; the encoder call names Targa itself, so a further
// kind needs a change in both places. The output list is untouched on failure.
bool FreeImageBitmap::SaveToMemory(std::vector<std::uint8_t>& out, int kind) const {
    if (!m_image || GetImageSaveFormat(kind) < 0)
        return false;
    FIMEMORY* written = FreeImage_OpenMemory(nullptr, 0);
    if (!written)
        return false;
    bool ok = false;
    if (FreeImage_SaveToMemory(FIF_TARGA, m_image->bitmap, written, TARGA_DEFAULT)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        if (FreeImage_AcquireMemory(written, &data, &size) && size > 0) {
            // The acquired pointer belongs to the memory stream, so the bytes must be copied
            // before the stream is closed.
            out.assign(data, data + size);
            ok = true;
        }
    }
    FreeImage_CloseMemory(written);
    return ok;
}

// Encodes completely in memory first; a refused kind or failed encode returns before the target
// file is touched.
bool FreeImageBitmap::Save(const std::filesystem::path& path, int kind) const {
    std::vector<std::uint8_t> bytes;
    if (!SaveToMemory(bytes, kind))
        return false;
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), nullptr);
}

bool FreeImageBitmap::IsTransparent() const {
    return m_image && FreeImage_IsTransparent(m_image->bitmap);
}

unsigned FreeImageBitmap::GetWidth() const {
    return m_image ? FreeImage_GetWidth(m_image->bitmap) : 0;
}

unsigned FreeImageBitmap::GetHeight() const {
    return m_image ? FreeImage_GetHeight(m_image->bitmap) : 0;
}

void FreeImageBitmap::ConvertForDisplay(bool useFileBackground, vl::Rgb background) {
    if (!m_image)
        return;
    if (m_display && m_displayOwned) {
        if (m_display->bitmap)
            FreeImage_Unload(m_display->bitmap);
        delete m_display;
    }
    m_display = nullptr;
    m_displayOwned = false;
    FIBITMAP* image = m_image->bitmap;
    // RGBQUAD stores blue first, hence the reversed order.
    RGBQUAD colour{background.b, background.g, background.r, 0};
    FIBITMAP* display = nullptr;
    switch (FreeImage_GetImageType(image)) {
    case FIT_BITMAP:
        if (FreeImage_IsTransparent(image) || (useFileBackground && FreeImage_HasBackgroundColor(image))) {
            // Composite needs 8 or 32 bits.
            FIBITMAP* source = FreeImage_GetBPP(image) == 32 || FreeImage_GetBPP(image) == 8
                                   ? image
                                   : FreeImage_ConvertTo32Bits(image);
            if (source)
                display = FreeImage_Composite(source, useFileBackground, &colour, nullptr);
            if (source && source != image)
                FreeImage_Unload(source);
        }
        // Reached for opaque pictures and also when the composition failed. The decoded image then
        // serves as the display image without being owned.
        if (!display) {
            m_display = m_image;
            return;
        }
        break;
    case FIT_COMPLEX:
        // Complex pixels have no colour to show, so their magnitude is taken and scaled to 8-bit
        // grey; the intermediate channel is ours to free.
        if (FIBITMAP* channel = FreeImage_GetComplexChannel(image, FICC_MAG)) {
            display = FreeImage_ConvertToStandardType(channel, TRUE);
            FreeImage_Unload(channel);
        }
        break;
    case FIT_RGB16:
    case FIT_RGBF:
    case FIT_RGBAF:
        display = FreeImage_ToneMapping(image, FITMO_DRAGO03, 0, 0);
        break;
    case FIT_RGBA16:
        // Reduced to 8 bits a channel first, since the composition does not take 16-bit channels.
        if (FIBITMAP* bits32 = FreeImage_ConvertTo32Bits(image)) {
            display = FreeImage_Composite(bits32, useFileBackground, &colour, nullptr);
            FreeImage_Unload(bits32);
        }
        break;
    default:
        display = FreeImage_ConvertToStandardType(image, TRUE);
        break;
    }
    // Created even if the conversion returned null: HasDisplayImage() is then true, but
    // GetDisplayPixels() gives an empty buffer.
    m_display = new Image{display};
    m_displayOwned = true;
}

vl::PixelBuffer FreeImageBitmap::GetDisplayPixels() const {
    if (!m_display || !m_display->bitmap)
        return {};
    // Makes a new bitmap in one known layout whatever the display image's depth, so it has to be
    // unloaded below.
    FIBITMAP* bits24 = FreeImage_ConvertTo24Bits(m_display->bitmap);
    if (!bits24)
        return {};
    const int w = int(FreeImage_GetWidth(bits24)), h = int(FreeImage_GetHeight(bits24));
    vl::PixelBuffer out(w, h);
    for (int y = 0; y < h; ++y) {
        const BYTE* line = FreeImage_GetScanLine(bits24, h - 1 - y); // FreeImage keeps rows bottom-up
        for (int x = 0; x < w; ++x)
            out.Set(x, y,
                    {line[x * 3 + FI_RGBA_RED], line[x * 3 + FI_RGBA_GREEN], line[x * 3 + FI_RGBA_BLUE]});
    }
    FreeImage_Unload(bits24);
    return out;
}

// On false, the size and the list keep their old values.
template <typename Allocator>
bool FreeImageBitmap::GetRgba(int& width, int& height, std::vector<std::uint8_t, Allocator>& rgba) const {
    if (!m_image)
        return false;
    // Pictures of 24 and 32 bits are read as they are (24 bits opaque, as the library's conversion makes
    // them); the others through that conversion to 32 bits.
    FIBITMAP* image = m_image->bitmap;
    const unsigned bits = FreeImage_GetBPP(image);
    const bool direct = FreeImage_GetImageType(image) == FIT_BITMAP && (bits == 24 || bits == 32);
    FIBITMAP* source = direct ? image : FreeImage_ConvertTo32Bits(image);
    if (!source)
        return false;
    const std::size_t step = direct && bits == 24 ? 3 : 4;
    width = int(FreeImage_GetWidth(source));
    height = int(FreeImage_GetHeight(source));
    // Each row is put together apart and appended: the picture's memory is written once.
    const std::size_t rowSize = std::size_t(width) * 4;
    // Emptied before reserving, so a growing list does not copy old pixels into its new block.
    rgba.clear();
    rgba.reserve(rowSize * std::size_t(height));
    std::vector<std::uint8_t> row(rowSize);
    for (int y = 0; y < height; ++y) {
        // Fetched anew for each row because stored rows are padded to 4 bytes: 5 pixels of 24 bits
        // take 15 bytes but occupy 16.
        const BYTE* line = FreeImage_GetScanLine(source, height - 1 - y);
        for (std::size_t x = 0; x < std::size_t(width); ++x, line += step) {
            row[x * 4 + 0] = line[FI_RGBA_RED];
            row[x * 4 + 1] = line[FI_RGBA_GREEN];
            row[x * 4 + 2] = line[FI_RGBA_BLUE];
            row[x * 4 + 3] = step == 4 ? line[FI_RGBA_ALPHA] : 0xFF;
        }
        rgba.insert(rgba.end(), row.begin(), row.end());
    }
    if (source != image)
        FreeImage_Unload(source);
    return true;
}

// The template's body is visible only here, so each allocator in use needs its own line; another
// one would fail to link.
template bool FreeImageBitmap::GetRgba(int&, int&, std::vector<std::uint8_t>&) const;
template bool FreeImageBitmap::GetRgba(int&, int&, LargeVector<std::uint8_t>&) const;
