#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// VANTIRO_FUZZ_TARGET(name) { ... } defines one fuzz target over `data` and `size`. Built for
// libFuzzer, it is the program's LLVMFuzzerTestOneInput; built for the corpus replay, every
// target joins one program that replays the committed inputs of a target by its name.
using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

#ifdef VANTIRO_FUZZ_REPLAY
bool registerFuzzTarget(const char* name, FuzzEntry entry);
#define VANTIRO_FUZZ_TARGET(name)                                                              \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size);                        \
    [[maybe_unused]] static const bool registered_##name =                                     \
        registerFuzzTarget(#name, fuzz_##name);                                                 \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#else
#define VANTIRO_FUZZ_TARGET(name)                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif

// The input as bytes, without a copy.
inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken property: the fuzzer keeps the input that shows it.
[[noreturn]] void fuzzFailure(const char* what);
