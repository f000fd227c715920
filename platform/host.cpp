/*
 * Keeps the installed host in one process-wide pointer.
 */
#include "platform/host.h"

namespace platform {

namespace {
// Borrowed: replacing it deletes nothing.
Host* g_host = nullptr;
}

void SetHost(Host* host) { g_host = host; }
Host* CurrentHost() { return g_host; }

} // namespace platform
