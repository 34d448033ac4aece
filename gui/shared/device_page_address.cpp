/*
 * Wraps the address's dotted text into a URL.
 */
#include "gui/shared/device_page_address.h"

#include "platform/address_text.h"

std::string DevicePageAddress(uint32_t ip) { return "http://" + DottedAddress(ip) + "/"; }
