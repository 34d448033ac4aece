#pragma once
// kandrel-cli configure MAC --ip A --netmask M --gateway G: sends the configure request for the
// device with that MAC, with the password read from `in`, and prints the list its replies fill.
// Returns 0 when that device answered without "Wrong Password", 1 when it did not answer, said
// "Wrong Password" or the socket failed, 2 for a usage error.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err);
