#pragma once
// Internal to the slip pages: the drawing of the four parts, shared by the general page and its
// variants. Positions are the compensation slip's (layout pixels from the band's corner); the
// payer's receipt and the registration slip lay the same boxes on their own rules.

#include "module/boleto/CobBoleto5.h"

namespace quira::boleto {

struct DesenhoBoleto {
    TBoleto& pagina;
    TBoleto::Layout layout;

    DesenhoBoleto(TBoleto& p, TBoleto::Layout l) : pagina(p), layout(l) {}

    // Builds the page setup, the four bands and their components, then indexes them by name.
    void monta();

    // Helpers over one band.
    report::Label* rotulo(report::Band* b, const QString& nome, const QString& texto, double x, double y, double w,
                          double h, double pt, bool negrito = false, report::HAlign alinhamento = report::HAlign::Left);
    report::Memo* memo(report::Band* b, const QString& nome, double x, double y, double w, double h, double pt,
                       report::HAlign alinhamento);
    void horizontal(report::Band* b, double y, double x1, double x2, report::LineStyle estilo = report::LineStyle::Solid);
    void vertical(report::Band* b, double x, double y1, double y2);
    report::ImageControl* imagem(report::Band* b, const QString& nome, double x, double y, double w, double h);

private:
    void entrega();
    void ficha(TBoleto::Parte parte);
    void logos(TBoleto::Parte parte, double x, double y, double w, double h);
    void logoUnico(TBoleto::Parte parte, const QString& codigo, const QString& nome, double x, double y, double w, double h);
    int contador_ = 0;
};

} // namespace quira::boleto
