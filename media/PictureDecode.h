#pragma once
// Pictures handed to the image library. The library's own type detection offers the bytes to every
// format it knows, the raw camera formats among them, whose parsers run over whatever they are given;
// so the kind is taken here from the signatures of the few formats the editor reads, and the library is
// told which decoder to use.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

enum class PictureKind { Unknown, Bmp, Png, Jpeg, Gif, Dds, Psd, Targa };

// The kind the first bytes name. Targa pictures carry no signature: they are taken as one only when
// mayBeTarga (the caller's file name says so) and their header is one a real Targa picture can have.
PictureKind DetectPictureKind(const std::uint8_t* bytes, std::size_t size, bool mayBeTarga);

struct PictureLimits {
    std::uint32_t maxSide = 0;   // widest and tallest picture taken
    std::uint64_t maxPixels = 0; // most pixels taken
};

// Decodes a picture of a kind DetectPictureKind finds; null when it finds none, the decoder fails, or
// the header asks for more than the limits (checked before the pixels are allocated where the decoder
// can read the header alone). The caller unloads the result.
FIBITMAP* DecodePicture(const std::uint8_t* bytes, std::size_t size, bool mayBeTarga,
                        const PictureLimits& limits);
