// Random message texts for property tests: letters of both cases, dense and
// broken markup, entities, and every byte value but the terminator.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace zorvek_test {

std::string RandomMarkup(std::mt19937& random, std::size_t length);

}  // namespace zorvek_test
