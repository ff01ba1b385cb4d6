// The fill of the slip pages: one title written into a fresh page. The general page and its three
// variants share one walk through the parts; where a variant prints differently the walk asks
// the page's layout.

#include "module/boleto/CobBoleto5.h"

#include "module/boleto/CobFormatacao.h"
#include "module/boleto/CobRegistro.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

namespace quira::boleto {

namespace {

using Layout = TBoleto::Layout;
using Parte = TBoleto::Parte;

// An invalid date gives an empty string, so a title without that date leaves the field blank.
QString data(const QDate& d)
{
    return d.isValid() ? formatDateTime(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

QString valor(Currency c)
{
    return formatFloat(QStringLiteral("#,##0.00"), c);
}

// Same grouping and two decimals as valor, with the currency sign in front. The instruction
// sentences use this one, while the amount boxes use valor because the currency has its own field
// there.
QString valorRS(Currency c)
{
    return formatFloat(QStringLiteral("R$ #,##0.00"), c);
}

// Upper case by Unicode's rules, accents kept, whatever the workstation's locale.
QString maiusculas(const QString& s)
{
    return s.toUpper();
}

// The backslashes make the dots and the dash literal characters of the mask, so the digits
// 12345678901 come out as "CPF: 123.456.789-01".
QString cpf(const QString& numero)
{
    return QStringLiteral("CPF: ") + FormatarMascara(u"!000\\.000\\.000\\-00;0; ", numero);
}

// The label is part of the result, so callers put it straight into a caption. The digits
// 12345678000195 come out as "CNPJ: 12.345.678/0001-95".
QString cnpj(const QString& numero)
{
    return QStringLiteral("CNPJ: ") + FormatarMascara(u"!00\\.000\\.000\\/0000\\-00;0; ", numero);
}

QString cep(const QString& numero)
{
    return FormatarMascara(u"00000-000;0; ", numero);
}

// Indexed by Parte, so the order must follow that enum. A base name plus the suffix gives the
// component name: txtNossoNumero is txtNossoNumeroEntrega on the delivery receipt, txtNossoNumero
// on the payer's receipt and txtNossoNumero2 on the registration slip.
const char* Sufixo[4] = {"Entrega", "", "2", "3"};

// The state of one fill: the title, the page, and the texts worked out once and then written into
// several parts. It keeps references, so the title and the page must outlive it, and instrucoes is
// appended to, so an object serves for a single executa.
struct Preenchimento {
    TCobTitulo& t;
    TBoleto& p;
    Layout layout;
    QString banco, correspondente;
    // Set by textosDerivados before any part is written. especie and usoBanco start empty and are
    // handed on to the bank's class, which is the one place here where they can get a value.
    QString agenciaCodigo, nossoNumero, carteira, especie, usoBanco, cip;
    QStringList instrucoes;

    Preenchimento(TCobTitulo& titulo, TBoleto& pagina)
        : t(titulo), p(pagina), layout(pagina.layout()), banco(titulo.Cedente.ContaBancaria.Banco.Codigo()),
          correspondente(titulo.Cedente.ContaBancaria.BancoCorrespondente)
    {
    }

    // True for a bank 399 title without registration. The SemRegistro page can also receive other
    // titles, so its special cases test this as well as the layout.
    bool semRegistro399() const { return banco == u"399" && t.CobrancaRegistrada == 0; }

    report::Label* L(const char* base, Parte parte) const
    {
        return p.L(QLatin1String(base) + QLatin1String(Sufixo[parte]));
    }
    void texto(const char* base, Parte parte, const QString& s) const { L(base, parte)->setCaption(s); }

    // Works out the texts the parts share and checks the our number. It touches nothing on the
    // page, which is why executa runs it first: a rejected title leaves the page as it was.
    void textosDerivados()
    {
        const TCobContaBancaria& conta = t.Cedente.ContaBancaria;
        // The conditional splits by layout. The general page prints the bare assignor code for
        // bank 399, registered or not; the SemRegistro page does so just for unregistered 399
        // titles; the 021 and 104 pages fall through to agency and code, such as "0123/4567".
        if (layout == Layout::Geral ? banco == u"399" : layout == Layout::SemRegistro && semRegistro399())
            agenciaCodigo = t.Cedente.CodigoCedente;
        else
            agenciaCodigo = conta.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;

        // Nothing is written into the page before the our number is known to be a number.
        const double numero = t.NossoNumero.trimmed().isEmpty() ? 0 : strToFloat(t.NossoNumero);
        // Blank text and text such as "000" both end up as zero and are refused. The double serves
        // for this test alone; what is printed comes from the original string, so leading zeros
        // and long numbers keep their digits.
        if (numero == 0)
            throw Exception(QStringLiteral("Nosso Número em branco ou Inválido (%1)!").arg(t.NossoNumero));
        // An unregistered 399 title on its own page prints the number as stored, even when the
        // account asks for the check digit. Elsewhere the setting decides: 12345 with digit 6
        // prints as "12345-6".
        if (layout == Layout::SemRegistro && semRegistro399())
            nossoNumero = t.NossoNumero;
        else if (conta.ImprimirDigitoBoleto == 1)
            nossoNumero = t.NossoNumero + u'-' + t.CalcularDigitoNossoNumero();
        else
            nossoNumero = t.NossoNumero;
        // Must be set before the bank's class is called below, since the class receives carteira
        // as its starting value and a later assignment would overwrite its result.
        carteira = t.Carteira;
        cip = conta.CIP;
        // The bank's class prints its fields its own way; a bank without a class keeps them.
        if (const TCobBancoBase* classe = CobRegistro::Localizar(Formatar(banco, 3)))
            if (classe->Publica(TCobBancoBase::Operacao::FormatarBoleto))
                classe->FormatarBoleto(t, agenciaCodigo, nossoNumero, carteira, especie, usoBanco);
    }

    // Builds the instruction lines once for the three slips. It appends, so a second call would
    // repeat the lines.
    void linhasInstrucao()
    {
        // Bank 329 on the general page prints the title's own instructions ahead of the generated
        // sentences; otherwise they follow them.
        const bool antes = layout == Layout::Geral && banco == u"329";
        if (antes)
            instrucoes << t.Instrucoes;
        if (t.GeraObsevacaoPadraoVariaveis == 1) {
            if (t.DataProtesto.isValid())
                instrucoes << QStringLiteral("Protestar em ") + data(t.DataProtesto);
            // A rebate without its own date is offered until the due date, so this sentence always
            // names a day. The discount and interest sentences below have no such fallback and
            // simply leave the date clause out.
            if (!t.ValorAbatimento.isZero())
                instrucoes << QStringLiteral("Conceder abatimento de ") + valorRS(t.ValorAbatimento)
                        + QStringLiteral(" para pagamento até ")
                        + data(t.DataAbatimento.isValid() ? t.DataAbatimento : t.DataVencimento);
            // A discount with no date ends at the amount; with a date, " para pagamento até " and
            // the day are added. The inner parentheses are needed because + binds tighter than the
            // conditional operator.
            if (!t.ValorDesconto.isZero())
                instrucoes << QStringLiteral("Conceder desconto de ") + valorRS(t.ValorDesconto)
                        + (t.DataDesconto.isValid() ? QStringLiteral(" para pagamento até ") + data(t.DataDesconto)
                                                    : QString());
            if (!t.ValorMoraJuros.isZero())
                instrucoes << QStringLiteral("Cobrar juros de ") + valorRS(t.ValorMoraJuros)
                        + QStringLiteral(" por dia de atraso")
                        + (t.DataMoraJuros.isValid() ? QStringLiteral(" para pagamento a partir de ") + data(t.DataMoraJuros)
                                                     : QString());
        }
        if (!antes)
            instrucoes << t.Instrucoes;
        // With correspondent 320 the assignor is identified in the last lines of the instructions.
        // The general and 104 pages get three lines: the notice of assignment, name with CNPJ, and
        // address. The SemRegistro page gets the last two, and the 021 page none.
        if (correspondente == u"320" && layout != Layout::Banco021) {
            const TCobEndereco& e = t.Cedente.Endereco;
            const QString endereco = e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral(" - ") + e.CEP.texto() + u' '
                + e.Bairro + u' ' + e.Cidade + u' ' + e.Estado.texto();
            if (layout != Layout::SemRegistro)
                instrucoes << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") + t.Cedente.RazaoSocial;
            instrucoes << t.Cedente.RazaoSocial + QStringLiteral(" CNPJ: ") + t.Cedente.NumeroCPFCGC << endereco;
        }
    }

    // The bank's mark and name label of a part.
    void identificacao(Parte parte)
    {
        // The bank 021 page is not asked for a name label, because looking up a name the layout
        // lacks is an error. nome is therefore null on that page alone, which returns before the
        // unguarded uses further down.
        const bool temRotulo = layout != Layout::Banco021;
        report::Label* nome = temRotulo ? L("txtNomeBanco", parte) : nullptr;
        const QString nomeBanco = t.Cedente.ContaBancaria.Banco.Nome();
        if (nome)
            nome->setCaption(nomeBanco);
        const auto& logos = p.Logos(parte);
        // Switches on again the marks of one bank code in this part; it goes through the whole
        // list, since a code may appear more than once. With frente set, the mark is also drawn
        // above the components that overlap it.
        auto poeDeVolta = [&](const QString& codigo, bool frente) {
            for (const auto& [c, imagem] : logos)
                if (c == codigo) {
                    imagem->setEnabled(true);
                    if (frente)
                        imagem->bringToFront();
                }
        };
        if (layout == Layout::Banco021)
            return;   // the bank's mark stays in every part
        // All marks start switched off, so a bank that no branch below restores is shown by its
        // name label alone.
        for (const auto& [c, imagem] : logos)
            imagem->setEnabled(false);
        if (layout == Layout::Banco104) {
            // On this page bank 104 is shown by its mark with the name emptied. Another bank
            // printed on it keeps its name, at 10 points, and gets no mark.
            if (banco == u"104") {
                poeDeVolta(banco, false);
                nome->setCaption(QString());
                if (parte != TBoleto::Entrega)
                    nome->font().pointSize = 15;
            } else {
                nome->font().pointSize = 10;
            }
            return;
        }
        if (layout == Layout::SemRegistro) {
            // These two banks show the mark and keep the name beside it; the other branches of
            // this layout change just the font of the name.
            if (banco == u"399" || banco == u"356")
                poeDeVolta(banco, false);
            else if (banco == u"033")
                nome->font().pointSize = 15;
            else if (banco == u"004")
                nome->font().pointSize = 8;
            else if (banco == u"748") {
                nome->font().pointSize = 10;
                nome->font().bold = true;
                nome->font().family = QStringLiteral("Arial");
            } else
                nome->font().pointSize = 10;
            return;
        }
        const bool entrega = parte == TBoleto::Entrega;
        if (banco == u"033") {
            nome->font().pointSize = 15;
            // Bank 033 shows its name at 15 points on the delivery receipt, and its mark instead
            // of the name on the other three parts.
            if (!entrega) {
                poeDeVolta(banco, false);
                nome->setCaption(QString());
            }
        } else if (banco == u"246" || banco == u"212") {
            // The mark comes to the front just for bank 212 on the delivery receipt; for bank 246,
            // and for 212 on the other parts, it keeps its drawing order.
            poeDeVolta(banco, banco == u"212" && entrega);
            nome->setCaption(QString());
            if (!entrega)
                nome->font().pointSize = 15;
        } else if (banco == u"399" || banco == u"356") {
            poeDeVolta(banco, false);
        } else if (banco == u"748" || banco == u"756") {
            poeDeVolta(banco, true);
            nome->setCaption(QString());
        } else if (banco == u"341" || banco == u"653") {
            poeDeVolta(banco, false);
            nome->setCaption(QString());
        } else if (QStringList{QStringLiteral("707"), QStringLiteral("224"), QStringLiteral("643"), QStringLiteral("329"),
                               QStringLiteral("604"), QStringLiteral("457"), QStringLiteral("094")}
                       .contains(banco)) {
            poeDeVolta(banco, true);
            // On the two receipts the mark replaces the name; on the registration and compensation
            // slips the mark and the name are both printed.
            if (parte == TBoleto::Entrega || parte == TBoleto::Recibo)
                nome->setCaption(QString());
        } else if (banco == u"004") {
            nome->font().pointSize = 8;
        } else {
            nome->font().pointSize = 10;
        }
    }

    void legendaLocalPagamento(Parte parte)
    {
        // The bank 021 page keeps the caption drawn in its layout.
        if (layout == Layout::Banco021)
            return;
        QString legenda;
        // The layout is tested before the bank, so the 104 page has the plain caption for whatever
        // bank it prints. In the other layouts the bank, and for 237 also the correspondent, picks
        // the text.
        if (layout == Layout::Banco104)
            legenda = QStringLiteral("Local de Pagamento");
        else if (banco == u"341")
            legenda = QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
        else if (banco == u"399")
            legenda = QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
        else if (banco == u"409")
            legenda = QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
        else if (banco == u"001" || banco == u"329" || (banco == u"237" && (correspondente == u"229" || correspondente == u"707")))
            legenda = QStringLiteral("Local de Pagamento");
        else
            legenda = QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ")
                + L("txtNomeBanco", parte)->caption() + u')';
        texto("lblLocalPagamento", parte, legenda);
    }

    QString codigoBanco() const
    {
        // The fixed codes come before the general rule and do not use the digit held in the bank's
        // record. For 237 the correspondent decides: 229 gives "237-2", 707 gives "237-4", and
        // another one falls through to the record's digit.
        if (banco == u"237" && correspondente == u"229")
            return QStringLiteral("237-2");
        if (banco == u"237" && correspondente == u"707")
            return QStringLiteral("237-4");
        if (banco == u"094")
            return QStringLiteral("094-1");
        if (banco == u"748")
            return QStringLiteral("748-X");
        if (banco == u"329")
            return QStringLiteral("329-8");
        // The general rule: bank 001 with digit 9 prints as "001-9".
        return banco + u'-' + t.Cedente.ContaBancaria.Banco.Digito();
    }

    QString nomeCedente(Parte parte) const
    {
        const QString nome = maiusculas(t.Cedente.Nome);
        // Bank 021 applies the correspondents' rules on the registration slip only.
        if (layout == Layout::Banco021 && parte != TBoleto::Registro)
            return nome;
        // Returns before the CNPJ rule, so a name with this suffix never carries the CNPJ as well.
        if (correspondente == u"707")
            return nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
        // The SemRegistro page adds the CNPJ on its three slips whatever the correspondent. The
        // other layouts add it for correspondent 637 alone, and bank 021 gets this far just for
        // the registration slip. The delivery receipt has the name without it.
        const bool comCnpj = layout == Layout::SemRegistro
            ? parte != TBoleto::Entrega
            : correspondente == u"637" && parte != TBoleto::Entrega;
        if (comCnpj && !t.Cedente.NumeroCPFCGC.isEmpty())
            return nome + QStringLiteral("      CNPJ: ") + t.Cedente.NumeroCPFCGC;
        return nome;
    }

    void enderecoCedente(Parte parte)
    {
        // This page shows the address fields on the payer's receipt alone and keeps the positions
        // of its layout, so the placement table below does not apply to it.
        if (layout == Layout::SemRegistro) {
            if (parte == TBoleto::Recibo) {
                p.L(QStringLiteral("txtCedenteRuaNumeroComplementoBairro"))->setCaption(t.Cedente.Endereco.Rua);
                p.L(QStringLiteral("txtCedenteCEPEstado"))->setCaption(t.Cedente.Endereco.Complemento);
            }
            return;
        }
        // Name top, name left, address top, caption top; with and without the address line.
        static constexpr double posicoes[3][2][4] = {
            {{61, 48, 74, 63}, {71, 8, 74, 61}},
            {{59, 48, 72, 61}, {68, 8, 72, 59}},
            {{63, 48, 76, 65}, {72, 8, 76, 61}},
        };
        // On the bank 021 compensation slip the address line is left out even when the assignor
        // has one, so the slip takes the positions without address.
        const bool comEndereco =
            !t.Cedente.EnderecoCedente.isEmpty() && !(layout == Layout::Banco021 && parte == TBoleto::Compensacao);
        // The table has no row for the delivery receipt, so parte must be Recibo or later; ficha,
        // the sole caller, is never run for Entrega. On the payer's receipt without an address
        // this picks {71, 8, 74, 61}: the name moves from left 48 to 8 and from top 61 down to 71.
        const auto& pos = posicoes[parte - 1][comEndereco ? 0 : 1];
        report::Label* nome = L("txtNomeCedente", parte);
        report::Label* endereco = L("txtEnderecoCedente", parte);
        report::Label* legenda = L("lblNomeCedente", parte);
        nome->setTop(pos[0]);
        nome->setLeft(pos[1]);
        endereco->setTop(pos[2]);
        legenda->setTop(pos[3]);
        if (comEndereco) {
            endereco->setCaption(t.Cedente.EnderecoCedente);
            endereco->setEnabled(true);
        } else {
            // Without an address the name sits almost where the address line was, so the address
            // label is emptied, switched off and put behind it.
            endereco->setCaption(QString());
            endereco->setEnabled(false);
            endereco->sendToBack();
        }
    }

    QString documentoSacado() const
    {
        // A person's number gets the CPF mask and a company's the CNPJ mask. Other kinds leave the
        // switch and print the number as stored, without a label.
        switch (t.Sacado.TipoInscricao) {
        case tiPessoaFisica: return cpf(t.Sacado.NumeroCPFCGC);
        case tiPessoaJuridica: return cnpj(t.Sacado.NumeroCPFCGC);
        case tiOutro: break;
        }
        return t.Sacado.NumeroCPFCGC;
    }

    // The fields every part has.
    void comuns(Parte parte)
    {
        // Must come before legendaLocalPagamento, whose general wording reads the caption of the
        // name label as identificacao left it.
        identificacao(parte);
        legendaLocalPagamento(parte);
        texto("txtCodigoBanco", parte, codigoBanco());
        report::Label* local = L("txtLocalPagamento", parte);
        // The place of payment is printed in capitals, except for bank 409 on the general and
        // SemRegistro pages, where the title's own spelling is kept.
        local->setCaption(banco == u"409" && layout != Layout::Banco021 && layout != Layout::Banco104 ? t.LocalPagamento
                                                                                                       : maiusculas(t.LocalPagamento));
        // Bank 001 on the general page uses 7 points, one less than the other banks. The delivery
        // receipt and the 104 and SemRegistro pages keep the size of their layout.
        if (parte != TBoleto::Entrega && (layout == Layout::Geral || layout == Layout::Banco021))
            local->font().pointSize = banco == u"001" && layout == Layout::Geral ? 7 : 8;
        texto("txtNomeCedente", parte, nomeCedente(parte));
        texto("txtDataVencimento", parte, data(t.DataVencimento));
        texto("txtAgenciaCodigoCedente", parte, agenciaCodigo);
        texto("txtNossoNumero", parte, nossoNumero);
        texto("txtNumeroDocumento", parte, t.NumeroDocumento);
        // The processing date is the day of the fill, not a date stored in the title, so printing
        // the same title again on another day changes it.
        texto("txtDataProcessamento", parte,
              layout == Layout::SemRegistro && semRegistro399() ? QString() : data(Clock::today()));
        texto("txtEspecieMoeda", parte,
              (layout == Layout::Geral || layout == Layout::SemRegistro) && banco == u"399" ? QStringLiteral("REAL")
                                                                                            : QStringLiteral("R$"));
        texto("txtValorDocumento", parte, valor(t.ValorDocumento));
        texto("txtSacadoNome", parte, maiusculas(t.Sacado.Nome));
    }

    // Fills one of the three full slips: the common fields first, then those the delivery receipt
    // does not have. It must not be called for Entrega, because enderecoCedente would index its
    // table with -1.
    void ficha(Parte parte)
    {
        comuns(parte);
        enderecoCedente(parte);
        texto("txtDataDocumento", parte, data(t.DataDocumento));
        // The CIP labels do not follow the suffix table exactly: the second is spelt txtCip2, and
        // the lookup goes by exact name, so the three names are written out here.
        if (layout == Layout::Geral || layout == Layout::Banco021)
            p.L(parte == TBoleto::Recibo ? QStringLiteral("txtCIP")
                                         : parte == TBoleto::Registro ? QStringLiteral("txtCip2") : QStringLiteral("txtCIP3"))
                ->setCaption(cip);
        QString especieTexto = especie;
        // Applied after the bank's class has had its say, so on the general page bank 399 prints
        // "PD" whatever kind the class returned.
        if (layout == Layout::Geral && banco == u"399")
            especieTexto = QStringLiteral("PD");
        // Three cases on this page: an unregistered 399 title leaves the kind blank, a registered
        // one prints "PD", and another bank prints what its class supplied.
        if (layout == Layout::SemRegistro)
            especieTexto = semRegistro399() ? QString() : banco == u"399" ? QStringLiteral("PD") : especie;
        texto("txtEspecieDocumento", parte, especieTexto);
        texto("txtAceite", parte,
              layout == Layout::SemRegistro && semRegistro399() ? QString()
              : t.AceiteDocumento == adSim                       ? QStringLiteral("S")
                                                                 : QStringLiteral("N"));
        texto("txtUsoBanco", parte, usoBanco);
        // The layout carries placeholders, so a field that stays blank on the slip has to be
        // emptied explicitly; the same goes for the other empty texts written below.
        texto("txtQuantidadeMoeda", parte, QString());
        texto("txtValorMoeda", parte, QString());
        p.M(QStringLiteral("txtInstrucoes") + QLatin1String(Sufixo[parte]))->setLines(instrucoes);
        texto("txtValorDescontoAbatimentoB", parte, QString());
        texto("txtValorMoraMulta", parte, QString());

        const TCobPessoa& s = t.Sacado;
        texto("txtSacadoCPFCGC", parte, documentoSacado());
        // The separators are fixed: "Rua A", "10" and "Ap 2" give "RUA A, 10   AP 2". An empty
        // part leaves its separator in place.
        texto("txtSacadoRuaNumeroComplemento", parte,
              maiusculas(s.Endereco.Rua + QStringLiteral(", ") + s.Endereco.Numero + QStringLiteral("   ")
                         + s.Endereco.Complemento));
        texto("txtSacadoCEPBairroCidadeEstado", parte,
              maiusculas(cep(s.Endereco.CEP) + QStringLiteral("    ") + s.Endereco.Bairro + QStringLiteral("    ")
                         + s.Endereco.Cidade + QStringLiteral("    ") + s.Endereco.Estado.texto()));
        // Repeats the our number, check digit included where there is one. It is blank for an
        // unregistered 399 title on the general and SemRegistro pages.
        texto("txtCodigoBaixa", parte,
              layout != Layout::Banco021 && layout != Layout::Banco104 && semRegistro399() ? QString() : nossoNumero);
        legendaInstrucoes(parte);
        carteiraEValores(parte);
        if (layout == Layout::SemRegistro)
            texto("txtParcela", parte, t.Parcela);
    }

    void legendaInstrucoes(Parte parte)
    {
        QString legenda;
        const bool sacador = t.Cedente.ContaBancaria.BoletoResponsabilidade == u"S";
        // On the bank 104 page the drawer's wording on the registration slip differs from that on
        // the other two slips by its closing full stop.
        if (layout == Layout::Banco104)
            legenda = sacador ? (parte == TBoleto::Registro
                                     ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                                     : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)"))
                              : QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)");
        else
            legenda = sacador ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                               "responsabilidade do Sacador/Avalista.)")
                              : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                               "responsabilidade do beneficiário.)");
        texto("lblInstrucoes", parte, legenda);
    }

