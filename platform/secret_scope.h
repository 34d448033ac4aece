#pragma once
// A counted hold on CSecretMemory's protection for secrets that pass between threads: the first
// scope turns core dumps off, the last one to end restores the former state, in whatever order
// the scopes end. A window's dialog and the scan thread that sends its password can then overlap.
namespace platform {

class CSecretScope {
public:
    CSecretScope();
    ~CSecretScope();
    CSecretScope(const CSecretScope&) = delete;
    CSecretScope& operator=(const CSecretScope&) = delete;
};

}  // namespace platform
