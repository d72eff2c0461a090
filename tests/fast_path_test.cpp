// Each fast pass this build has, on a processor that can run it, against the
// plain one: the same bytes for every input, and no read or write outside
// what the contract allows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "random_markup.h"
#include "reference_substitution.h"
#include "substitution_routines.h"
#include "translation_pass_printer.h"
#include "translator.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zorvek {
namespace {

class FastPath : public ::testing::TestWithParam<TranslationPass> {
 protected:
  void SetUp() override {
    substitute_ = SubstitutionFor(GetParam());
    if (substitute_ == nullptr) {
      GTEST_SKIP() << "this build or this processor has no " << TranslationPassName(GetParam()) << " pass";
    }
  }

  // Runs both passes on `text` with a cap of `max_chars` and compares
  // the results up to and including the terminator, and the same result
  // written to a separate copy. The fast result and the copy have guard
  // bytes after their last allowed byte.
  void ExpectSame(const char* text, std::size_t max_chars, const LetterTable& table) const {
    std::vector<char> expected(max_chars + 1);
    std::vector<char> actual(max_chars + 1 + 64, kGuard);
    const std::size_t expected_length = SubstituteReference(text, table, expected.data(), max_chars);
    std::vector<char> copy(expected_length + 1 + 64, kGuard);
    for (char* copy_to : {static_cast<char*>(nullptr), copy.data()}) {
      const std::size_t actual_length = substitute_(text, table, actual.data(), max_chars, copy_to);
      ASSERT_EQ(actual_length, expected_length);
      ASSERT_EQ(std::memcmp(actual.data(), expected.data(), expected_length + 1), 0)
          << "input: " << ::testing::PrintToString(std::string(text).substr(0, 200));
      ExpectGuarded(actual, max_chars + 1);
    }
    ASSERT_EQ(std::memcmp(copy.data(), expected.data(), expected_length + 1), 0);
    ExpectGuarded(copy, expected_length + 1);
  }

  // Runs the fast pass with `text` as its own copy: afterwards `text` holds
  // the plain pass's result and terminator, and every byte after that, up to
  // `after` bytes past the original terminator, is as it was (a copy from
  // the result area would leave them so too).
  void ExpectSameInPlace(char* text, std::size_t max_chars, const LetterTable& table, std::size_t after) const {
    const std::size_t length = std::strlen(text);
    const std::string original(text, length + 1 + after);
    std::vector<char> expected(max_chars + 1);
    const std::size_t expected_length = SubstituteReference(text, table, expected.data(), max_chars);
    std::vector<char> result(max_chars + 1);
    ASSERT_EQ(substitute_(text, table, result.data(), max_chars, text), expected_length);
    ASSERT_EQ(std::memcmp(text, expected.data(), expected_length + 1), 0);
    ASSERT_EQ(std::memcmp(result.data(), expected.data(), expected_length + 1), 0);
    ASSERT_EQ(std::string(text + expected_length + 1, original.size() - expected_length - 1),
              original.substr(expected_length + 1))
        << "wrote past the terminator";
  }

  static constexpr char kGuard = '\x5a';

  static void ExpectGuarded(const std::vector<char>& buffer, std::size_t allowed) {
    for (std::size_t i = allowed; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], kGuard) << "wrote past the end, at " << i;
    }
  }

  Substitution substitute_ = nullptr;
};

// Every pass but the plain one; those this build or processor lacks are
// skipped.
std::vector<TranslationPass> FastPasses() {
  std::vector<TranslationPass> passes;
  for (const TranslationPass pass : kEveryTranslationPass) {
    if (pass != TranslationPass::Plain) {
      passes.push_back(pass);
    }
  }
  return passes;
}

INSTANTIATE_TEST_SUITE_P(EveryFastPass, FastPath, ::testing::ValuesIn(FastPasses()),
                         [](const ::testing::TestParamInfo<TranslationPass>& info) {
                           return std::string(TranslationPassName(info.param));
                         });

// How many random texts the differential test checks; ZORVEK_DIFFERENTIAL_TEXTS
// sets another number (more for a soak, fewer under slow instrumentation).
std::size_t DifferentialTexts() {
  const char* configured = std::getenv("ZORVEK_DIFFERENTIAL_TEXTS");
  return configured != nullptr ? std::strtoul(configured, nullptr, 10) : 2'000'000;
}

