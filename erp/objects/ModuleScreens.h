#pragma once
// The door to the module's own screens: beside the export table (HostInterface.h), the library
// exports one function that creates a screen of the module by its class name into the screen's
// instance, shows it modally and frees it afterwards. The host offers the screens listed here,
// which the module never opens itself; a name the library does not know is refused with
// "Tela não disponível nesta versão: " and the name.

#include <array>

namespace quira::erp {

// The door's name in the library and its shape.
inline constexpr const char* ModuleScreenDoorName = "AbreTelaModulo";
using ModuleScreenDoor = void (*)(const char* className);

struct ModuleScreen {
    const char* className;
    const char* caption;   // the host's menu entry
};

inline constexpr std::array<ModuleScreen, 1> ModuleScreens{{
    {"TF_Titulo_Receber_Novo", "Títulos a Receber"},
}};

} // namespace quira::erp
