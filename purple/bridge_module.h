// The loaded module and its host object: one per client process, since the
// module's settings are process-wide.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "bridge_host.h"
#include "module_loader.h"

namespace zorvek_purple {

class BridgeModule {
 public:
  // Loads the module at `path`, then Initialize and OnConnect. On failure
  // returns null and sets `error` to one line naming the file and the fault.
  static std::unique_ptr<BridgeModule> Start(const std::filesystem::path& path, std::string& error);

  BridgeModule(const BridgeModule&) = delete;
  BridgeModule& operator=(const BridgeModule&) = delete;
  // OnDisconnect and Shutdown, then unloads the module.
  ~BridgeModule();

  const zorvek_host::EntryPoints& Entry() const { return module_->Entry(); }
  BridgeHost& Host() { return host_; }

 private:
  explicit BridgeModule(std::unique_ptr<zorvek_host::LoadedModule> module) : module_(std::move(module)) {}

  std::unique_ptr<zorvek_host::LoadedModule> module_;
  BridgeHost host_;
};

}  // namespace zorvek_purple