    void carteiraEValores(Parte parte)
    {
        // An unregistered title of bank 341 on the general page has its wallet and amount boxes
        // emptied, along with the captions of the other deductions and additions. The early return
        // keeps the normal values from being written over them.
        const bool regra341 = layout == Layout::Geral && banco == u"341" && t.CobrancaRegistrada == 0;
        // Zero and negative amounts leave the box blank instead of printing 0.00.
        auto positivo = [](Currency c) { return c > Currency() ? valor(c) : QString(); };
        if (regra341) {
            texto("txtCarteira", parte, QString());
            texto("txtValorDescontoAbatimento", parte, QString());
            texto("txtValorMoraMultaB", parte, QString());
            texto("txtValorCobrado", parte, QString());
            texto("lblOutrasDeducoes", parte, QString());
            texto("lblOutrosAcrescimos", parte, QString());
            return;
        }
        // Compares the wallet as the bank's class left it, not the title's own value, so a change
        // in what the class returns for 101 also changes this text.
        const bool rcr = layout != Layout::Banco021 && layout != Layout::Banco104 && banco == u"033" && carteira == u"101";
        texto("txtCarteira", parte, rcr ? QStringLiteral("RCR") : carteira);
        texto("txtValorDescontoAbatimento", parte, positivo(t.DescontoAbatimento));
        texto("txtValorMoraMultaB", parte, positivo(t.ValorOutrosCreditos));
        texto("txtValorCobrado", parte, positivo(t.ValorCobrado));
    }

