// Loading user_zorvek through the operating system's loader and finding its
// eight entry points by name, as a client does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "user_zorvek/host_interface.h"

namespace zorvek_host {

struct EntryPoints {
  ZorvekInitializeFunction Initialize = nullptr;
  ZorvekShutdownFunction Shutdown = nullptr;
  ZorvekOnConnectFunction OnConnect = nullptr;
  ZorvekOnDisconnectFunction OnDisconnect = nullptr;
  ZorvekOnServerCommandFunction OnServerCommand = nullptr;
  ZorvekOnUserCommandFunction OnUserCommand = nullptr;
  ZorvekOnSendIMFunction OnSendIM = nullptr;
  ZorvekOnReceiveIMFunction OnReceiveIM = nullptr;
};

// One loaded module; unloads it when destroyed.
class LoadedModule {
 public:
  // Loads the module file at `path`. On failure returns null and sets
  // `error` to one line naming the file or the missing entry point.
  static std::unique_ptr<LoadedModule> Load(const std::filesystem::path& path, std::string& error);

  // Loads a private copy of the module file, so that its settings are its
  // own even when the same file is already loaded: the loader hands back the
  // same instance for the same file. The copy is removed on unload.
  static std::unique_ptr<LoadedModule> LoadPrivateCopy(const std::filesystem::path& path, std::string& error);

  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  ~LoadedModule();

  const EntryPoints& Entry() const { return entry_; }

 private:
  LoadedModule() = default;

  void* handle_ = nullptr;
  EntryPoints entry_;
  std::filesystem::path private_copy_;
};

// The running process's id, which names its private copies of the module.
unsigned long ProcessId();

// "user_zorvek.so", or "user_zorvek.dll" on Windows.
const char* ModuleFileName();

// The module file in the folder of the running program.
std::filesystem::path ModuleBesideExecutable();

// Where a client looks for the module when not told, in order: beside the
// program (a build tree, an install on Windows), then ../lib/user_zorvek/
// from the program's real folder (an install on Linux), so that a prefix
// works wherever it is moved.
std::vector<std::filesystem::path> DefaultModuleLocations();

}  // namespace zorvek_host
