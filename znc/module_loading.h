// Where the ZNC module looks for user_zorvek, and who may name the file.
//
// Loading a file runs its code as the ZNC process, which can read every
// user's password hash: only a ZNC admin's argument may name one. Every other
// user's instance looks in the module's own places alone, which only whoever
// installed it can write to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CModule;

namespace zorvek_znc {

// Whether the owner of `module` may name a file to load: a ZNC admin alone.
bool MayNameModuleFile(const CModule& module);

// `path` resolved to the regular file it leads to (every link followed,
// canonical); nothing when there is none (missing, a folder, a device, a
// pipe). A relative path is taken from ZNC's data folder.
std::optional<std::filesystem::path> ResolvedModuleFile(std::string_view path);

// Where one network's instance looks for user_zorvek, in order, worked out
// anew for each try. With `admin_argument` (an admin's path), the file it
// resolves to, and nothing else; a path that leads to no regular file is
// given as typed when nothing is there (the loader then says so), and left
// out otherwise, so that only a regular file is ever opened. Without: the
// module's data folder (modules/zorvek/, never the modules folder itself,
// whose every *.so ZNC takes for a module of its own), then the places
// beside the ZNC module and the installed one; each that exists by its
// resolved name, and none that is not a regular file.
std::vector<std::filesystem::path> ModulePlaces(const CModule& module, std::string_view admin_argument);

// One line on what an admin's argument leads to, for the load's message
// and for "show".
std::string ArgumentNote(std::string_view admin_argument);

}  // namespace zorvek_znc
