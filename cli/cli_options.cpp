#include "cli/cli_options.h"

#include <algorithm>

#include "platform/socket_api.h"

namespace {

bool IsOptionWord(const std::string& word) {
    return word == "-h" || (word.size() > 2 && word.compare(0, 2, "--") == 0);
}

}  // namespace

CCliOptions::CCliOptions(std::vector<std::string> valueOptions,
                         std::vector<std::string> flagOptions)
    : m_valueOptions(std::move(valueOptions)),
      m_flagOptions(std::move(flagOptions)),
      m_endpoints(platform::g_endpoints) {}

CCliOptions::~CCliOptions() = default;

bool CCliOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name == "--help" || name == "-h") {
            m_bHelp = true;
            continue;
        }
        if (name.size() < 2 || name[0] != '-') {
            m_positional.push_back(name);
            continue;
        }
        if (std::find(m_flagOptions.begin(), m_flagOptions.end(), name) != m_flagOptions.end()) {
            m_flags.push_back(name);
            continue;
        }
        std::optional<std::string> value;
        const size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool endpoint = platform::CEndpoints::IsEndpointOption(name) || name == "--interface";
        const bool own =
            std::find(m_valueOptions.begin(), m_valueOptions.end(), name) != m_valueOptions.end();
        if (!endpoint && !own) {
            *error = "unknown option '" + name + "'";
            return false;
        }
        if (!value) {
            // The next word is the value unless it is an option itself ("--format --port 1").
            if (i + 1 >= args.size() || IsOptionWord(args[i + 1])) {
                *error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (name == "--interface") {
            if (value->empty()) {
                *error = "--interface needs an interface name";
                return false;
            }
            m_interfaces.push_back(*value);
        } else if (endpoint) {
            if (!m_endpoints.ApplyOption(name, *value, error)) return false;
        } else {
            m_values[name] = *value;
            m_allValues[name].push_back(*value);
        }
    }
    return true;
}

int CCliOptions::ParseCommand(const std::vector<std::string>& args, const std::string& prefix,
                              const std::string& usage, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Parse(args, &error)) {
        err << prefix << error << "\n";
        return 2;
    }
    if (m_bHelp) {
        out << usage;
        return 0;
    }
    return -1;
}

std::optional<std::string> CCliOptions::Value(const std::string& name) const {
    const auto found = m_values.find(name);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

bool CCliOptions::Flag(const std::string& name) const {
    return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

std::vector<std::string> CCliOptions::Values(const std::string& name) const {
    const auto found = m_allValues.find(name);
    if (found == m_allValues.end()) return {};
    return found->second;
}

bool CCliOptions::Address(const std::string& name, bool required, uint32_t* address,
                          std::string* error) const {
    const auto value = Value(name);
    if (!value) {
        if (required) *error = name + " is required";
        return !required;
    }
    if (!platform::ParseIPv4(value->c_str(), address)) {
        *error = name + " needs a dotted IPv4 address, not '" + *value + "'";
        return false;
    }
    return true;
}

bool CCliOptions::ParseMac(const std::string& text, uint8_t* mac) {
    if (text.size() != 17) return false;
    const char separator = text[2];
    if (separator != ':' && separator != '-') return false;
    for (size_t i = 0; i < 6; ++i) {
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = text[i * 3 + j];
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        if (i < 5 && text[i * 3 + 2] != separator) return false;
        mac[i] = static_cast<uint8_t>(value);
    }
    return true;
}
