// The C library's copies and fills, as the WebAssembly instructions that make them in one step
// (memory.copy, memory.fill), in place of the library's loops of their own: the conversion copies
// most of a page's bytes.

#include <cstddef>

#ifndef __wasm_bulk_memory__
#error "built with -mbulk-memory, or each function below would call itself"
#endif

extern "C" {

void* memcpy(void* __restrict to, const void* __restrict from, std::size_t size) {
    __builtin_memcpy(to, from, size);
    return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
    __builtin_memmove(to, from, size);
    return to;
}

void* memset(void* to, int byte, std::size_t size) {
    __builtin_memset(to, byte, size);
    return to;
}
}
