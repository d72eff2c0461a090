// After a hook returns, the stack it ran on is the caller's again. Under
// AddressSanitizer nothing the module did may leave that memory marked as
// out of bounds: the caller's next function would be reported for using its
// own locals. The check touches a buffer larger than any frame of the module
// right after each call; these tests need a sanitizer build to mean anything.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "module_under_test.h"

namespace zorvek_test {
namespace {

// Writes every byte of a local buffer that covers the stack below the caller,
// where the module's frames were. Out of line so that its frame starts there.
[[gnu::noinline]] void TouchTheStackBelow() {
  volatile char buffer[64 * 1024];
  for (std::size_t i = 0; i < sizeof buffer; ++i) {
    buffer[i] = static_cast<char>(i);
  }
}

using CallerStackTest = ModuleTest;

TEST_F(CallerStackTest, IsUsableAfterEveryHookCall) {
  SetBoth("2", "2");
  // Room for messages that start just before a page boundary, and for ones
  // past the translation cap.
  static char storage[16 * 4096];
  const auto address = reinterpret_cast<std::uintptr_t>(storage);
  char* const boundary = storage + (((address + 2 * 4096) & ~std::uintptr_t{4095}) - address);
  for (const std::size_t length : {0, 1, 40, 63, 64, 65, 200, 8100, 8191, 9000}) {
    const std::string message = std::string(length / 2, 'a') + "<b>" + std::string(length - length / 2, 'b');
    for (const std::size_t before_boundary : {1, 10, 100, 4000}) {
      for (const bool receiving : {false, true}) {
        char* const text = boundary - before_boundary;
        std::memcpy(text, message.c_str(), message.size() + 1);
        if (receiving) {
          Entry().OnReceiveIM("friend", text);
        } else {
          Entry().OnSendIM("friend", text);
        }
        TouchTheStackBelow();
      }
    }
  }
  EXPECT_EQ(host.shown.size(), 40u);
}

}  // namespace
}  // namespace zorvek_test
