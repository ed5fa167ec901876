#pragma once
// A die roll as the games store it: 4 bytes, little-endian.
//   0  int16  bonus, added to the sum
//   2  uint8  count of dice
//   3  uint8  sides of each die

#include <cstdint>
#include <string>

struct DiceValue {
    std::int16_t bonus = 0;
    std::uint8_t count = 0;
    std::uint8_t sides = 0;

    static constexpr std::size_t kSize = 4;
    static DiceValue FromBytes(const std::uint8_t* bytes);
    void ToBytes(std::uint8_t* bytes) const;

    // A die with no sides draws nothing: the roll is then the bonus alone (at least 0).
    int Roll() const;
    int GetMax() const;
    int GetMin() const;
    double Average() const;

    bool operator==(const DiceValue&) const = default;
};

// -1, 0 or 1 as a's average is smaller, equal or larger than b's.
int CompareDiceAverage(const DiceValue& a, const DiceValue& b);
// "2d6-3" in the short form, "2d6-3 (0 to 9)" in the long one; empty when all three are 0.
std::wstring FormatDice(const DiceValue& dice, bool shortForm);
