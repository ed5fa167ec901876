/*
 * Converts a stored die roll to and from its four bytes, and rolls, measures, compares and prints
 * it. The roll and its limits are held at 0 or above, but the average is not.
 */
#include "app/DiceValue.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "platform/MsvcRand.h"
#include "resources/StringIds.h"

#include <algorithm>

DiceValue DiceValue::FromBytes(const std::uint8_t* bytes) {
    DiceValue dice;
    // The cast restores the sign: the stored value 0xFFFD becomes -3.
    dice.bonus = std::int16_t(vl::LoadU16(bytes));
    dice.count = bytes[2];
    dice.sides = bytes[3];
    return dice;
}

void DiceValue::ToBytes(std::uint8_t* bytes) const {
    vl::StoreU16(bytes, std::uint16_t(bonus));
    bytes[2] = count;
    bytes[3] = sides;
}

int DiceValue::Roll() const {
    int total = bonus;
    // This test also keeps the remainder below from dividing by zero. Each die gives 1 to sides.
    if (sides > 0)
        for (int i = 0; i < count; ++i)
            total += vl::Rand() % sides + 1;
    return std::max(total, 0);
}

int DiceValue::GetMax() const {
    return std::max(bonus + count * sides, 0);
}
int DiceValue::GetMin() const {
    return std::max(bonus + count, 0);
}
double DiceValue::Average() const {
    // For 2d6-3 this is (12 + 2) / 2 - 3 = 4. A large negative bonus can make it negative, which
    // keeps such dice apart in CompareDiceAverage.
    return (double(count) * sides + count) / 2.0 + bonus;
}

int CompareDiceAverage(const DiceValue& a, const DiceValue& b) {
    double x = a.Average(), y = b.Average();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::wstring FormatDice(const DiceValue& dice, bool shortForm) {
    int count = dice.count, sides = dice.sides, bonus = dice.bonus;
    if (count == 0 && sides == 0 && bonus == 0)
        return {};
    if (shortForm) {
        if (bonus == 0)
            return vl::FormatW(L"%id%i", count, sides);
        // A negative bonus prints its own minus sign, so only a positive one needs the plus in the
        // format.
        return vl::FormatW(bonus > 0 ? L"%id%i+%i" : L"%id%i%i", count, sides, bonus);
    }
    int maximum = std::max(count * sides + bonus, 0);
    // Dice without sides add nothing, so the bonus alone is the minimum. For 2d6-3 the sum -1 is
    // raised to 0.
    int minimum = std::max(sides == 0 ? bonus : count + bonus, 0);
    if (bonus == 0)
        return vl::FormatW(LoadResString(kIdsDiceRange), count, sides, minimum, maximum);
    return vl::FormatW(LoadResString(bonus > 0 ? kIdsDicePlusRange : kIdsDiceMinusRange), count, sides, bonus,
                       minimum, maximum);
}
