#pragma once
// The declared options of one program or command, parsed with CLI11: short and long names,
// "--name value", "--name=value" and "-fVALUE", flags, repeatable options (every value is kept,
// the last one counts as the value), positional arguments anywhere, and "--" ending the options.
// A value option followed by another option, or by nothing, is an error that names it: a
// forgotten value must not swallow the next option. Errors are one line.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options/option_decl.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

class COptionSet {
public:
    // `program` is how the usage names the program ("kandrel-cli scan"); `positionals` the words
    // for its arguments after the options ("DEVICE FILE"); `description` the paragraph under the
    // usage line; `footer` the text after the options.
    COptionSet(std::string program, std::string positionals = "", std::string description = "",
               std::string footer = "");
    ~COptionSet();
    COptionSet(const COptionSet&) = delete;
    COptionSet& operator=(const COptionSet&) = delete;

    // Declares options; -h/--help is always declared.
    void Add(const OptionDecl& decl);
    void Add(const std::vector<OptionDecl>& decls);

    bool Parse(const std::vector<std::string>& args, std::string* error);

    bool Help() const { return m_bHelp; }
    // The help text: usage line, description, every declared option with its help, footer.
    std::string HelpText() const;
    const std::vector<std::string>& Positional() const { return m_positional; }
    // The last value given to a value option (by its long name).
    std::optional<std::string> Value(const std::string& longName) const;
    // Every value given to a value option, in order.
    std::vector<std::string> Values(const std::string& longName) const;
    bool Flag(const std::string& longName) const;
    const std::vector<OptionDecl>& Decls() const { return m_decls; }

private:
    // The decl that `word` (without any "=value") names, or null.
    const OptionDecl* Find(const std::string& word) const;
    bool CheckValuesPresent(const std::vector<std::string>& args, std::string* error) const;

    std::unique_ptr<CLI::App> m_app;
    std::vector<OptionDecl> m_decls;
    std::map<std::string, CLI::Option*> m_byLongName;
    std::vector<std::string> m_positional;
    std::string m_positionalWords;
    bool m_bHelp = false;
};
