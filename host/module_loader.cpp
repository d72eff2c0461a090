/*
 * Opens a module file with the system's loader, looks up its entry points by name and hands both
 * out as one object that closes the library when destroyed. A private copy goes through the same
 * loading after its file is written to the temporary folder under a name of its own. Failures come
 * back as a null pointer and a line of text. The default places are worked out from the running
 * program's folder.
 */
#include "module_loader.h"

#include <atomic>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace zorvek_host {

namespace {

#if defined(_WIN32)
void* OpenLibrary(const std::filesystem::path& path) { return reinterpret_cast<void*>(LoadLibraryW(path.c_str())); }
void CloseLibrary(void* handle) { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
}
std::string LastLoadError() { return "error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW makes an unresolved function fail here instead of at its first call, and RTLD_LOCAL
// keeps one copy's symbols out of the other's lookups.
void* OpenLibrary(const std::filesystem::path& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void CloseLibrary(void* handle) { dlclose(handle); }
void* FindSymbol(void* handle, const char* name) { return dlsym(handle, name); }
std::string LastLoadError() {
  const char* message = dlerror();
  return message != nullptr ? message : "unknown error";
}
#endif

// Stores the symbol as the type of the pointer passed in. The cast checks no signature, so name
// and type must both match the module's interface.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& error) {
  void* symbol = FindSymbol(handle, name);
  if (symbol == nullptr) {
    error = std::string("entry point missing: ") + name;
    return false;
  }
  // Object and function pointers share a representation on every platform
  // the module is built for; the loaders hand functions out this way.
  function = reinterpret_cast<Function>(symbol);
  return true;
}

// The folder of the running program, with symbolic links resolved on Linux.
std::filesystem::path ExecutableFolder() {
#if defined(_WIN32)
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  const std::filesystem::path executable(std::wstring(buffer, length));
#else
  std::error_code status;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", status);
#endif
  return executable.parent_path();
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::filesystem::path& path, std::string& error) {
  std::error_code status;
  if (!std::filesystem::is_regular_file(path, status)) {
    error = "module not found: " + path.string();
    return nullptr;
  }
  void* handle = OpenLibrary(path);
  if (handle == nullptr) {
    error = "cannot load module " + path.string() + ": " + LastLoadError();
    return nullptr;
  }
  std::unique_ptr<LoadedModule> module(new LoadedModule);
  // Set before the lookups, so that returning with an entry point missing destroys the object and
  // closes the library.
  module->handle_ = handle;
  EntryPoints& entry = module->entry_;
  const bool complete =
      Resolve(handle, "Initialize", entry.Initialize, error) && Resolve(handle, "Shutdown", entry.Shutdown, error) &&
      Resolve(handle, "OnConnect", entry.OnConnect, error) &&
      Resolve(handle, "OnDisconnect", entry.OnDisconnect, error) &&
      Resolve(handle, "OnServerCommand", entry.OnServerCommand, error) &&
      Resolve(handle, "OnUserCommand", entry.OnUserCommand, error) &&
      Resolve(handle, "OnSendIM", entry.OnSendIM, error) && Resolve(handle, "OnReceiveIM", entry.OnReceiveIM, error);
  if (!complete) {
    error += " in " + path.string();
    return nullptr;
  }
  return module;
}

unsigned long ProcessId() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

std::unique_ptr<LoadedModule> LoadedModule::LoadPrivateCopy(const std::filesystem::path& path, std::string& error) {
  static std::atomic<unsigned> copies{0};
  std::error_code status;
  if (!std::filesystem::is_regular_file(path, status)) {
    error = "module not found: " + path.string();
    return nullptr;
  }
  // The process id and a counter keep the names apart: process 4321 makes user_zorvek-4321-0.so,
  // then user_zorvek-4321-1.so. The counter goes up even when the copy then fails.
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path(status) /
      ("user_zorvek-" + std::to_string(ProcessId()) + "-" + std::to_string(copies++) + path.extension().string());
  // Without a temporary folder the copy is not tried. A file left under the same name by an
  // earlier process is overwritten.
  if (status || !std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, status)) {
    error = "cannot copy module " + path.string() + ": " + status.message();
    return nullptr;
  }
  std::unique_ptr<LoadedModule> module = Load(copy, error);
  if (module == nullptr) {
    std::filesystem::remove(copy, status);
    return nullptr;
  }
  // Set only for a copy: the empty path of a plainly loaded module keeps the destructor from
  // deleting the user's own file.
  module->private_copy_ = copy;
  return module;
}

LoadedModule::~LoadedModule() {
  // Closed before the file is removed, as Windows does not delete the file of a loaded library.
  CloseLibrary(handle_);
  if (!private_copy_.empty()) {
    std::error_code status;
    std::filesystem::remove(private_copy_, status);
  }
}

const char* ModuleFileName() {
#if defined(_WIN32)
  return "user_zorvek.dll";
#else
  return "user_zorvek.so";
#endif
}

std::filesystem::path ModuleBesideExecutable() { return ExecutableFolder() / ModuleFileName(); }

// From /opt/zorvek/bin the second place lies in /opt/zorvek/lib/user_zorvek/: the ".." is folded
// away in the text, without asking the file system.
std::vector<std::filesystem::path> DefaultModuleLocations() {
  const std::filesystem::path folder = ExecutableFolder();
  return {folder / ModuleFileName(), (folder / ".." / "lib" / "user_zorvek" / ModuleFileName()).lexically_normal()};
}

}  // namespace zorvek_host
