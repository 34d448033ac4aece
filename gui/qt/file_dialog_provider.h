#pragma once
// Asks the user for a file name with the platform's open or save dialog: title, filter entries,
// the initially chosen entry, no default extension, confirmation before overwriting. Tests
// install a hook that records the request and answers it in advance.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

struct FileDialogRequest {
    bool m_bSave = false;
    std::string m_strTitle;
    // (description, pattern) pairs in the order the dialog lists them.
    std::vector<std::pair<std::string, std::string>> m_filters;
    int m_nInitialFilter = 1;  // counts from 1
    // A name typed without an extension gets the chosen entry's ("*.csv" gives ".csv").
    bool m_bSuffixFromFilter = false;
};

class CFileDialogProvider {
public:
    // Returns the chosen path, or nothing when the dialog was cancelled.
    using Hook =
        std::function<std::optional<std::string>(QWidget* owner, const FileDialogRequest&)>;

    // Installs `hook` and returns the previous one; an empty hook restores the real dialog.
    static Hook SetHook(Hook hook);
    static std::optional<std::string> Run(QWidget* owner, const FileDialogRequest& request);
    // The Qt name filter for one entry; "*.*" stands for every file, as on the original platform.
    static std::string NameFilter(const std::pair<std::string, std::string>& entry);
};
