// The module's lines printed in irssi's windows.
#include "printing.h"

#include <string>

#include "irssi_api.h"

namespace zorvek_irssi {

namespace {

// The line goes in as an argument, so that irssi reads no '%' or '$' codes in it.
constexpr const char* kLine = "zorvek: %s";
constexpr const char* kError = "%Rzorvek:%n %s";

}  // namespace

void PrintLine(SERVER_REC* server, std::string_view target, std::string_view line) {
  const std::string name(target);
  printtext(server, name.empty() ? nullptr : name.c_str(), MSGLEVEL_CLIENTNOTICE, kLine, std::string(line).c_str());
}

void PrintError(SERVER_REC* server, std::string_view target, std::string_view line) {
  const std::string name(target);
  printtext(server, name.empty() ? nullptr : name.c_str(), MSGLEVEL_CLIENTERROR, kError, std::string(line).c_str());
}

void PrintLineFor(WI_ITEM_REC* item, std::string_view line) {
  if (item == nullptr) return PrintLine(nullptr, "", line);
  PrintLine(item->server, item->visible_name != nullptr ? item->visible_name : "", line);
}

void PrintErrorFor(WI_ITEM_REC* item, std::string_view line) {
  if (item == nullptr) return PrintError(nullptr, "", line);
  PrintError(item->server, item->visible_name != nullptr ? item->visible_name : "", line);
}

}  // namespace zorvek_irssi
