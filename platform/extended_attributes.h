#pragma once
// Copies every extended attribute of one open file onto another: access control lists (kept as
// the system.posix_acl_* attributes), security labels and users' own attributes, so that a file
// that replaces another keeps what was set on it.
namespace platform {

class CExtendedAttributes {
public:
    // True when `to` now carries every attribute of `from` (also when `from` has none, or its
    // file system keeps none); false when one could not be read or set.
    static bool Copy(int from, int to) noexcept;
};

}  // namespace platform
