// A library the ZNC module must never load for a user who is not an admin:
// its constructor, run the moment any process loads it, appends a line to
// the file ZORVEK_TEST_MARKER names, so a test sees whether it ran.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMarker() {
  const char* path = std::getenv("ZORVEK_TEST_MARKER");
  if (path == nullptr) return;
  if (std::FILE* marker = std::fopen(path, "a")) {
    std::fputs("the fixture library ran\n", marker);
    std::fclose(marker);
  }
}

}  // namespace
