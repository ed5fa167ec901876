#pragma once
// Runs pieces of 16-bit real-mode or 32-bit x86 code on the Unicorn emulator, so tests check what the
// code the editor writes into the game programs does, not only which bytes it has.
//
// Memory is flat: 16-bit code runs with CS = 0 (code offsets are linear addresses) and may give the
// data and stack segments their own bases. A called game routine can be replaced by a stub that gets
// the machine, answers in AX/EAX and returns to the caller (near RET, the caller cleans the stack).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct uc_struct;

class X86Machine {
public:
    enum Register { kAX, kBX, kCX, kDX, kSI, kDI, kBP, kSP, kDS, kES, kSS, kIP };

    // bits: 16 or 32. The machine maps memory [0, size) and runs nothing yet.
    X86Machine(int bits, std::uint32_t size);
    ~X86Machine();
    X86Machine(const X86Machine&) = delete;
    X86Machine& operator=(const X86Machine&) = delete;

    void Write(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void Write(std::uint32_t address, const std::uint8_t* bytes, std::size_t count);
    std::vector<std::uint8_t> Read(std::uint32_t address, std::size_t count) const;
    std::uint8_t Byte(std::uint32_t address) const { return Read(address, 1)[0]; }
    std::uint16_t Word(std::uint32_t address) const;
    std::uint32_t Dword(std::uint32_t address) const;

    // Whole registers (EAX for kAX in 32-bit code); segment registers take selectors (base selector * 16).
    void Set(Register r, std::uint32_t value);
    std::uint32_t Get(Register r) const;

    // Pushes a word (16-bit) or dword (32-bit) onto SS:SP.
    void Push(std::uint32_t value);
    // The word or dword n slots above SS:SP (0 = top of the stack).
    std::uint32_t Stack(int n) const;

    // The routine at `address` is replaced: the stub's result goes to AX/EAX and a near RET returns to
    // the caller (who removes the arguments). Set the stubs after writing the code.
    void Stub(std::uint32_t address, std::function<std::uint32_t(X86Machine&)> routine);

    // Runs from `from` until control reaches `until` (true), or fails on a fault or after maxSteps
    // instructions (false).
    bool Run(std::uint32_t from, std::uint32_t until, std::size_t maxSteps = 100000);

    std::uint32_t SegmentBase(Register segment) const;
    // Why the last Run stopped where it did, for test messages.
    const std::string& Stopped() const { return m_stopped; }

private:
    static void OnCode(uc_struct* uc, std::uint64_t address, std::uint32_t size, void* self);

    uc_struct* m_engine = nullptr;
    int m_bits;
    std::string m_stopped;
    std::map<std::uint32_t, std::function<std::uint32_t(X86Machine&)>> m_stubs;
};
