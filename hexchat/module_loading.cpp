/*
 * Finds the plug-in's own file by asking the system's loader which library holds the address of a
 * function in it, and lists the paths to try for the module. The first result is passed into the
 * second step, and a path from the preferences replaces the whole list.
 */
#include "module_loading.h"

#include <string>

#include "hexchat_api.h"
#include "module_search.h"
#include "preferences.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zorvek_hexchat {

namespace {

// A function of this plug-in's own, by which the loader finds its file.
void Anchor() {}

#if defined(_WIN32)
// Converts in two calls: the first, without a buffer, returns the length needed, the second fills
// a string of that size. Empty or failed input gives an empty path.
std::filesystem::path Utf8Path(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}
#else
// HexChat hands out paths in UTF-8, as Linux file names are here.
std::filesystem::path Utf8Path(const std::string& text) { return text; }
#endif

}  // namespace

std::filesystem::path PluginFile() {
#if defined(_WIN32)
  HMODULE self = nullptr;
  // The flags look the library up by address and leave its reference count alone, so there is no
  // handle to release.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&Anchor), &self)) {
    return {};
  }
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
  name.resize(length);
  return name;
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Anchor), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
#endif
}

std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& plugin_file) {
  // Read on each call, so a path stored since the last one counts.
  const std::string user_path = ReadPreference(kModulePathPreference);
  std::vector<std::filesystem::path> own;
  const std::string config = Info("configdir");
  if (!config.empty()) own.push_back(Utf8Path(config) / "addons" / "user_zorvek");
#if defined(ZORVEK_HEXCHAT_INSTALLED_MODULE)
  const char* installed = ZORVEK_HEXCHAT_INSTALLED_MODULE;
#else
  const char* installed = "";
#endif
  if (!user_path.empty()) return {Utf8Path(user_path)};
  return zorvek_bridge::ModulePlaces("", plugin_file, installed, own);
}

}  // namespace zorvek_hexchat
