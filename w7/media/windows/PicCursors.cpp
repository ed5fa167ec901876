/*
 * Builds the pencil and bucket mouse cursors from small text pictures, so no image files are
 * needed. MakeCursor turns characters into coloured or clear pixels, and the two getters keep the
 * finished cursor for later calls.
 */
#include "w7/media/windows/PicCursors.h"

#include <wx/image.h>

#include <string_view>

namespace {

// Rows of a 16 x 16 picture: '#' black, '.' white, 'y' yellow, 'b' blue, anything else clear.
wxCursor MakeCursor(const std::string_view (&rows)[16], int hotX, int hotY) {
    wxImage image(16, 16);
    // Without an alpha channel the clear pixels could not be stored.
    image.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A row shorter than 16 characters counts as padded with clear pixels.
            const char c = x < int(rows[y].size()) ? rows[y][std::size_t(x)] : ' ';
            unsigned char r = 0, g = 0, b = 0, alpha = 255;
            switch (c) {
            case '#':
                break;
            case '.':
                r = g = b = 255;
                break;
            case 'y':
                r = 240, g = 200, b = 40;
                break;
            case 'b':
                r = 40, g = 90, b = 220;
                break;
            default:
                alpha = 0;
            }
            image.SetRGB(x, y, r, g, b);
            image.SetAlpha(x, y, alpha);
        }
    // The hot spot travels as image options, so it must be set before the cursor is made from the
    // image.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

} // namespace

const wxCursor& GetPencilCursor() {
    static const std::string_view rows[16] = {
        "           ###  ", "          #...# ", "         #.#..# ", "        #yy#.#  ",
        "       #yy.y#   ", "      #yy.y#    ", "     #yy.y#     ", "    #yy.y#      ",
        "   #yy.y#       ", "  #..yy#        ", "  #...#         ", " #...#          ",
        " ##.#           ", " ###            ", "##              ", "                "};
    // Made on the first call, not at program start. The hot spot (0, 14) is the pencil's tip, the
    // leftmost pixel of row 14.
    static const wxCursor cursor = MakeCursor(rows, 0, 14);
    return cursor;
}

const wxCursor& GetBucketCursor() {
    static const std::string_view rows[16] = {
        "     ##         ", "    #..#        ", "    #..##       ", "    #.#..#      ",
        "   ##.#...#     ", "  #..#.....#    ", " #....#.....#   ", "#bb....#....#   ",
        "#bbb.......#    ", "#bbbb.....#     ", "#bbbbb...#      ", "#bb #b..#       ",
        "#bb  #.#        ", "#b    #         ", "#b              ", "#               "};
    // The hot spot (0, 15) is the lowest pixel of the pouring paint.
    static const wxCursor cursor = MakeCursor(rows, 0, 15);
    return cursor;
}
