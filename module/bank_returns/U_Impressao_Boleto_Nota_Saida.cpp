/*
 * Walks the host's title dataset once, giving each row a page and the next consecutive number, and
 * keeps the number and title key of each page in a list. Slip reads the current row and writes to
 * the printer, and one function per edition holds that form's line and column positions. The order
 * matters: the list is complete before the setup dialog is shown, the job is closed next, and only
 * then is the list cut to the pages printed and written to the titles. An exception before that
 * last step leaves the titles unnumbered.
 */
#include "module/bank_returns/U_Impressao_Boleto_Nota_Saida.h"

#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/textprint/RDprint.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace quira::bank_returns {

using textprint::Fonte;
using textprint::RDprint;

namespace {

// A slip whose title gets its number once the job has reached the printer.
struct Numeracao {
    qint64 numero;
    qint64 sequencial;
};

// A view of the dataset's current row, not a copy: the fields are read when a method is called, so
// a slip has to be drawn before the dataset moves on. The dataset and the printer are held by
// reference and must outlive it; only the number is its own.
class Slip {
public:
    Slip(const db::Dataset& titulos, RDprint& impressora, qint64 numero) : t_(titulos), p_(impressora), n_(numero) {}

    QString texto(const char* campo) const { return t_.FieldByName(QLatin1String(campo))->AsString(); }
    double valor(const char* campo) const { return t_.FieldByName(QLatin1String(campo))->AsFloat(); }
    QString data(const char* campo) const
    {
        // A null date becomes empty text, which the printing methods skip, so the form's place
        // stays blank instead of showing a converted null.
        const db::Field* f = t_.FieldByName(QLatin1String(campo));
        return f->IsNull() ? QString() : TextoData(f->AsDateTime());
    }
    // Only the Bradesco and Banco do Brasil forms print this number; the other three editions just
    // have it stored on the title.
    QString numero() const { return TextoInteiro(double(n_)); }

    // Empty texts leave their place blank.
    void imp(int linha, int coluna, const QString& texto) const
    {
        if (!texto.isEmpty())
            p_.Imp(linha, coluna, texto);
    }
    void impF(int linha, int coluna, const QString& texto, std::initializer_list<Fonte> fontes) const
    {
        if (!texto.isEmpty())
            p_.ImpF(linha, coluna, texto, fontes);
    }
    void direita(int linha, int colunaFinal, const QString& texto) const
    {
        if (!texto.isEmpty())
            ImpDireita(p_, linha, colunaFinal, texto);
    }

private:
    const db::Dataset& t_;
    RDprint& p_;
    qint64 n_;
};

// Empty parts keep their separators: "01000", "" and "SP" give "01000 -  - SP". With two or more
// parts the result is therefore never empty, and the line is printed even when every field is
// blank.
QString junta(std::initializer_list<QString> partes)
{
    QStringList l(partes);
    return l.join(QStringLiteral(" - "));
}

// An initializer_list does not own its elements. These are initialised straight from braces at
// namespace scope, so their arrays last as long as the program; returning such a list from a
// function would leave it dangling.
const std::initializer_list<Fonte> B12{Fonte::negrito, Fonte::comp12};
const std::initializer_list<Fonte> C12{Fonte::comp12};
const std::initializer_list<Fonte> C17{Fonte::comp17};
const std::initializer_list<Fonte> C20{Fonte::comp20};

// "Nota Fiscal: " and the title's invoice numbers (OBSERVACAO2 of its observations), when the
// installation is a cooperative's; empty otherwise.
QString NotasFiscais(qint64 sequencial)
{
    const QVariant cooperativa = LeConfiguracao(SqlColumn(QStringLiteral("CODIGO_COOPERATIVA")));
    bool ok = false;
    // The flag stays false for a null setting and is cleared for text that is not a number, so
    // both leave by the same return as a zero or negative code.
    const double codigo = cooperativa.isNull() ? 0 : cooperativa.toDouble(&ok);
    if (!ok || codigo <= 0)
        return {};
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("Select Observacao2 from Quira_Fin.Titulo_Receber_Observacao "),
                    QStringLiteral(" where sequencial_titulo_receber = :seq "),
                    QStringLiteral(" order by id_titulo_receber_observacao")});
    q.ParamByName(QStringLiteral("seq")).SetAsLargeInt(sequencial);
    q.Open();
    // Without this return a title with no observations would print the label alone. Rows "101" and
    // "102" give "Nota Fiscal: 101/102", in key order.
    if (q.Eof())
        return {};
    QStringList notas;
    for (; !q.Eof(); q.Next())
        notas << q.FieldByName(QStringLiteral("OBSERVACAO2"))->AsString();
    return QStringLiteral("Nota Fiscal: ") + notas.join(u'/');
}

