#pragma once
// The endpoint options, declared once for every program: --broadcast ADDRESS, --port N,
// --local-port N and -i/--interface NAME (repeatable). A program declares the ones it takes and
// applies their values to its endpoints; the value checks and their messages live here too.
#include <cstdint>
#include <string>
#include <vector>

#include "options/option_decl.h"
#include "platform/endpoints.h"

class COptionSet;

class CEndpointOptions {
public:
    enum Which : unsigned {
        kBroadcast = 1,
        kPort = 2,
        kLocalPort = 4,
        kInterface = 8,
        kAll = kBroadcast | kPort | kLocalPort | kInterface,
    };
    static constexpr const char* kBroadcastName = "--broadcast";
    static constexpr const char* kPortName = "--port";
    static constexpr const char* kLocalPortName = "--local-port";
    static constexpr const char* kInterfaceName = "--interface";

    // The declarations of the options in `which`.
    static std::vector<OptionDecl> Decls(unsigned which = kAll);
    // True for --broadcast, --port and --local-port.
    static bool IsEndpointOption(const std::string& name);
    // Applies one of them with its value; false with a one-line message for an unknown option or
    // a bad value, leaving `endpoints` as it was.
    static bool Apply(const std::string& name, const std::string& value,
                      platform::CEndpoints* endpoints, std::string* error);
    // Applies every endpoint value that `options` holds, in the order of the declarations.
    static bool ApplyAll(const COptionSet& options, platform::CEndpoints* endpoints,
                         std::string* error);
    // The names given to --interface; false for an empty name.
    static bool Interfaces(const COptionSet& options, std::vector<std::string>* names,
                           std::string* error);
    // A port number from 0 (only when `allowZero`) to 65535, digits only.
    static bool ParsePort(const std::string& text, bool allowZero, uint16_t* port);
};
