#pragma once
// All of the program's resources, built into the binary: dialog and menu templates, strings,
// and the bytes of its bitmap and icon files.

#include "platform/resources.h"

namespace ostrel {

// The program's resource set, for platform::SetResources. Lives for the whole process.
const platform::ResourceSet& Resources();

} // namespace ostrel
