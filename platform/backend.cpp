#include "platform/backend.h"

#include "platform/headless.h"

namespace {
const PlatformBackend* g_active = nullptr;
}

const PlatformBackend& ActiveBackend() { return g_active != nullptr ? *g_active : HeadlessBackend(); }

void UseBackend(const PlatformBackend& backend) { g_active = &backend; }
