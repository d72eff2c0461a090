/*
 * Looks a command word up in a two-row table, then reads or writes the setting that the row points
 * to and answers through Host. With no argument the current state is shown; an argument is parsed,
 * range-checked and only then stored, so a rejected one changes nothing. A recognised command
 * counts as handled even when its argument is bad.
 */
#include "translation_commands.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "command_parsing.h"
#include "module_state.h"
#include "user_zorvek/host_interface.h"

namespace zorvek {

namespace {

// A reply is composed here for the length of one call. The longest one (the
// list of valid states) is under 200 characters: the argument is only ever
// echoed back as a number.
constexpr std::size_t kReplyAreaSize = 1024;
using ReplyArea = std::array<char, kReplyAreaSize>;

// The row points at the live global, so storing through it takes effect at once. Each format must
// hold exactly one %s, filled with a state name.
struct TranslationCommand {
  const char* word;
  TranslationState* setting;
  const char* query_format;
  const char* set_format;
};

const std::array<TranslationCommand, 2> TranslationCommands = {{
    {"zorvek_in", &InputTranslation,
     "Input translation is: %s<br>Use an argument with this command to set the translation method.",
     "Translation input set to: %s"},
    {"zorvek_out", &OutputTranslation,
     "Output translation is: %s<br>Use an argument with this command to set the translation method.",
     "Translation output set to: %s"},
}};

const TranslationCommand* FindCommand(const char* word) {
  for (const TranslationCommand& command : TranslationCommands) {
    if (EqualsIgnoringAsciiCase(word, command.word)) {
      return &command;
    }
  }
  return nullptr;
}

// Without a host the reply is dropped, though a new setting has already been stored.
void Reply(const ReplyArea& reply) {
  if (Host != nullptr) {
    Host->ShowCommandReply(reply.data());
  }
}

void ReplyWithState(const char* format, TranslationState state) {
  ReplyArea reply;
  std::snprintf(reply.data(), reply.size(), format, StateName(state));
  Reply(reply);
}

// The reply is at most a few hundred characters, so every piece fits.
void ReplyWithValidStates(std::int32_t rejected) {
  ReplyArea reply;
  // snprintf returns the length without the terminator, so the next piece starts on that
  // terminator and overwrites it. For 7 the text begins "7 is not a valid translation state. Valid
  // states are:<br>0 - None<br>".
  auto used = static_cast<std::size_t>(std::snprintf(reply.data(), reply.size(),
                                                     "%i is not a valid translation state. Valid states are:<br>",
                                                     static_cast<int>(rejected)));
  for (std::int32_t state = 0; state < kTranslationStateCount; ++state) {
    used +=
        static_cast<std::size_t>(std::snprintf(reply.data() + used, reply.size() - used, "%i - %s<br>",
                                               static_cast<int>(state), StateNames[static_cast<std::size_t>(state)]));
  }
  Reply(reply);
}

}  // namespace

std::int32_t RunUserCommand(const char* command_word, const char* argument) {
  if (command_word == nullptr) {
    return ZORVEK_COMMAND_NOT_HANDLED;
  }
  const TranslationCommand* command = FindCommand(command_word);
  if (command == nullptr) {
    return ZORVEK_COMMAND_NOT_HANDLED;
  }
  if (argument == nullptr || *argument == '\0') {
    ReplyWithState(command->query_format, *command->setting);
    return ZORVEK_COMMAND_HANDLED;
  }
  const std::int32_t value = ParseStateArgument(argument);
  // The check must come before the cast, since StateName indexes an array with the result.
  if (!IsTranslationState(value)) {
    ReplyWithValidStates(value);
    return ZORVEK_COMMAND_HANDLED;
  }
  *command->setting = static_cast<TranslationState>(value);
  ReplyWithState(command->set_format, *command->setting);
  return ZORVEK_COMMAND_HANDLED;
}

}  // namespace zorvek
