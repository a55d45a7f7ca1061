/*
 * Copies the words into strings, stopping before argv's closing null pointer.
 */
#include "platform/program_arguments.h"

namespace rw {

std::vector<std::string> programArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

} // namespace rw
