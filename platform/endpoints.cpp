#include "platform/endpoints.h"

namespace platform {

CEndpoints g_endpoints;

}  // namespace platform
