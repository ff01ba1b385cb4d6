#pragma once
// The printed boleto pages: the general slip (TBoleto) and its three variants (banks 021 and 104,
// and bank 399 without registration), each a one-page banded report in layout pixels (1/96 inch)
// with, from top to bottom, the delivery receipt (optional), the payer's receipt, the
// registration slip (optional) and the compensation slip with the barcode. The layout holds the
// fixed captions, rules, placeholders and the banks' marks; the fill (PreencheBoleto and its
// variants) writes one title into a fresh page. Components are found by their names, which are
// the page's interface (tests and the PDF output read them back).

#include "module/boleto/Cobranca.h"
#include "platform/report/Report.h"

#include <QHash>
#include <map>

namespace quira::boleto {

class TBoleto : public report::Report {
public:
    enum class Layout { Geral, Banco021, Banco104, SemRegistro };
    // The four parts, in printing order.
    enum Parte { Entrega, Recibo, Registro, Compensacao };

    TBoleto();
    virtual ~TBoleto();

    Layout layout() const { return layout_; }

    // The printer the page goes to; empty: the system's default printer.
    QString Impressora;

    report::Band* QRBandComprovanteEntrega = nullptr;
    report::Band* QRSubDetail1 = nullptr;
    report::Band* QRFichaRegistro = nullptr;
    report::Band* bandDetalhe = nullptr;

    // The compensation slip's before-print event: the barcode picture the fill assigned is drawn
    // as it stands; the band always prints.
    void bandDetalheBeforePrint(report::Band& band, bool& printBand);

    // Components by name; a name the layout lacks is a programming error (EReportError).
    report::Label* L(const QString& nome) const;
    report::Memo* M(const QString& nome) const;
    report::ImageControl* I(const QString& nome) const;
    report::Control* C(const QString& nome) const;
    bool Tem(const QString& nome) const { return indice_.contains(nome); }
    report::Band* Banda(Parte parte) const;

    // The banks' mark pictures of a part, by bank code, in the layout's drawing order.
    const std::vector<std::pair<QString, report::ImageControl*>>& Logos(Parte parte) const
    {
        return logos_[parte];
    }

protected:
    explicit TBoleto(Layout layout);

private:
    friend struct DesenhoBoleto;
    void indexa();

    Layout layout_;
    QHash<QString, report::Control*> indice_;
    std::vector<std::pair<QString, report::ImageControl*>> logos_[4];
};

// Bank 021: its mark in every part and the ASBACE key lines.
class TBoleto021 : public TBoleto {
public:
    TBoleto021();
};

// Bank 104: its captions, one mark per part and the customer-service box.
class TBoleto104 : public TBoleto {
public:
    TBoleto104();
};

// Bank 399 without registration: the older wording and the instalment boxes.
class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro();
};

// The fills. Each writes the title into a new page of its layout; an empty or zero our number
// fails with "Nosso Número em branco ou Inválido (...)!" before anything is written.
void PreencheBoleto(TCobTitulo& titulo, TBoleto& pagina);
void PreencheBoleto021(TCobTitulo& titulo, TBoleto021& pagina);
void PreencheBoleto104(TCobTitulo& titulo, TBoleto104& pagina);
void PreencheBoletoSemRegistro(TCobTitulo& titulo, TBoletoSemRegistro& pagina);

// The three lines of the bank 104 customer-service box, from the installation settings
// "BOLETO 104 SAC", "BOLETO 104 SAC DEFICIENTE", "BOLETO 104 OUVIDORIA" and "BOLETO 104 SITE"
// (a missing one leaves its place empty).
QStringList LinhasSac104();

} // namespace quira::boleto