    // Called for the payer's receipt and the compensation slip, not for the registration slip.
    // Without a guarantor the caption is emptied too, so no heading is left standing over an empty
    // line.
    void sacadorAvalista(Parte parte)
    {
        const QString sufixo = QLatin1String(Sufixo[parte]);
        if (!t.SacadoAvalista.Nome.isEmpty()) {
            p.L(QStringLiteral("txtSacadoAvalistaNome") + sufixo)->setCaption(maiusculas(t.SacadoAvalista.Nome));
            p.L(QStringLiteral("txtSacadoAvalistaCPFCGC") + sufixo)->setCaption(cnpj(t.SacadoAvalista.NumeroCPFCGC));
        } else {
            p.L(QStringLiteral("lblSacadoAvalista") + sufixo)->setCaption(QString());
            p.L(QStringLiteral("txtSacadoAvalistaNome") + sufixo)->setCaption(QString());
            p.L(QStringLiteral("txtSacadoAvalistaCPFCGC") + sufixo)->setCaption(QString());
        }
    }

    // These labels are numbered 1 to 3 rather than named by the suffix table, so the payer's
    // receipt is 1 here although its suffix is empty.
    void chaveAsbace(int parte)
    {
        p.L(QStringLiteral("txtChaveASBACE%1").arg(parte))->setCaption(QStringLiteral("CHAVE ASBACE: ") + t.ChaveASBACE);
    }

