#pragma once
// The code that gives each class its fifth (and sometimes sixth) starting item and the races their sixth:
// after an anchor, per class one or two "MOV word [frame+d], item" stores and a jump, then, further on,
// one such store for the races. The DOS overlays and the Gold executable encode the same code with
// instructions of different sizes; a form describes one encoding.

#include "w7/programs/W7GameTables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FurtherItemsForm {
    const std::uint8_t* anchor;
    const std::uint8_t* mask;
    std::size_t anchorSize;
    std::uint8_t storeOpcode; // first byte of the word store
    std::size_t storeSize;    // length of the word store
    std::size_t valueAt;      // where its 16-bit item stands in it
    struct Jump {
        std::uint8_t opcode;
        std::size_t size;
    } jumps[2];              // the jumps that end a class block (size 0: unused)
    std::size_t raceStoreAt; // distance from the end of the class blocks to the race store
};

// Reads (write false) or writes the items the form's code holds; false when the code is not found or
// does not have the expected shape, every step checked against the end of the file.
bool TransferFurtherItems(std::vector<std::uint8_t>& file, W7GameTables& tables, bool write,
                          const FurtherItemsForm& form);
