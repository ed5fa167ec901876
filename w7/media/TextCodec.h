#pragma once
// The stored strings of the W6/W7 message texts and their codec.
//
// W7 Gold stores a string as a length byte n and n characters. W6 and W7 DOS store a length byte n (the
// bytes that follow), a character count, then the Huffman bits of the characters, most significant bit of
// each byte first, the last byte padded with 0 bits; the empty string is 01 00. Decoding is bounded by the
// stored length: a string whose bits run out before its count, or whose path never reaches a leaf, is
// refused. Encoding drops characters the tree has no code for, so the count holds what was written.

#include "app/W7TextCodeTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CW7TextStore;

// One DOS stored string (from its length byte, avail bytes readable) to its characters; false with a
// message when the string is damaged.
bool DecodeHuffmanString(const CW7TextCodeTable& table, const std::uint8_t* stored, std::size_t avail,
                         std::string& out, std::wstring* error = nullptr);
// A run of DOS stored strings to plain strings (a count byte, then the characters); false when damaged.
bool DecodeHuffmanStrings(const CW7TextCodeTable& table, const std::uint8_t* stored, std::size_t size,
                          std::vector<std::uint8_t>& out, std::wstring* error = nullptr);
// The stored form of one string. False when it cannot be stored at all (more than 255 characters, or a
// DOS form longer than a length byte counts).
bool EncodeGameString(const CW7TextCodeTable& table, const std::uint8_t* text, std::size_t length, bool gold,
                      std::vector<std::uint8_t>& stored);

// Flag of GetTextRecordBytes: only the string of the code, not the ones after it in its text.
inline constexpr unsigned kTextOneString = 0x20;

// The plain strings ([length][bytes] each) of a code and the strings after it in its text (only its own
// with kTextOneString); false when no text holds the code or its strings are damaged.
bool GetTextRecordBytes(const CW7TextStore& store, std::uint16_t code, unsigned flags,
                        std::vector<std::uint8_t>& out);
