#pragma once
// The module's own screens, which the host offers from its menu and opens through the library's
// door (ModuleScreenDoor in HostInterface.h): the class name the door knows and the host's menu
// entry. A screen the library does not know is refused with ModuleScreenRefusal and its name.

#include "erp/objects/HostInterface.h"

#include <QString>
#include <array>

namespace quira::erp {

struct ModuleScreen {
    const char* className;
    const char* caption;   // the host's menu entry
};

inline constexpr std::array<ModuleScreen, 5> ModuleScreens{{
    {"TF_Titulo_Receber_Novo", "Títulos a Receber"},
    {"TF_Titulo_Receber_Novo_Detalhe_Boleto", "Impressão Boleto"},
    {"TF_Titulo_Pagar", "Título a Pagar"},
    {"TF_Instrucao_Titulo", "Instruções"},
    {"TF_Banco", "Banco"},
}};

inline const QString ModuleScreenRefusal = QStringLiteral("Tela não disponível nesta versão: ");

} // namespace quira::erp