void LinhasNotas(const Slip& s, qint64 sequencial, int primeiraLinha, int coluna)
{
    const QString notas = NotasFiscais(sequencial);
    // The label takes 13 of the 55 characters, leaving 42 for numbers on the first line. A shorter
    // text makes the second part empty, and impF then prints nothing there.
    s.impF(primeiraLinha, coluna, notas.left(55), C20);
    s.impF(primeiraLinha + 1, coluna, notas.mid(55, 111), C20);
}

void Bradesco(const Slip& s)
{
    s.impF(1, 68, s.data("DATA_VENCIMENTO"), B12);
    s.imp(2, 1, s.texto("CIDADE"));
    s.imp(5, 1, s.data("DATA_EMISSAO"));
    s.imp(5, 13, s.texto("NUMERO_TITULO"));
    s.imp(5, 43, s.data("DATA_EMISSAO"));
    s.direita(6, 77, TextoValor(s.valor("VALOR")));
    s.imp(8, 1, TextoMoeda(s.valor("VALOR_DESCONTO")));
    s.imp(8, 23, s.data("DATA_DESCONTO"));
    s.imp(8, 35, TextoMoeda(s.valor("MORA_DIARIA")));
    s.imp(10, 1, s.numero());
    s.imp(11, 1, QStringLiteral("CNPJ cedente: ") + s.texto("CNPJ"));
    s.imp(12, 1, QStringLiteral("PROTESTAR 05 DIAS APÓS O VENCIMENTO"));
    if (s.valor("VALOR_MINIMO_BOLETO") > s.valor("VALOR"))
        s.imp(13, 1, QStringLiteral("Taxa Adicional: ") + TextoFormato(QStringLiteral("###,##0.00"), s.valor("TAXA_ADICIONAL")));
    s.imp(14, 1, s.texto("OBSERVACAO_ESPECIE"));
    s.imp(15, 5, junta({s.texto("RAZAO_SOCIAL"), s.texto("CNPJ_CLIENTE")}));
    s.imp(16, 5, junta({s.texto("ENDERECO"), s.texto("BAIRRO")}));
    s.imp(17, 5, junta({s.texto("CEP"), s.texto("CIDADE"), s.texto("UF")}));
    s.direita(17, 77, s.texto("CODIGO_CLIENTE") + QLatin1Char('/') + s.texto("CODIGO_REPRESENTANTE"));
}

// The dataset must carry the columns its edition reads: this form and Morquel take the customer
// from NOME_CGC_CLIENTE, while the others join RAZAO_SOCIAL and CNPJ_CLIENTE.
void BancoDoBrasil(const Slip& s)
{
    s.impF(2, 67, s.data("DATA_VENCIMENTO"), B12);
    s.imp(5, 2, s.data("DATA_EMISSAO"));
    s.imp(5, 14, s.texto("NUMERO_TITULO"));
    s.imp(5, 38, QStringLiteral("DM"));
    s.imp(5, 47, QStringLiteral("N"));
    s.imp(5, 51, s.data("DATA_EMISSAO"));
    s.direita(6, 80, TextoValor(s.valor("VALOR")));
    s.imp(8, 2, s.numero());
    s.imp(9, 2, QStringLiteral("Permanencia por dia: ") + TextoMoeda(s.valor("MORA_DIARIA")));
    s.imp(10, 2, QStringLiteral("Apos o vencimento pagar somente no Banco do Brasil."));
    s.imp(11, 2, QStringLiteral("CNPJ cedente : ") + s.texto("CNPJ"));
    s.imp(12, 2, QStringLiteral("PROTESTAR 05 DIAS APÓS O VENCIMENTO"));
    s.imp(15, 6, s.texto("NOME_CGC_CLIENTE"));
    s.imp(16, 6, junta({s.texto("ENDERECO"), s.texto("BAIRRO")}));
    s.imp(17, 6, junta({s.texto("CEP"), s.texto("CIDADE")}));
    s.direita(17, 80, s.texto("CODIGO_CLIENTE_REPRESENTANTE"));
}