TEST_P(FastPath, MatchesThePlainPassOnRandomTexts) {
  std::mt19937 random(8191);
  // Texts at every offset from a 64-byte boundary, so the first block starts
  // anywhere within an aligned block.
  alignas(64) static char buffer[64 + kResultAreaSize + 1024];
  const std::size_t count = DifferentialTexts();
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly short messages; every 64th near the cap, on either side of it.
    const std::size_t length = i % 64 == 0 ? MaxTranslatedChars - 40 + random() % 80 : random() % 160;
    const std::string text = zorvek_test::RandomMarkup(random, length);
    char* start = buffer + random() % 64;
    std::memcpy(start, text.c_str(), length + 1);
    const LetterTable& table = i % 2 == 0 ? kToZorvekTable : kToEnglishTable;
    // Usually the real cap; sometimes a small one, to cut inside a block.
    const std::size_t max_chars = i % 8 == 1 ? random() % 100 : MaxTranslatedChars;
    ExpectSame(start, max_chars, table);
    if (i % 4 == 0) {
      std::memset(start + length + 1, '<', 64);
      ExpectSameInPlace(start, max_chars, table, 64);
    }
    if (HasFatalFailure()) {
      return;
    }
  }
}

TEST_P(FastPath, MatchesThePlainPassAcrossBlockBoundaries) {
  // A tag opening or closing at every position around 32-byte boundaries,
  // tags left open across many blocks, and every byte value.
  alignas(64) char buffer[256];
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t at = 0; at + offset < 200; ++at) {
      for (const char* pattern : {"<", ">", "<>", "><", "<<a>", "a>b<c"}) {
        std::string text(200 - offset, 'k');
        text.replace(at, std::strlen(pattern), pattern);
        text.resize(200 - offset);
        std::memcpy(buffer + offset, text.c_str(), text.size() + 1);
        ExpectSame(buffer + offset, MaxTranslatedChars, kToZorvekTable);
        ExpectSame(buffer + offset, at, kToEnglishTable);
      }
    }
  }
  std::string every_byte;
  for (int value = 1; value < 256; ++value) {
    every_byte += static_cast<char>(value);
  }
  ExpectSame(every_byte.c_str(), MaxTranslatedChars, kToZorvekTable);
  ExpectSame((std::string(10000, 'x') + "<" + std::string(9000, 'Y')).c_str(), MaxTranslatedChars, kToEnglishTable);
}

// Three pages, the first and the last unreadable; frees them on destruction.
class GuardedPage {
 public:
  GuardedPage() {
#if defined(_WIN32)
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    size_ = system.dwPageSize;
    memory_ = static_cast<char*>(VirtualAlloc(nullptr, 3 * size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD previous = 0;
    ok_ = memory_ != nullptr && VirtualProtect(memory_, size_, PAGE_NOACCESS, &previous) &&
          VirtualProtect(memory_ + 2 * size_, size_, PAGE_NOACCESS, &previous);
#else
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, 3 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    memory_ = memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
    ok_ = memory_ != nullptr && mprotect(memory_, size_, PROT_NONE) == 0 &&
          mprotect(memory_ + 2 * size_, size_, PROT_NONE) == 0;
#endif
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
  ~GuardedPage() {
#if defined(_WIN32)
    VirtualFree(memory_, 0, MEM_RELEASE);
#else
    munmap(memory_, 3 * size_);
#endif
  }

  bool ok() const { return ok_; }
  char* readable() const { return memory_ + size_; }
  std::size_t size() const { return size_; }

 private:
  char* memory_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
};

// Texts that end on the last byte before an unreadable page, or start on the
// first byte after one: a read past either edge faults.
TEST_P(FastPath, NeverReadsIntoTheNeighbouringPage) {
  const GuardedPage guarded;
  ASSERT_TRUE(guarded.ok());
  char* const readable = guarded.readable();
  const std::size_t page = guarded.size();
  std::mt19937 random(4096);
  for (std::size_t length = 0; length < 300; ++length) {
    const std::string text = zorvek_test::RandomMarkup(random, length);
    char* at_end = readable + page - (length + 1);
    std::memcpy(at_end, text.c_str(), length + 1);
    ExpectSame(at_end, MaxTranslatedChars, kToZorvekTable);
    ExpectSameInPlace(at_end, MaxTranslatedChars, kToZorvekTable, 0);
    std::memcpy(readable, text.c_str(), length + 1);
    ExpectSame(readable, MaxTranslatedChars, kToEnglishTable);
    ExpectSameInPlace(readable, MaxTranslatedChars, kToEnglishTable, 0);
  }
  // The cap reached on the page's last byte, with no terminator at all.
  std::memset(readable, 'a', page);
  ExpectSame(readable + page - 100, 100, kToZorvekTable);
}

}  // namespace
}  // namespace zorvek
