// The address "Show in Browser" opens.
#include <gtest/gtest.h>

#include "gui/shared/device_page_address.h"
#include "tests/gui/ui_test_devices.h"

namespace {

TEST(DevicePageAddressTest, IsTheDevicesDottedAddressOverHttp) {
    const std::pair<uint32_t, const char*> cases[] = {
        {Ip(192, 168, 1, 20), "http://192.168.1.20/"},
        {Ip(127, 0, 0, 1), "http://127.0.0.1/"},
        {Ip(10, 0, 0, 255), "http://10.0.0.255/"},
        {Ip(255, 255, 255, 255), "http://255.255.255.255/"},
        {0, "http://0.0.0.0/"}};
    for (const auto& [ip, page] : cases) EXPECT_EQ(DevicePageAddress(ip), page) << page;
}

}  // namespace