void Credinosp(const Slip& s, qint64 sequencial)
{
    s.impF(3, 62, s.data("DATA_VENCIMENTO"), B12);
    s.imp(7, 1, s.data("DATA_EMISSAO"));
    s.imp(7, 13, s.texto("NUMERO_TITULO"));
    s.impF(7, 44, s.data("DATA_EMISSAO"), C17);
    s.direita(9, 69, TextoValor(s.valor("VALOR")));
    s.impF(12, 1, QStringLiteral("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"), C12);
    s.impF(13, 1, QStringLiteral("DE 5% AO MES"), C12);
    // The notes take two lines, here 15 and 16, so both must stay free of other text; Real keeps
    // 12 and 13 for them.
    LinhasNotas(s, sequencial, 15, 1);
    s.impF(21, 3, junta({s.texto("RAZAO_SOCIAL"), s.texto("CNPJ_CLIENTE")}), C20);
    s.impF(22, 3, junta({s.texto("ENDERECO"), s.texto("BAIRRO")}), C20);
    s.impF(23, 3, junta({s.texto("CEP"), s.texto("CIDADE"), s.texto("UF")}), C20);
}

void Real(const Slip& s, qint64 sequencial)
{
    s.imp(2, 1, s.texto("CIDADE"));
    s.impF(2, 68, s.data("DATA_VENCIMENTO"), B12);
    s.imp(6, 1, s.data("DATA_EMISSAO"));
    s.imp(6, 13, s.texto("NUMERO_TITULO"));
    s.imp(6, 47, s.data("DATA_EMISSAO"));
    s.direita(7, 77, TextoValor(s.valor("VALOR")));
    s.imp(9, 1, QStringLiteral("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"));
    s.imp(10, 1, QStringLiteral("AO MES"));
    LinhasNotas(s, sequencial, 12, 1);
    s.impF(15, 5, junta({s.texto("RAZAO_SOCIAL"), s.texto("CNPJ_CLIENTE")}), C20);
    s.impF(16, 5, junta({s.texto("ENDERECO"), s.texto("BAIRRO")}), C20);
    s.impF(17, 5, junta({s.texto("CEP"), s.texto("CIDADE"), s.texto("UF")}), C20);
}

void Morquel(const Slip& s)
{
    s.imp(2, 2, s.texto("CIDADE"));
    s.imp(2, 62, s.data("DATA_VENCIMENTO"));
    s.imp(6, 2, s.data("DATA_EMISSAO"));
    s.imp(6, 14, s.texto("NUMERO_TITULO"));
    s.imp(6, 30, QStringLiteral("DUPL."));
    s.imp(6, 39, QStringLiteral("N"));
    s.direita(7, 71, TextoValor(s.valor("VALOR")));
    // MORA is applied as a plain fraction of the value: 1000.00 with 0.002 gives 2.00. Bradesco
    // and Banco do Brasil print the ready amount in MORA_DIARIA instead.
    s.imp(9, 36, TextoMoeda(s.valor("VALOR") * s.valor("MORA")));
    s.imp(11, 2, QStringLiteral("PROTESTAR APOS 03 DIAS DO VENCIMENTO"));
    s.imp(12, 2, QStringLiteral("NAO EFETUAR DEPOSITOS"));
    s.imp(16, 9, s.texto("NOME_CGC_CLIENTE"));
    s.imp(17, 9, junta({s.texto("ENDERECO"), s.texto("BAIRRO")}));
    s.imp(18, 9, junta({s.texto("CEP"), s.texto("CIDADE")}));
}

// Every title's bank number and printed mark, once the slips have reached the printer.
void GravaNumeracao(const QList<Numeracao>& numeros)
{
    // The list is captured by reference, so the callback has to run before this function returns.
    GravaAposImpressao([&numeros](db::Database& base) {
        db::Query q;
        // Bound to the database handed in, unlike the notes query, which goes by DataBaseName, so
        // that the updates belong to the transaction being run there.
        q.SetDatabase(&base);
        q.SQL().Assign({QStringLiteral("update QUIRA_FIN.TITULO_RECEBER"),
                        QStringLiteral("set NUMERO_TITULO_BANCO = :numero_titulo_banco, SITUACAO = 'I'"),
                        QStringLiteral("where SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber")});
        q.Prepare();
        for (const Numeracao& n : numeros) {
            // A whole number, so that the text column stores "1500".
            q.ParamByName(QStringLiteral("numero_titulo_banco")).SetAsLargeInt(n.numero);
            q.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsLargeInt(n.sequencial);
            q.ExecSQL();
        }
    });
}

qint64 inteiro(const db::Field* f)
{
    // Rounds rather than truncates, so a key held as 1499.9999999 gives 1500, not 1499. Beyond
    // 2^53 a double no longer holds every whole number.
    return qint64(std::llround(f->AsFloat()));
}

} // namespace

