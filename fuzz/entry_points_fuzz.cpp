// The eight entry points called in any order, before Initialize too, with a
// host or none, and with empty, long and null buffers: every message buffer
// is written only within its text plus the 14 characters a received one may
// grow by, and each hook leaves exactly the text the rules give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "module_state.h"
#include "reference_substitution.h"
#include "translator.h"
#include "user_zorvek/host_interface.h"

namespace {

using zorvek_fuzz::Check;
using zorvek_fuzz::RecordingHost;

constexpr char kGuard = '\x7e';
constexpr std::size_t kGuardSize = 32;

// Reads the input as a sequence of operations.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;

  bool Empty() const { return size == 0; }
  std::uint8_t Byte() {
    if (size == 0) {
      return 0;
    }
    --size;
    return *data++;
  }
  // A text of up to 65535 bytes, given by a two-byte length.
  std::string Text() {
    std::size_t length = Byte();
    length |= std::size_t{Byte()} << 8;
    length = std::min(length, size);
    std::string text(reinterpret_cast<const char*>(data), length);
    data += length;
    size -= length;
    return text.substr(0, text.find('\0'));
  }
};

std::string Expected(zorvek::TranslationState state, const std::string& text) {
  std::vector<char> result(zorvek::kResultAreaSize);
  const zorvek::LetterTable& table =
      state == zorvek::TranslationState::ToEnglish ? zorvek::kToEnglishTable : zorvek::kToZorvekTable;
  zorvek::SubstituteReference(text.c_str(), table, result.data(), zorvek::MaxTranslatedChars);
  return result.data();
}

// A buffer holding `text` and room for `growth` more characters, then guard
// bytes that must survive.
std::vector<char> GuardedBuffer(const std::string& text, std::size_t growth) {
  std::vector<char> buffer(text.size() + 1 + growth + kGuardSize, kGuard);
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

void CheckGuards(const std::vector<char>& buffer) {
  for (std::size_t i = buffer.size() - kGuardSize; i < buffer.size(); ++i) {
    Check(buffer[i] == kGuard);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every run starts as a freshly loaded module.
  zorvek::Host = nullptr;
  zorvek::InputTranslation = zorvek::TranslationState::None;
  zorvek::OutputTranslation = zorvek::TranslationState::None;
  RecordingHost host;

  Reader reader{data, size};
  while (!reader.Empty()) {
    const std::uint8_t operation = reader.Byte();
    switch (operation % 10) {
      case 0:
        Check(Initialize(operation, &host) == ZORVEK_INITIALIZED);
        break;
      case 1:
        Check(Initialize(0, nullptr) == ZORVEK_INITIALIZED);
        break;
      case 2: {
        const std::string word = reader.Text();
        const std::string argument = reader.Text();
        const std::size_t before = host.replies.size();
        const bool with_argument = operation & 0x10;
        const int32_t result = OnUserCommand(word.c_str(), with_argument ? argument.c_str() : nullptr);
        Check(result == ZORVEK_COMMAND_HANDLED || result == ZORVEK_COMMAND_NOT_HANDLED);
        const bool shown = zorvek::Host != nullptr && result == ZORVEK_COMMAND_HANDLED;
        Check(host.replies.size() == before + (shown ? 1 : 0));
        Check(host.replies.empty() || host.replies.back().size() < 1024);
        break;
      }
      case 3: {
        const std::string text = reader.Text();
        if (operation & 0x10) {
          Check(OnSendIM(nullptr, nullptr) == ZORVEK_SEND_DONE);
          break;
        }
        std::vector<char> buffer = GuardedBuffer(text, 0);
        Check(OnSendIM(text.c_str(), buffer.data()) == ZORVEK_SEND_DONE);
        CheckGuards(buffer);
        const zorvek::TranslationState state = zorvek::OutputTranslation;
        Check(buffer.data() == (state == zorvek::TranslationState::None ? text : Expected(state, text)));
        break;
      }
      case 4: {
        const std::string text = reader.Text();
        host.shown = nullptr;
        host.shown_result = static_cast<int32_t>(operation) - 128;
        if (operation & 0x10) {
          Check(OnReceiveIM(nullptr, nullptr) == ZORVEK_RECEIVE_NOT_SHOWN);
          Check(host.shown == nullptr);
          break;
        }
        std::vector<char> buffer = GuardedBuffer(text, ZORVEK_RECEIVE_GROWTH);
        const int32_t result = OnReceiveIM(text.c_str(), buffer.data());
        CheckGuards(buffer);
        const zorvek::TranslationState state = zorvek::InputTranslation;
        if (state == zorvek::TranslationState::None || zorvek::Host == nullptr) {
          Check(result == ZORVEK_RECEIVE_NOT_SHOWN && host.shown == nullptr && buffer.data() == text);
        } else {
          Check(host.shown == buffer.data() && result == host.shown_result);
          Check(buffer.data() == "[Translated: " + Expected(state, text) + "]");
        }
        break;
      }
      case 5:
        OnConnect();
        break;
      case 6:
        OnDisconnect();
        break;
      case 7: {
        const std::string text = reader.Text();
        Check(OnServerCommand(text.c_str(), nullptr) == ZORVEK_COMMAND_NOT_HANDLED);
        break;
      }
      case 8:
        Shutdown();
        break;
      default:
        // Settings survive everything but the commands.
        Check(zorvek::IsTranslationState(static_cast<int32_t>(zorvek::InputTranslation)) &&
              zorvek::IsTranslationState(static_cast<int32_t>(zorvek::OutputTranslation)));
        break;
    }
  }
  return 0;
}
