#pragma once
// Private to the Win32 host: our dialog templates in the platform's in-memory form.

#include "platform/resources.h"

#include <cstdint>
#include <vector>

namespace platform::win32 {

// The template as DLGTEMPLATE words for DialogBoxIndirectParamA: caption, font, position and
// controls as given, in dialog units, each control with the class and type a resource
// compiler gives its kind. It names no menu: the host gives the window its bar from the model.
// Icon controls are made empty; the host sets their pictures.
std::vector<std::uint16_t> DialogTemplateWords(const DialogTemplate& dialogTemplate);

} // namespace platform::win32
