#pragma once
// How an entry point of the library is declared: an extern "C" function with the export table's
// name and shape (erp/objects/HostInterface.h) that hands its arguments unchanged to its body and
// adds no handling, so that the body's exceptions reach the host's caller. An export joins the
// library together with its body:
//
//   QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_itau, GeraPagamentoEletronicoItau)
//   QUIRA_SCREEN_EXPORT(Ex_F_Cancelamento_Liquidacao_Titulo, TF_Cancelamento_Liquidacao_Titulo,
//                       F_Cancelamento_Liquidacao_Titulo)

#include "erp/objects/HostInterface.h"
#include "module/host/K30516_TR70249.h"
#include "platform/ui/Forms.h"

#include <type_traits>

#define QUIRA_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

// Checks that an entry point has the shape the host calls it with.
#define QUIRA_CHECK_EXPORT_SHAPE(exportName, shape)                                                  \
    static_assert(std::is_same_v<decltype(&exportName), ::quira::erp::shape>,                        \
                  #exportName " does not have the shape the host calls")

#define QUIRA_PAYMENT_FILE_EXPORT(exportName, body)                                                 \
    QUIRA_LIBRARY_EXPORT void exportName(::quira::TF_Enviar_Pagamento_Banco** remessa,               \
                                         ::quira::TF_Enviar_Pagamento_Banco_Senha* senha)            \
    {                                                                                               \
        body(remessa, senha);                                                                       \
    }                                                                                               \
    QUIRA_CHECK_EXPORT_SHAPE(exportName, PaymentFileExport);

#define QUIRA_PAYMENT_RETURN_EXPORT(exportName, body)                                               \
    QUIRA_LIBRARY_EXPORT void exportName(::quira::TF_Processar_Retorno** retorno) { body(retorno); } \
    QUIRA_CHECK_EXPORT_SHAPE(exportName, PaymentReturnExport);

#define QUIRA_SLIP_PRINT_EXPORT(exportName, body)                                                   \
    QUIRA_LIBRARY_EXPORT void exportName(::quira::db::Dataset** titulos,                             \
                                         ::quira::textprint::RDprint** impressora)                   \
    {                                                                                               \
        body(titulos, impressora);                                                                  \
    }                                                                                               \
    QUIRA_CHECK_EXPORT_SHAPE(exportName, SlipPrintExport);

#define QUIRA_DUPLICATE_PRINT_EXPORT(exportName, body)                                              \
    QUIRA_LIBRARY_EXPORT void exportName(::quira::TF_Nota_Faturada** nota) { body(nota); }           \
    QUIRA_CHECK_EXPORT_SHAPE(exportName, DuplicatePrintExport);

// The application object creates the screen into its instance variable (which the screens it
// opens read), then MostraFormulario shows it; a modal show frees it, so the variable is unset.
#define QUIRA_SCREEN_EXPORT(exportName, FormClass, instance)                                        \
    QUIRA_LIBRARY_EXPORT void exportName(void* /*sender*/, bool modal)                               \
    {                                                                                               \
        static_assert(std::is_same_v<decltype(instance), FormClass*>);                              \
        ::quira::ui::Application().CreateForm(instance);                                            \
        try {                                                                                       \
            ::quira::host::MostraFormulario(instance, modal);                                       \
        } catch (...) {                                                                             \
            instance = nullptr;                                                                     \
            throw;                                                                                  \
        }                                                                                           \
        if (modal)                                                                                  \
            instance = nullptr;                                                                     \
    }                                                                                               \
    QUIRA_CHECK_EXPORT_SHAPE(exportName, ScreenExport);
