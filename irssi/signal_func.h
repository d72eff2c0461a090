// A handler of any signature as irssi's SIGNAL_FUNC, which is how irssi
// takes every signal and command handler.
#pragma once

#include "irssi_api.h"

namespace zorvek_irssi {

template <typename Function>
SIGNAL_FUNC AsSignal(Function* function) {
  // By way of void (*)(), the one function type every other converts to
  // without a warning.
  return reinterpret_cast<SIGNAL_FUNC>(reinterpret_cast<void (*)()>(function));
}

}  // namespace zorvek_irssi
