// One side of the conversation: a person, their own loaded module, and the
// host object through which that module shows them text.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "module_loader.h"
#include "user_zorvek/host_interface.h"

namespace zorvek_host {

// Prints what a module shows, marked with the name of the party it shows it to.
class PartyHost final : public PluginHost {
 public:
  PartyHost(std::string name, std::ostream& out) : name_(std::move(name)), out_(out) {}

  void HostReserved() override {}
  int32_t ShowCommandReply(const char* text) override;
  int32_t ShowTranslatedIM(char* message) override;

  // Whether ShowTranslatedIM ran since the last call.
  bool TakeShown();

 private:
  std::string name_;
  std::ostream& out_;
  bool shown_ = false;
};

class Party {
 public:
  // Takes a loaded module and keeps the host side of its contract:
  // Initialize and OnConnect now, OnDisconnect and Shutdown on destruction.
  Party(std::string name, std::unique_ptr<LoadedModule> module, std::ostream& out);
  Party(const Party&) = delete;
  Party& operator=(const Party&) = delete;
  ~Party();

  const std::string& Name() const { return name_; }

  // Offers a command to the module; false when it was not the module's.
  bool RunCommand(const std::string& word, const std::string* argument);

  // Runs the module's send hook and returns the text as it goes out.
  std::string Send(const std::string& text, const std::string& to);

  // Runs the module's receive hook; when the module shows nothing, prints the
  // message as it arrived.
  void Receive(const std::string& text, const std::string& from);

 private:
  std::string name_;
  std::ostream& out_;
  std::unique_ptr<LoadedModule> module_;
  PartyHost host_;
};

}  // namespace zorvek_host
