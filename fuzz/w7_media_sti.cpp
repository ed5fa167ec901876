// W8 STI images and font text from random bytes.
#include "media/StiImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MediaBytes file(data, data + size);
    StiImage image;
    if (image.Parse(file)) {
        for (int frame = 0; frame < image.FrameCount() && frame < 8; ++frame) {
            // The product is taken in 64 bits so that large sides cannot overflow int. A 1024 by
            // 1024 frame reaches the limit and gets only the 20, 20 call below.
            if (std::int64_t(image.Width(frame)) * image.Height(frame) < 1 << 20)
                image.FrameToBitmap(frame, true, kPictureBackground);
            image.FrameToBitmap(frame, true, kPictureBackground, 20, 20);
        }
    }
    // Runs whether or not Parse accepted the bytes.
    RenderW8FontText(file, "Vorlane wraps long words\nand lines", 40, kPictureBackground);
    return 0;
}
