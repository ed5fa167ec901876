#pragma once
// The typed value helpers of the editors: each runs its value dialog modally over the parent and writes
// the result back only when the user confirmed with OK. The narrow kinds keep their result inside the
// range of the type they are stored in.

#include <cstdint>

class CExtListCtrl;
class wxWindow;
struct DiceValue;

bool EditNumberInt(wxWindow* parent, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                   unsigned captionId = 0);
bool EditNumberShort(wxWindow* parent, std::int16_t& value, std::int32_t minimum, std::int32_t maximum,
                     unsigned captionId = 0);
bool EditNumberUShort(wxWindow* parent, std::uint16_t& value, std::int32_t minimum, std::int32_t maximum,
                      unsigned captionId = 0);
bool EditNumberByte(wxWindow* parent, std::uint8_t& value, std::int32_t minimum, std::int32_t maximum,
                    unsigned captionId = 0);
bool EditNumberChar(wxWindow* parent, std::int8_t& value, std::int32_t minimum, std::int32_t maximum,
                    unsigned captionId = 0);
bool EditNumberFloat(wxWindow* parent, float& value, float minimum, float maximum, unsigned captionId = 0);
// Dice in the die-roll dialog.
bool EditDieRoll(wxWindow* parent, DiceValue& dice);
// Two 8-bit values (start and count, or minimum and maximum). With oneBased the first value is shown
// and entered counting from 1 and stored counting from 0.
bool EditRange(wxWindow* parent, std::uint8_t& first, std::uint8_t& second, std::int32_t allowedMin,
               std::int32_t allowedMax, unsigned captionId, bool minMax, bool oneBased);
// A mask of bitCount bits, or in single-bit mode the index of one bit.
bool EditBitMask(wxWindow* parent, std::int32_t& value, int bitCount, bool singleBit);

// A list cell showing "%+i" (withSign) or "%i" of the value; 0 shows an empty cell.
void SetListItemIntOrBlank(CExtListCtrl& list, int row, int column, int value, bool withSign);
