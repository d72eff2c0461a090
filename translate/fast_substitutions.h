// The translation passes 64 bytes at a time, each giving byte for byte the
// result of SubstituteReference: on 64-bit x86 with AVX-512, with VBMI's
// byte permutes or with BW alone; with AVX2 and, for x86 processors without
// it (older and budget ones, and what 32-bit Windows runs on), with SSSE3,
// each only to be called when the processor has it; and with AArch64 NEON,
// which every AArch64 processor has, so where it is built it always runs.
// The AVX-512 and AVX2 passes look up only 0x40..0x7F, and the AVX-512 VBMI
// one 0x00..0x7F: they serve tables that are the identity elsewhere, as
// both of the Zorvek tables are.
//
// Each has the contract of SubstituteReference. It reads the text in 64-byte
// chunks that never reach into a page the text does not: it may read bytes
// after the terminator or the last byte translated within such a chunk, never
// past that chunk, and never a byte before the text. It writes only inside
// result[0 .. max_chars]. When `copy` is given, the result, terminator
// included, also goes there in the same pass; `copy` may be `text` itself.
#pragma once

#include <cstddef>

#include "zorvek_substitution.h"

namespace zorvek {

#if defined(__x86_64__) || defined(__i386__)
#define ZORVEK_HAVE_AVX2_PATH 1
#define ZORVEK_HAVE_SSSE3_PATH 1

bool CpuHasAvx2();
bool CpuHasSsse3();

std::size_t SubstituteAvx2(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                           char* copy = nullptr);
std::size_t SubstituteSsse3(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                            char* copy = nullptr);
#endif

#if defined(__x86_64__)
#define ZORVEK_HAVE_AVX512_PATH 1

// Whether the processor has AVX-512 F, BW, VL and BMI2, and VBMI too, and the
// OS keeps the mask registers and the whole of every ZMM register.
bool CpuHasAvx512Bw();
bool CpuHasAvx512Vbmi();

std::size_t SubstituteAvx512Bw(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                               char* copy = nullptr);
std::size_t SubstituteAvx512Vbmi(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                                 char* copy = nullptr);
#endif

#if defined(__aarch64__)
#define ZORVEK_HAVE_NEON_PATH 1

std::size_t SubstituteNeon(const char* text, const LetterTable& table, char* result, std::size_t max_chars,
                           char* copy = nullptr);
#endif

}  // namespace zorvek
