// Starts the socket layer before the first test of a test program and cleans it up after the
// last one, as the programs under test do around their own work.
#include <gtest/gtest.h>

#include "platform/socket_layer.h"

namespace {

class SocketLayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(platform::CSocketLayer::Startup(), 1); }
    void TearDown() override { platform::CSocketLayer::Cleanup(); }
};

// Registered before main runs; GoogleTest owns it from then on.
[[maybe_unused]] ::testing::Environment* const g_socketLayer =
    ::testing::AddGlobalTestEnvironment(new SocketLayerEnvironment);

}  // namespace