    void linhaDigitavelRecibo()
    {
        if (layout == Layout::SemRegistro)
            return;
        // The bank 104 page always shows the digitable line on the payer's receipt, in a label of
        // its own, without looking at the assignor's setting.
        if (layout == Layout::Banco104) {
            p.L(QStringLiteral("txtLinhaDigitavel4"))->setCaption(t.CodigoBarra()->LinhaDigitavel());
            return;
        }
        report::Label* linha = p.L(QStringLiteral("txtLinhaDigitavel"));
        report::Label* reciboSacado = p.L(QStringLiteral("lblReciboSacado"));
        report::Label* reciboPagador = p.L(QStringLiteral("lblReciboPagador"));
        // The digitable line and the two receipt headings are switched together. With "1" the line
        // and "Recibo Pagador" show; otherwise the line is emptied and the lblReciboSacado heading
        // shows. Both branches set all three labels, so the result does not depend on how the
        // layout left them.
        if (t.Cedente.LinhaDigitavelRecibPagador == u"1") {
            linha->setCaption(t.CodigoBarra()->LinhaDigitavel());
            linha->setEnabled(true);
            linha->bringToFront();
            reciboSacado->setEnabled(false);
            reciboSacado->sendToBack();
            reciboPagador->setEnabled(true);
            reciboPagador->setCaption(QStringLiteral("Recibo Pagador"));
        } else {
            linha->setCaption(QString());
            linha->setEnabled(false);
            linha->sendToBack();
            reciboSacado->setEnabled(true);
            reciboSacado->bringToFront();
            reciboPagador->setEnabled(false);
            reciboPagador->setCaption(QString());
        }
    }

