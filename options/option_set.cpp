/*
 * Builds a CLI11 parser from OptionDecl records and answers questions about the parsed line. Each
 * declaration is stored twice: the decl itself, which the check before parsing searches, and the
 * CLI11 option under its long name, which Value, Values and Flag read. Parse runs in three stages:
 * it looks for value options lacking a value, lets CLI11 distribute the words, then reports
 * leftover words that look like options. Options have to be added before Parse, and the lookups
 * have results only after it.
 */
#include "options/option_set.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace {

// `text` broken into lines of at most `width` characters at blanks.
std::string Wrapped(const std::string& text, size_t width) {
    // Lines are filled greedily, and a word longer than `width` gets a line of its own, uncut.
    // With width 10, "alpha beta gamma" gives "alpha beta" (5 + 1 + 4 = 10 still fits) and then
    // "gamma".
    std::string result;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            result += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return line.empty() ? result : result + line + "\n";
}

// CLI11's help with our usage line first (the program, its positional words, the options), then
// the description; the positional arguments are explained there instead of in a list.
class CUsageFormatter : public CLI::Formatter {
public:
    explicit CUsageFormatter(std::string positionals) : m_positionals(std::move(positionals)) {}

    // CLI11 passes the App's name as `name`. The description is printed here so that it follows
    // the usage line.
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string usage = "usage: " + name;
        if (!m_positionals.empty()) usage += " " + m_positionals;
        usage += " [options]\n";
        const std::string& description = app->get_description();
        return description.empty() ? usage : usage + Wrapped(description, 79);
    }
    // Empty because make_usage has already printed the description; returning it here would show
    // it twice.
    std::string make_description(const CLI::App*) const override { return {}; }
    std::string make_positionals(const CLI::App*) const override { return {}; }

private:
    std::string m_positionals;
};

}  // namespace

COptionSet::COptionSet(std::string program, std::string positionals, std::string description,
                       std::string footer)
    : m_app(std::make_unique<CLI::App>(std::move(description), std::move(program))),
      m_positionalWords(std::move(positionals)) {
    m_app->formatter(std::make_shared<CUsageFormatter>(m_positionalWords));
    // Removes CLI11's built-in help flag, which ends a parse by throwing and would clash with the
    // names added below. The replacement is an ordinary flag, so Parse returns normally and the
    // caller asks Help().
    m_app->set_help_flag();
    // Unknown words are collected in remaining() instead of raising an error, which lets Parse
    // word the message itself.
    m_app->allow_extras(true);
    if (!footer.empty()) m_app->footer(std::move(footer));
    Add(OptionDecl{"-h,--help", "", "print this help"});
    // CLI11 keeps a reference to m_positional and fills it while parsing, so this object has to
    // stay where it was built.
    m_app->add_option("arguments", m_positional);
}

// Defined here because the unique_ptr needs the complete CLI::App, which the header only
// forward-declares.
COptionSet::~COptionSet() = default;

void COptionSet::Add(const OptionDecl& decl) {
    m_decls.push_back(decl);
    CLI::Option* option = nullptr;
    if (decl.TakesValue()) {
        // One value per occurrence, and TakeAll keeps those of repeated occurrences: "-f a b -f c"
        // stores a and c, and leaves b as a positional argument.
        option = m_app->add_option(decl.names)
                     ->description(decl.help)
                     ->type_name(decl.valueName)
                     ->expected(1)
                     ->allow_extra_args(false)
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
        option = m_app->add_flag(decl.names)->description(decl.help);
    }
    // The App owns the option; the map only points to it. Lookups go by this key, so each
    // declaration needs a long name of its own.
    m_byLongName[decl.LongName()] = option;
}

void COptionSet::Add(const std::vector<OptionDecl>& decls) {
    for (const OptionDecl& decl : decls) Add(decl);
}

// A long name matches up to the '=', a short one only as the whole word: "--format=x" finds
// --format, but "-f=x" and "-fx" do not find -f.
const OptionDecl* COptionSet::Find(const std::string& word) const {
    const std::string name = word.substr(0, word.find('='));
    for (const OptionDecl& decl : m_decls) {
        if (name == decl.LongName() || (!decl.ShortName().empty() && word == decl.ShortName())) {
            return &decl;
        }
    }
    return nullptr;
}

bool COptionSet::CheckValuesPresent(const std::vector<std::string>& args,
                                    std::string* error) const {
    // Any word starting with "--" counts as an option, declared or not, but a two-character word
    // only when declared. So "-5" can be a value as long as no option is called -5, and a lone "-"
    // can be one too.
    auto isOptionWord = [this](const std::string& word) {
        return word == "--" || (word.size() > 2 && word.compare(0, 2, "--") == 0) ||
               (word.size() == 2 && word[0] == '-' && Find(word) != nullptr);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Everything after "--" is positional, so no value can be missing there.
        if (args[i] == "--") break;
        const OptionDecl* decl = Find(args[i]);
        // "--name=value" carries its value; "-fVALUE" is not found as a bare short name.
        if (!decl || !decl->TakesValue() || args[i].find('=') != std::string::npos) continue;
        if (i + 1 >= args.size() || isOptionWord(args[i + 1])) {
            *error = decl->LongName() + " needs a value";
            return false;
        }
        ++i;
    }
    return true;
}

bool COptionSet::Parse(const std::vector<std::string>& args, std::string* error) {
    if (!CheckValuesPresent(args, error)) return false;
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
    try {
        // ArgumentMismatch derives from ParseError, so its handler has to come first or it would
        // not be reached.
        m_app->parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // "--name=" with nothing after it: CLI11 says "--name: 1 required NAME missing".
        const std::string what = e.what();
        *error = what.substr(0, what.find(':')) + " needs a value";
        return false;
    } catch (const CLI::ParseError& e) {
        *error = e.what();
        return false;
    }
    // Set before the leftover words are checked: "--help --bogus" makes Parse return false while
    // Help() is already true.
    m_bHelp = Flag("--help");
    for (const std::string& word : m_app->remaining()) {
        if (word.size() > 1 && word[0] == '-' && word != "--") {
            *error = "unknown option '" + word.substr(0, word.find('=')) + "'";
            return false;
        }
    }
    return true;
}

std::string COptionSet::HelpText() const { return m_app->help(); }

// When an option is repeated the last value wins; nullopt means that it was not given or not
// declared.
std::optional<std::string> COptionSet::Value(const std::string& longName) const {
    const std::vector<std::string> all = Values(longName);
    if (all.empty()) return std::nullopt;
    return all.back();
}

// An undeclared name gives the same empty list as an option that was not used, so a misspelt name
// goes unnoticed.
std::vector<std::string> COptionSet::Values(const std::string& longName) const {
    const auto found = m_byLongName.find(longName);
    if (found == m_byLongName.end() || found->second->count() == 0) return {};
    return found->second->results();
}

// Counts occurrences, so it is also true for a value option that was given.
bool COptionSet::Flag(const std::string& longName) const {
    const auto found = m_byLongName.find(longName);
    return found != m_byLongName.end() && found->second->count() > 0;
}
