/*
 * Brackets the module's working life: Initialize then OnConnect at the start, OnDisconnect then
 * Shutdown at the end.
 */
#include "bridge_module.h"

namespace zorvek_purple {

std::unique_ptr<BridgeModule> BridgeModule::Start(const std::filesystem::path& path, std::string& error) {
  std::unique_ptr<zorvek_host::LoadedModule> module = zorvek_host::LoadedModule::Load(path, error);
  if (module == nullptr) return nullptr;
  std::unique_ptr<BridgeModule> bridge(new BridgeModule(std::move(module)));
  bridge->Entry().Initialize(0, &bridge->host_);
  bridge->Entry().OnConnect();
  return bridge;
}

BridgeModule::~BridgeModule() {
  // Runs in the body, before host_ and then module_ are destroyed, so both calls still have them.
  Entry().OnDisconnect();
  Entry().Shutdown();
}

}  // namespace zorvek_purple
