#include "options/option_decl.h"

namespace {

// The name among `names` (separated by commas) that starts with `prefix` but not with "--"
// when `prefix` is a single dash.
std::string NameWith(const std::string& names, bool longName) {
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(start, end - start);
        const bool isLong = name.rfind("--", 0) == 0;
        if (!name.empty() && name[0] == '-' && isLong == longName) return name;
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string OptionDecl::LongName() const { return NameWith(names, true); }

std::string OptionDecl::ShortName() const { return NameWith(names, false); }
