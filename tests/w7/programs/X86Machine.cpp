/*
 * Wraps a Unicorn engine so that a test can load code, set registers and stack, run to a chosen
 * address and read the results back. Replaced routines work through a hook that runs before each
 * instruction: it looks the address up in the stub map, lets the stub compute a result and puts
 * that in the accumulator before the planted RET executes. Failed engine calls throw, except in
 * Run, where a fault is an ordinary result.
 */
#include "tests/w7/programs/X86Machine.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

void Check(uc_err error, const char* what) {
    if (error != UC_ERR_OK)
        throw std::runtime_error(std::string(what) + ": " + uc_strerror(error));
}

// The width matters only for the general, index and stack registers. The instruction pointer is
// read as EIP in both modes, and Get cuts it to 16 bits for 16-bit code.
int UcRegister(X86Machine::Register r, int bits) {
    const bool wide = bits == 32;
    switch (r) {
    case X86Machine::kAX:
        return wide ? UC_X86_REG_EAX : UC_X86_REG_AX;
    case X86Machine::kBX:
        return wide ? UC_X86_REG_EBX : UC_X86_REG_BX;
    case X86Machine::kCX:
        return wide ? UC_X86_REG_ECX : UC_X86_REG_CX;
    case X86Machine::kDX:
        return wide ? UC_X86_REG_EDX : UC_X86_REG_DX;
    case X86Machine::kSI:
        return wide ? UC_X86_REG_ESI : UC_X86_REG_SI;
    case X86Machine::kDI:
        return wide ? UC_X86_REG_EDI : UC_X86_REG_DI;
    case X86Machine::kBP:
        return wide ? UC_X86_REG_EBP : UC_X86_REG_BP;
    case X86Machine::kSP:
        return wide ? UC_X86_REG_ESP : UC_X86_REG_SP;
    case X86Machine::kDS:
        return UC_X86_REG_DS;
    case X86Machine::kES:
        return UC_X86_REG_ES;
    case X86Machine::kSS:
        return UC_X86_REG_SS;
    case X86Machine::kIP:
        return UC_X86_REG_EIP;
    }
    return UC_X86_REG_INVALID;
}

} // namespace

X86Machine::X86Machine(int bits, std::uint32_t size) : m_bits(bits) {
    Check(uc_open(UC_ARCH_X86, bits == 16 ? UC_MODE_16 : UC_MODE_32, &m_engine), "uc_open");
    // Unicorn maps whole 4 KB pages, so the size is rounded up: 0x1801 becomes 0x2000.
    Check(uc_mem_map(m_engine, 0, (size + 0xFFF) & ~0xFFFu, UC_PROT_ALL), "uc_mem_map");
    uc_hook hook;
    // A begin address above the end address (1 and 0) tells Unicorn to call the hook for every
    // instruction.
    Check(
        uc_hook_add(m_engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&X86Machine::OnCode), this, 1, 0),
        "uc_hook_add");
}

X86Machine::~X86Machine() {
    uc_close(m_engine);
}

void X86Machine::Write(std::uint32_t address, const std::uint8_t* bytes, std::size_t count) {
    Check(uc_mem_write(m_engine, address, bytes, count), "uc_mem_write");
}

void X86Machine::Write(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    Write(address, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> X86Machine::Read(std::uint32_t address, std::size_t count) const {
    std::vector<std::uint8_t> out(count);
    Check(uc_mem_read(m_engine, address, out.data(), count), "uc_mem_read");
    return out;
}

std::uint16_t X86Machine::Word(std::uint32_t address) const {
    auto b = Read(address, 2);
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::uint32_t X86Machine::Dword(std::uint32_t address) const {
    return Word(address) | (std::uint32_t(Word(address + 2)) << 16);
}

void X86Machine::Set(Register r, std::uint32_t value) {
    Check(uc_reg_write(m_engine, UcRegister(r, m_bits), &value), "uc_reg_write");
}

std::uint32_t X86Machine::Get(Register r) const {
    // Starts at zero because reading a 16-bit register fills only the low half.
    std::uint32_t value = 0;
    Check(uc_reg_read(m_engine, UcRegister(r, m_bits), &value), "uc_reg_read");
    return m_bits == 16 && r != kDS && r != kES && r != kSS ? value & 0xFFFF : value;
}

// A real-mode selector of 0x1234 gives the base 0x12340; 32-bit code runs with flat segments.
std::uint32_t X86Machine::SegmentBase(Register segment) const {
    return m_bits == 16 ? Get(segment) * 16 : 0;
}

void X86Machine::Push(std::uint32_t value) {
    const std::uint32_t width = std::uint32_t(m_bits / 8);
    const std::uint32_t sp = Get(kSP) - width;
    Set(kSP, sp);
    // All four bytes are prepared in little-endian order, but only the low two are written in
    // 16-bit mode.
    std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                             std::uint8_t(value >> 24)};
    Write(SegmentBase(kSS) + sp, bytes, width);
}

// Inside a stub slot 0 holds the return address the call pushed, so the first argument is slot 1.
std::uint32_t X86Machine::Stack(int n) const {
    const std::uint32_t width = std::uint32_t(m_bits / 8);
    const std::uint32_t at = SegmentBase(kSS) + Get(kSP) + width * std::uint32_t(n);
    return m_bits == 16 ? Word(at) : Dword(at);
}

void X86Machine::Stub(std::uint32_t address, std::function<std::uint32_t(X86Machine&)> routine) {
    // The routine's first instruction becomes a near RET; the hook answers before it runs.
    Write(address, {0xC3});
    // A second stub for the same address replaces the first.
    m_stubs[address] = std::move(routine);
}

void X86Machine::OnCode(uc_struct*, std::uint64_t address, std::uint32_t, void* self) {
    auto* machine = static_cast<X86Machine*>(self);
    auto stub = machine->m_stubs.find(std::uint32_t(address));
    if (stub == machine->m_stubs.end())
        return;
    const std::uint32_t result = stub->second(*machine);
    // Set after the stub has run, so the returned result wins over anything the stub itself put in
    // AX.
    machine->Set(kAX, machine->m_bits == 16 ? (result & 0xFFFF) : result);
}

bool X86Machine::Run(std::uint32_t from, std::uint32_t until, std::size_t maxSteps) {
    const uc_err error = uc_emu_start(m_engine, from, until, 0, maxSteps);
    char where[64];
    std::snprintf(where, sizeof where, " at %X", Get(kIP));
    m_stopped = std::string(error == UC_ERR_OK ? "stopped" : uc_strerror(error)) + where;
    // Unicorn also reports success when maxSteps is used up, so only the instruction pointer tells
    // an arrival from a run cut short. In 16-bit code it is compared as 16 bits, so until must be
    // below 0x10000.
    return error == UC_ERR_OK && Get(kIP) == until;
}
