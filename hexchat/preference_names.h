// The names and values HexChat's plug-in preferences (addon_zorvek.conf)
// can take, free of HexChat's types.
//
// HexChat keeps each as a line "NAME = VALUE", and what it does with them
// sets the limits:
// - reading copies "NAME " into a 128-byte buffer (HexChat 2.16 aborts on
//   a longer one, later ones cut it and may find another name's line): a
//   name is at most 126 bytes;
// - writing reads every line of the file into a 512-byte buffer with no
//   bound: a line is at most 511 bytes, or the next write overruns it;
// - a line is found by "NAME " at its start, in any ASCII case on reading
//   (but in the exact case on writing): a space would let a shorter name
//   find a longer one's line, a line break would end it, and two names that
//   differ in case only would read one value;
// - the spaces at the start of a value are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvek_hexchat {

inline constexpr std::size_t kMostPreferenceNameBytes = 126;
inline constexpr std::size_t kMostPreferenceLineBytes = 511;

// The preference a conversation's settings are kept under: "settings." and
// its key, fitted (bridge/storage_keys.h) to a name HexChat takes whole.
// A short key of bytes HexChat takes is kept as it is, so the settings
// stored before are still found.
std::string SettingPreferenceName(std::string_view key);

// The name the settings of `key` were kept under before names were fitted,
// when it is another and HexChat could read it back: "settings." and the
// key as it is.
std::optional<std::string> EarlierSettingPreferenceName(std::string_view key);

// Whether HexChat stores `value` under `name` and reads the same back.
bool FitsPreference(std::string_view name, std::string_view value);

}  // namespace zorvek_hexchat
