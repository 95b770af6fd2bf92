// WinMain's command line, made from the arguments a program was started with.
#pragma once

#include <string>
#include <vector>

namespace win16 {

// The arguments after the program's name, joined by single spaces. One that is
// empty or holds a space, a tab or a double quote is written in double quotes,
// each " inside doubled, so that the program reads every name back whole.
std::string CommandLineOf(const std::vector<std::string>& arguments);

}  // namespace win16
