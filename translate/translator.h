// Letter substitution between English and Zorvek, with markup passed through.
//
// Contract of both routines:
//  - The input is a zero-terminated 8-bit text; it is only read.
//  - Each ASCII letter outside a markup tag becomes its substitute, same case.
//    Every other byte value, 0x80 to 0xFF included, is copied unchanged.
//  - A tag runs from "<" to the first ">" after it and is copied unchanged,
//    letters, attributes and any inner "<" included. A "<" with no ">" after
//    it runs to the end of the text. A ">" outside a tag is a plain byte.
//  - Every byte keeps its position, so the result is as long as the input,
//    except that at most MaxTranslatedChars bytes are translated and the rest
//    is dropped, inside a tag or not.
//  - The result lives in a module-wide ResultArea of its own direction. It is
//    overwritten by the next call in the same direction and never by a call
//    in the other one. Nothing is allocated; the routines are not re-entrant.
//  - On x86 processors with AVX-512 (64-bit only), AVX2 or, failing those,
//    SSSE3, and on every AArch64 processor (NEON), a block-at-a-time pass does
//    the work; it gives byte for byte the result of the plain pass used
//    elsewhere.
#pragma once

#include <array>
#include <cstddef>

namespace zorvek {

inline constexpr std::size_t kResultAreaSize = 8192;
// The longest result; its terminator still lies inside the area.
inline constexpr std::size_t MaxTranslatedChars = kResultAreaSize - 1;

using ResultArea = std::array<char, kResultAreaSize>;

const ResultArea& TranslateToZorvek(const char* text);
const ResultArea& TranslateToEnglish(const char* text);

// The same, also giving the result's length. When `copy_to` is given, the
// result, terminator included, goes there too in the same pass, as a copy
// from the area would; it may be `text` itself, to rewrite a message in place.
const ResultArea& TranslateToZorvek(const char* text, std::size_t& length, char* copy_to = nullptr);
const ResultArea& TranslateToEnglish(const char* text, std::size_t& length, char* copy_to = nullptr);

// Which pass does the work. By default the fastest the processor allows,
// chosen on first use. Any pass this build can run on this processor can be
// forced, so that each is checked against the plain one on the machine at
// hand, and the plain fallback used on other processors with it.
enum class TranslationPass { Fastest, Plain, Ssse3, Avx2, Avx512Bw, Avx512Vbmi, Neon };

// Every pass but Fastest, for going through them all; which of them can run
// here, TranslationPassAvailable says.
inline constexpr TranslationPass kEveryTranslationPass[] = {TranslationPass::Plain,      TranslationPass::Ssse3,
                                                            TranslationPass::Avx2,       TranslationPass::Avx512Bw,
                                                            TranslationPass::Avx512Vbmi, TranslationPass::Neon};

// Whether this build, on this processor, can run `pass`. Fastest and Plain
// always can.
bool TranslationPassAvailable(TranslationPass pass);

// Forces `pass` for all later calls. A pass that is not available changes
// nothing and returns false.
bool UseTranslationPass(TranslationPass pass);

// A short lower-case name for `pass` ("fastest", "plain", "ssse3", "avx2",
// "avx512bw", "avx512vbmi", "neon"), for test and benchmark names.
const char* TranslationPassName(TranslationPass pass);

}  // namespace zorvek
