#pragma once
// The frame range of the picture renderers: frames [first, last) of count, where a negative last counts
// back from the end and a last of 0 or past the count means to the end.

#include <algorithm>

struct PicFrameRange {
    int begin = 0;
    int end = 0;
};

inline PicFrameRange ResolvePicFrameRange(int count, int first, int last) {
    if (last < 0)
        last += count;
    else if (last == 0 || last > count)
        last = count;
    PicFrameRange range;
    range.begin = std::clamp(first, 0, count);
    range.end = std::clamp(last, range.begin, count);
    return range;
}