void ImprimeBoletosNotaSaida(EdicaoBoleto edicao, db::Dataset& titulos, RDprint& impressora)
{
    titulos.Open();
    titulos.First();
    // With no rows the field is not read and the list stays empty; the job is still opened and
    // closed, and no title is updated.
    qint64 numero = titulos.Eof() ? 0 : inteiro(titulos.FieldByName(QStringLiteral("NUMERO_PRIMEIRO_BOLETO")));

    // The Morquel edition keeps the object's own page setup. Every other edition sets all of it,
    // the line spacing included, so that nothing an earlier job set stays on the host's object.
    if (edicao != EdicaoBoleto::Morquel) {
        impressora.FonteTamanhoPadrao = textprint::Pitch::S12cpp;
        impressora.TamanhoQteColunas = 82;
        if (edicao == EdicaoBoleto::Credinosp) {
            impressora.TamanhoQteLinhas = 32;
            impressora.TamanhoQteLPP = textprint::LinesPerInch::Oito;
        } else {
            impressora.TamanhoQteLinhas = 24;
            impressora.TamanhoQteLPP = textprint::LinesPerInch::Seis;
        }
    }

    impressora.Abrir();
    QList<Numeracao> numeros;
    while (!titulos.Eof()) {
        const qint64 sequencial = inteiro(titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")));
        const Slip slip(titulos, impressora, numero);
        // There is no default: an edition added without a case here would give blank pages whose
        // titles are still numbered.
        switch (edicao) {
        case EdicaoBoleto::BancoDoBrasil: BancoDoBrasil(slip); break;
        case EdicaoBoleto::Bradesco: Bradesco(slip); break;
        case EdicaoBoleto::Credinosp: Credinosp(slip, sequencial); break;
        case EdicaoBoleto::Real: Real(slip, sequencial); break;
        case EdicaoBoleto::Morquel: Morquel(slip); break;
        }
        numeros.append({numero, sequencial});
        titulos.Next();
        ++numero;
        // Breaking only between rows avoids a blank last page and keeps list index i on page i +
        // 1, which the page range below relies on.
        if (!titulos.Eof())
            impressora.Novapagina();
    }
    // Whatever the user answers, the job ends (printed or previewed as the setup says).
    impressora.Setup();
    impressora.Fechar();
    // A page range chosen in the setup sends only those slips to the printer: only their titles
    // take a number (a preview numbers every slip of the job).
    qsizetype primeira = 0;
    qsizetype ultima = numeros.size();
    if (!impressora.preview) {
        // Pages count from 1 and the list from 0; a first page of 0 or less means the start, and a
        // last page of 0 or less means no upper limit. Pages 2 to 3 of five slips give indexes 1
        // and 2.
        primeira = std::max(1, impressora.fromPage) - 1;
        if (impressora.toPage > 0)
            ultima = std::min<qsizetype>(impressora.toPage, numeros.size());
    }
    // The clamp matters because mid takes a length of -1 as "to the end": a range from 3 to 1
    // would otherwise number every title from the third on, where now it numbers none.
    GravaNumeracao(numeros.mid(primeira, std::max<qsizetype>(0, ultima - primeira)));
}

namespace {
void chama(EdicaoBoleto edicao, db::Dataset** titulos, RDprint** impressora)
{
    // Both levels are checked, the variable's address and the object it holds, before the dataset
    // is opened or the printer touched.
    if (!titulos || !*titulos || !impressora || !*impressora)
        throw Exception(QStringLiteral("Impressão de boletos sem o conjunto de títulos ou sem a impressora do sistema."));
    ImprimeBoletosNotaSaida(edicao, **titulos, **impressora);
}
} // namespace

void ImprimeBoletosNotaSaidaBancoDoBrasil(db::Dataset** t, RDprint** i) { chama(EdicaoBoleto::BancoDoBrasil, t, i); }
void ImprimeBoletosNotaSaidaBradesco(db::Dataset** t, RDprint** i) { chama(EdicaoBoleto::Bradesco, t, i); }
void ImprimeBoletosNotaSaidaCredinosp(db::Dataset** t, RDprint** i) { chama(EdicaoBoleto::Credinosp, t, i); }
void ImprimeBoletosNotaSaidaReal(db::Dataset** t, RDprint** i) { chama(EdicaoBoleto::Real, t, i); }
void ImpressaoBoletoMorquel(db::Dataset** t, RDprint** i) { chama(EdicaoBoleto::Morquel, t, i); }

} // namespace quira::bank_returns
