#pragma once
// The editor's one way of decoding, converting and saving pictures, over the FreeImage library linked
// into the program. One object holds one decoded image and, after ConvertForDisplay, one image ready to
// show in our own RGB buffer. Only the picture kinds the game uses reach the decoders: Targa, JPEG, DDS,
// BMP, GIF, PNG and PSD, recognised from the contents (Targa, which has no signature, from the name).

#include "platform/PixelBuffer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class FreeImageBitmap {
public:
    static constexpr int kSaveTarga = 1;

    FreeImageBitmap();
    ~FreeImageBitmap();
    FreeImageBitmap(const FreeImageBitmap&) = delete;
    FreeImageBitmap& operator=(const FreeImageBitmap&) = delete;

    void Unload();
    // Decodes a file; false for a missing file, a kind outside the list or a failed decode.
    bool Load(const std::filesystem::path& path);
    // Decodes bytes; the name (or just its extension) only helps to recognise Targa pictures.
    bool LoadFromMemory(const std::uint8_t* bytes, std::size_t size, const std::wstring& nameHint = {});
    bool LoadFromMemory(const std::vector<std::uint8_t>& bytes, const std::wstring& nameHint = {}) {
        return LoadFromMemory(bytes.data(), bytes.size(), nameHint);
    }
    const std::filesystem::path& Path() const { return m_path; }

    // Saving: kind 1 (Targa) only; false without an image or for another kind.
    bool Save(const std::filesystem::path& path, int kind) const;
    bool SaveToMemory(std::vector<std::uint8_t>& out, int kind) const;

    bool HasImage() const { return m_image != nullptr; }
    bool IsTransparent() const;
    unsigned GetWidth() const;
    unsigned GetHeight() const;

    // Prepares the display image: transparent pictures (and, when asked, pictures with a background
    // colour of their own) are composited on the background; high-range pictures are tone-mapped.
    void ConvertForDisplay(bool useFileBackground, vl::Rgb background);
    bool HasDisplayImage() const { return m_display != nullptr; }
    // The display image in our buffer; empty without one.
    vl::PixelBuffer GetDisplayPixels() const;
    // The image as 8-bit red, green, blue, alpha, rows from the top; false without an image. For a plain
    // list of bytes and for one of large blocks (a texture's pixels).
    template <typename Allocator>
    bool GetRgba(int& width, int& height, std::vector<std::uint8_t, Allocator>& rgba) const;

private:
    struct Image;
    Image* m_image = nullptr;
    Image* m_display = nullptr;
    bool m_displayOwned = false;
    std::filesystem::path m_path;
};

// The save format of a save kind: 17 (Targa) for kind 1, -1 otherwise.
int GetImageSaveFormat(int kind);
// Whether a picture name has one of the extensions the decoders may see.
bool IsPictureExtension(const std::wstring& name);