    void executa()
    {
        // These two steps come before anything is written: the first may refuse the title, and
        // both prepare texts that the parts below only read.
        textosDerivados();
        linhasInstrucao();
        const QString nomeBanco = t.Cedente.ContaBancaria.Banco.Nome();
        if (layout == Layout::SemRegistro)
            p.setTitle(QStringLiteral("Cobrança - ") + t.NumeroDocumento + QStringLiteral(" - ") + nomeBanco
                       + QStringLiteral(" - Sacado: ") + t.Sacado.Nome);
        else
            p.setTitle(QStringLiteral(" Cobrança - ") + t.NumeroDocumento + QStringLiteral("  ") + nomeBanco
                       + QStringLiteral(" - Sacado: ") + t.Sacado.Nome);

        // Delivery receipt
        const bool entrega = t.ImprimeComprovanteEntrega == aSim;
        // A part the title does not ask for has its band switched off and is not filled, so its
        // placeholders stay in the components. Code that reads the page back should look at the
        // band first.
        p.QRBandComprovanteEntrega->setEnabled(entrega);
        if (entrega)
            comuns(TBoleto::Entrega);

        // Payer's receipt
        ficha(TBoleto::Recibo);
        sacadorAvalista(TBoleto::Recibo);
        linhaDigitavelRecibo();
        if (layout == Layout::Banco021)
            chaveAsbace(1);
        if (layout == Layout::Banco104)
            p.M(QStringLiteral("QRMemoSAC"))->setLines(LinhasSac104());

        // Registration slip
        const bool registro = t.ImprimeFichaRegistro == tSim;
        p.QRFichaRegistro->setEnabled(registro);
        // Filled like the other slips but without the guarantor lines, the barcode or the
        // digitable line.
        if (registro) {
            ficha(TBoleto::Registro);
            if (layout == Layout::Banco021)
                chaveAsbace(2);
        }

        // Compensation slip
        ficha(TBoleto::Compensacao);
        sacadorAvalista(TBoleto::Compensacao);
        if (layout == Layout::Banco021)
            chaveAsbace(3);
        // One barcode object supplies both the digits and the picture, so the two on the slip come
        // from the same calculation.
        const std::unique_ptr<TCobCodBar> codigo = t.CodigoBarra();
        p.L(QStringLiteral("txtLinhaDigitavel3"))->setCaption(codigo->LinhaDigitavel());
        p.I(QStringLiteral("imgCodigoBarras3"))->setPicture(codigo->Imagem());
    }
};

} // namespace

// The layout is taken from the page object, not from which of the four functions is called; their
// parameter types just tie each name to its page class.
void PreencheBoleto(TCobTitulo& titulo, TBoleto& pagina)
{
    Preenchimento(titulo, pagina).executa();
}

void PreencheBoleto021(TCobTitulo& titulo, TBoleto021& pagina)
{
    Preenchimento(titulo, pagina).executa();
}

void PreencheBoleto104(TCobTitulo& titulo, TBoleto104& pagina)
{
    Preenchimento(titulo, pagina).executa();
}

void PreencheBoletoSemRegistro(TCobTitulo& titulo, TBoletoSemRegistro& pagina)
{
    // A new Preenchimento for each call, so no instruction lines or derived texts carry over from
    // one title to the next.
    Preenchimento(titulo, pagina).executa();
}

} // namespace quira::boleto
