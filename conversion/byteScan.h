#pragma once

namespace quenvar {

// Bulk searches over raw bytes, the inner loops of the conversion and the encoding checks.
// Each returns `end` when nothing is found.
const char* findByte(const char* from, const char* end, unsigned char byte);
const char* findByteFromE0(const char* from, const char* end);
const char* findNonAscii(const char* from, const char* end);

}  // namespace quenvar
