/*
 * Prints receivable duplicates by two routes that share the invoice screen's queries and its
 * amount-in-words object. One route writes a text file of 36-line forms, sends it whole and then
 * marks the collected titles; the other runs a printer job per title and marks that title straight
 * after its job. Both pick their records through QUIRA.CLAUSULA_IN, under key 0 for invoices and
 * key 2 for titles, so that list must be filled before the call. Each route replaces the SQL of
 * Q_Impressao_Duplicata before opening it, so neither depends on what the other left there.
 */
#include "module/bank_returns/U_Impressao_Duplicata.h"

#include "erp/objects/U_Nota_Faturada.h"
#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/foundation/TextHelpers.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quira::bank_returns {

using textprint::Fonte;
using textprint::RDprint;

namespace {

// Keeps the plain digits 0 to 9 and drops the rest, so "12.345/6" gives "123456". The explicit
// range leaves out digits of other scripts, which QChar::isDigit would let through.
QString Digitos(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// The digits read as a number, zero-filled to the picture's width and cut into its groups; the
// excess of a longer number stays in the first group.
QString FormataDocumento(const QString& documento, std::initializer_list<int> grupos, std::initializer_list<QChar> separadores)
{
    QString d = Digitos(documento);
    if (d.isEmpty())
        return {};
    // Zeros in front are dropped first, so that padding in a wide column does not count as excess:
    // "00012345678901" becomes 11 digits and fits the CPF picture exactly. The last digit stays
    // even when it is zero.
    while (d.size() > 1 && d.startsWith(u'0'))
        d.remove(0, 1);
    int largura = 0;
    for (int g : grupos)
        largura += g;
    if (d.size() < largura)
        d = QString(largura - d.size(), u'0') + d;
    // Never negative, since short numbers were padded above. With groups 3, 3, 3, 2 the 12 digits
    // 123456789012 have an excess of 1, so the first group takes 4 digits and the result is
    // 1234.567.890-12.
    const int excesso = int(d.size()) - largura;
    QString r;
    int pos = 0;
    int i = 0;
    auto sep = separadores.begin();
    for (int g : grupos) {
        const int n = g + (i == 0 ? excesso : 0);
        // A separator goes in front of each group but the first, so the separator list must hold
        // at least one entry fewer than the groups.
        if (i > 0)
            r += *sep++;
        r += d.mid(pos, n);
        pos += n;
        ++i;
    }
    return r;
}

// Reads a key through floating point and rounds it, so whole numbers are exact up to 2 to the 53rd
// power.
qint64 inteiro(const db::Field* f)
{
    return qint64(std::llround(f->AsFloat()));
}

// The printed mark of a duplicate still generated.
void MarcaImpressa(db::Query& marca, const db::Field* sequencial)
{
    // A row without a key has no title to update. The query must come from PreparaMarca, which
    // gives it the parameter filled below.
    if (sequencial->IsNull())
        return;
    marca.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsLargeInt(inteiro(sequencial));
    marca.ExecSQL();
}

// Sets up the update once so that callers can run it for many titles by changing just the key. The
// condition on 'G' makes it harmless to repeat: a title already 'I', or in another state, matches
// no row and keeps its value.
void PreparaMarca(db::Query& marca)
{
    marca.SetDatabaseName(DataBaseName);
    marca.SQL().Assign({QStringLiteral("UPDATE quira_fin.titulo_receber"),
                        QStringLiteral("SET situacao_duplicata = 'I'"),
                        QStringLiteral("WHERE sequencial_titulo_receber = :p_sequencial_titulo_receber"),
                        QStringLiteral("AND situacao_duplicata = 'G'")});
    marca.Prepare();
}

// Turns the host's pointer to its screen variable into a reference. Both levels are checked,
// because the variable may exist while no screen is assigned to it; the exception comes before any
// file or query is touched.
TF_Nota_Faturada& Tela(TF_Nota_Faturada** nota)
{
    if (!nota || !*nota)
        throw Exception(QStringLiteral("Impressão de duplicatas sem a tela de notas fiscais do sistema."));
    return **nota;
}

QString Texto(const db::Dataset& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString();
}

// A null date gives an empty text, so the form shows a blank instead of a made-up date.
QString Data(const db::Dataset& q, const char* campo)
{
    const db::Field* f = q.FieldByName(QLatin1String(campo));
    return f->IsNull() ? QString() : TextoData(f->AsDateTime());
}

// ---------------------------------------------------------------------------------------------
// Gruvandale

void AbreDuplicatas(TF_Nota_Faturada& tela, const QString& texto)
{
    // The given text must end inside a WHERE clause, because the lines added here begin with "and"
    // and "order by". It must also use the alias nf for the invoice and expose
    // sequencial_titulo_receber.
    db::Query& q = *tela.Q_Impressao_Duplicata;
    q.Close();
    q.SQL().Clear();
    q.SQL().SetText(texto);
    q.SQL().Add(QStringLiteral("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0) "));
    // The duplicates of one invoice print in their title order, not in whatever order the server
    // happens to return them.
    q.SQL().Add(QStringLiteral("order by nf.nota_saida, sequencial_titulo_receber"));
    q.Open();
}

QString Espacos(int n)
{
    return QString(n, u' ');
}

// True for the codes below 32 and for 127. Used on the row texts of the file route and on the
// typed answer of the printer route.
bool Controle(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A text of the row as it goes into the file: a line break would move every later line of the
// form, a tab or an escape would move or reset the printer.
QString TextoLinha(const db::Dataset& q, const char* campo)
{
    const QString t = Texto(q, campo);
    if (std::any_of(t.begin(), t.end(), Controle))
        throw Exception(QStringLiteral("A duplicata %1 tem um caractere de controle em %2: %3")
                            .arg(Texto(q, "numero_titulo").simplified(), QLatin1String(campo), t.simplified().left(60)));
    return t;
}

void EscreveDuplicata(TF_Nota_Faturada& tela, const db::Dataset& q)
{
    ArquivoTexto& a = tela.ArquivoDuplicata;
    const double valor = q.FieldByName(QStringLiteral("valor"))->AsFloat();
    // The amount must be set before texto() is read. The three slices of 90 characters cover
    // positions 0 to 269 of the words.
    tela.Extenso1.setValor(valor);
    tela.ExtensoDuplicata = tela.Extenso1.texto();
    tela.ExtensoDuplicataLinha1 = ExtensoGruvandale(tela.ExtensoDuplicata, 1);
    tela.ExtensoDuplicataLinha2 = ExtensoGruvandale(tela.ExtensoDuplicata, 2);
    tela.ExtensoDuplicataLinha3 = ExtensoGruvandale(tela.ExtensoDuplicata, 3);
    // The row's free texts are checked before the first WriteLn, so a bad character stops the run
    // before any line of this duplicate is written. The caller then never reaches the sending
    // step.
    const QString cidade = TextoLinha(q, "descricao");
    const QString uf = TextoLinha(q, "uf");
    const QString numero = TextoLinha(q, "numero_titulo");
    const QString razao = TextoLinha(q, "razao_social");
    const QString endereco = TextoLinha(q, "endereco");
    const QString cep = TextoLinha(q, "cep");
    const QString cgc = TextoLinha(q, "cgc");
    const QString inscricao = TextoLinha(q, "inscricao_estadual");

    a.WriteLn(QStringLiteral("\x1B\x0F"));
    for (int i = 2; i <= 5; ++i)
        a.WriteLn({});
    a.WriteLn(Espacos(90) + Data(q, "data_emissao"));
    for (int i = 7; i <= 9; ++i)
        a.WriteLn({});
    a.WriteLn(Espacos(38) + TextoFormato(QStringLiteral("000000"), q.FieldByName(QStringLiteral("nota_saida"))->AsFloat())
              + Espacos(17) + TextoFormato(QStringLiteral("###,###,##0.00"), valor) + Espacos(17) + numero
              + Espacos(9) + Data(q, "data_vencimento"));
    for (int i = 11; i <= 16; ++i)
        a.WriteLn({});
    a.WriteLn(Espacos(47) + razao);
    a.WriteLn(Espacos(47) + endereco);
    a.WriteLn(Espacos(47) + TiraEspacos(cidade) + Espacos(54) + uf);
    a.WriteLn(Espacos(47) + cidade + QStringLiteral(" - ") + uf + Espacos(43) + cep);
    a.WriteLn(Espacos(47) + endereco);
    a.WriteLn(Espacos(47) + cgc + Espacos(43) + inscricao);
    a.WriteLn({});
    a.WriteLn({});
    a.WriteLn(Espacos(47) + tela.ExtensoDuplicataLinha1);
    a.WriteLn(Espacos(47) + tela.ExtensoDuplicataLinha2);
    a.WriteLn(Espacos(47) + tela.ExtensoDuplicataLinha3);
    for (int i = 28; i <= 36; ++i)
        a.WriteLn({});
}

} // namespace

// Groups of 2, 3, 3, 4 and 2 make 14 digits. A number stored without its leading zero is padded
// back: 1234567000195 prints as 01.234.567/0001-95.
QString FormataCNPJ(const QString& documento)
{
    return FormataDocumento(documento, {2, 3, 3, 4, 2}, {u'.', u'.', u'/', u'-'});
}

QString FormataCPF(const QString& documento)
{
    return FormataDocumento(documento, {3, 3, 3, 2}, {u'.', u'.', u'-'});
}

// The slice number starts at 1, so slice 2 is characters 90 to 179. A slice beyond the end of the
// words is empty, and its form line then holds just the margin.
QString ExtensoGruvandale(const QString& palavras, int fatia)
{
    return MaiusculasAscii(palavras.mid((fatia - 1) * 90, 90));
}

// The filler is long enough for three slices of 43, 129 characters, even with no words at all.
// With 30 characters of words, the first slice holds them, the space and 12 asterisks, and the
// other two are all asterisks. Trimming removes the leading space left by empty words.
QString TextoValorPelquinza(const QString& palavras)
{
    return (palavras + u' ' + QString(135, u'*')).trimmed();
}

// The text is cut before it is converted, so the slices fall at the same places as those stored on
// the screen. Accents go before the upper-casing, which would leave an accented letter in lower
// case.
QString FatiaPelquinza(const QString& texto, int fatia)
{
    return MaiusculasAscii(RetiraAcentos(texto.mid((fatia - 1) * 43, 43)));
}

// Runs in a fixed order: write the whole file, close it, send it, then mark. An exception at any
// step before the marking leaves the titles as they were.
void ImpressaoDuplicataGruvandale(TF_Nota_Faturada** nota)
{
    TF_Nota_Faturada& tela = Tela(nota);
    // In the private temporary folder: the working folder may be shared or not writable.
    const QString caminho = PastaTemporaria() + QStringLiteral("Dup.txt");
    QList<qint64> impressas;
    // Created before the file is rewritten and alive until the function returns, so it spans the
    // writing, the sending and the marking.
    const TravaArquivo trava(caminho);
    tela.ArquivoDuplicata.Rewrite(caminho);
    try {
        // The fallback serves this call only, so that later invoices of the screen still print
        // their own titles.
        AbreDuplicatas(tela, tela.TextoSQLDuplicata);
        // No duplicate came from the screen's own text. The second text is tried only if the check
        // query counts something for the invoice's load, and its result replaces the first in the
        // same query, so the loop below serves both cases.
        if (tela.Q_Impressao_Duplicata->Eof()) {
            db::Query& v = *tela.Q_VerificaMarchant;
            v.Close();
            // The dataset must be open and hold a row before its field is read. Otherwise, or when
            // the field itself is null, the check runs with a null parameter instead of a key left
            // from an earlier call.
            const db::Field* romaneio = tela.Q_Nota_Fiscal->Active() && !tela.Q_Nota_Fiscal->IsEmpty()
                                            ? tela.Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
                                            : nullptr;
            if (romaneio && !romaneio->IsNull())
                v.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsLargeInt(inteiro(romaneio));
            else
                v.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Clear();
            v.Open();
            if (v.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat() > 0)
                AbreDuplicatas(tela, tela.Q_Duplicata_Marchant->SQL().Text());
        }
        db::Query& q = *tela.Q_Impressao_Duplicata;
        for (q.First(); !q.Eof(); q.Next()) {
            EscreveDuplicata(tela, q);
            // Keys are gathered now and used after the sending. A row without a key is still
            // printed, but there is nothing to mark for it.
            const db::Field* s = q.FieldByName(QStringLiteral("sequencial_titulo_receber"));
            if (!s->IsNull())
                impressas << inteiro(s);
        }
        // Written once, after the last form. Closing inside the try block lets a failure while
        // closing stop the run before the file is sent.
        tela.ArquivoDuplicata.WriteLn(QStringLiteral("\x1B\x12"));
        tela.ArquivoDuplicata.Close();
    } catch (...) {
        // A second failure while closing is swallowed, so the caller gets the first exception, the
        // one that explains the problem.
        try {
            tela.ArquivoDuplicata.Close();
        } catch (...) {
        }
        throw;
    }
    // Returns once the printer has taken the file; a refusal leaves every duplicate generated.
    EnviaArquivoImpressora(caminho);
    // Null keys were left out while printing, so these run straight from the list. A title no
    // longer 'G' by now is left alone.
    db::Query marca;
    PreparaMarca(marca);
    for (qint64 s : impressas) {
        marca.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsLargeInt(s);
        marca.ExecSQL();
    }
}

// ---------------------------------------------------------------------------------------------
// Pelquinza

namespace {

// Lists the unpaid titles chosen under key 2. Customer, charge type, representative and bank are
// left joins, so a title lacking one still prints with that place blank. The separators sit inside
// NVL2 or CASE, so a missing part takes its dash or space with it. The configuration value 'O'
// selects the original due date. MAX keeps the day subquery to one value when a title belongs to
// several invoices: days 05 and 17 give 17.
QStringList SqlDuplicataPelquinza()
{
    return {
        QStringLiteral("SELECT /*PRG #3122*/ tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao, tr.valor,"),
        QStringLiteral("       tr.desconto, tr.data_desconto, tr.abatimento,"),
        QStringLiteral("       CASE WHEN (SELECT MAX(cfg.impressao_vencimento_fat) FROM quira.config_quira cfg) = 'O'"),
        QStringLiteral("            THEN tr.data_vencimento_original ELSE tr.data_vencimento END data_vencimento,"),
        QStringLiteral("       ec.descricao descricao_especie_cobranca,"),
        QStringLiteral("       c.razao_social, c.cep, c.cgc, c.tipo_pessoa, c.inscricao_estadual,"),
        QStringLiteral("       c.endereco || NVL2(c.numero, ' ' || c.numero, NULL) endereco,"),
        QStringLiteral("       c.endereco_cobranca || NVL2(c.numero_cobranca, ' ' || c.numero_cobranca, NULL)"),
        QStringLiteral("         || NVL2(c.cep_cobranca, ' - CEP.' || c.cep_cobranca, NULL)"),
        QStringLiteral("         || NVL2(c.cidade_cobranca, ' - ' || c.cidade_cobranca, NULL)"),
        QStringLiteral("         || NVL2(c.uf_cobranca, '-' || c.uf_cobranca, NULL) praca_pagamento,"),
        QStringLiteral("       NVL(c.bairro_cobranca, NVL(c.bairro, ' - ')) bairro_cobranca,"),
        QStringLiteral("       c.cidade descricao, c.uf,"),
        QStringLiteral("       CASE WHEN r.codigo_representante IS NULL THEN NULL"),
        QStringLiteral("            ELSE r.codigo_representante || ' - ' || r.razao_social END representante,"),
        QStringLiteral("       CASE WHEN b.codigo_banco IS NULL THEN NULL ELSE b.codigo_banco || ' - ' || b.nome END banco,"),
        QStringLiteral("       (SELECT MAX(TO_CHAR(ns.data_saida, 'DD'))"),
        QStringLiteral("          FROM quira_fin.relacionamento_titulo_receber rt"),
        QStringLiteral("          LEFT JOIN quira_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"),
        QStringLiteral("         WHERE rt.sequencial_titulo_receber = tr.sequencial_titulo_receber) nota_dia_saida"),
        QStringLiteral("  FROM quira_fin.titulo_receber tr"),
        QStringLiteral("  LEFT JOIN quira_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"),
        QStringLiteral("  LEFT JOIN quira_fin.especie_cobranca ec ON ec.id_especie_cobranca = tr.id_especie_cobranca"),
        QStringLiteral("  LEFT JOIN quira_fin.representante r ON r.codigo_representante = tr.codigo_representante"),
        QStringLiteral("  LEFT JOIN quira_fin.banco b ON b.codigo_banco = tr.codigo_banco"),
        QStringLiteral(" WHERE tr.sequencial_titulo_receber IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)"),
        QStringLiteral("   AND tr.data_baixa IS NULL"),
        QStringLiteral(" ORDER BY tr.sequencial_titulo_receber"),
    };
}

// Inner joins throughout, so there is no row unless the title leads through a point-of-sale record
// to a rural property. An empty result is the normal case for other customers and makes ProdutorOu
// use the title's own data.
QStringList SqlProdutor()
{
    return {
        QStringLiteral("SELECT /*PRG #3122*/ p.inscricao_produtor,"),
        QStringLiteral("       p.endereco,p.cidade, p.cep, p.uf"),
        QStringLiteral("  FROM quira_fin.titulo_receber tr"),
        QStringLiteral("  JOIN quira_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = tr.sequencial_titulo_receber"),
        QStringLiteral("  JOIN quira_fin.venda_pdv v ON v.sequencial_nota_saida = rt.sequencial_nota_saida"),
        QStringLiteral("  JOIN quira_coop.propriedade_rural p ON p.id_propriedade_rural = v.id_propriedade_rural"),
        QStringLiteral(" WHERE tr.sequencial_titulo_receber = :p_sequencial_titulo_receber"),
    };
}

// Gives the note when two things hold together: the title has a collection instruction of kind
// 'A', and one of its orders has an item with a contractual discount above zero. COUNT always
// returns one row, so the field is read without testing for the end.
QString AcordoComercial(qint64 sequencial)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({
        QStringLiteral("SELECT /*PRG #3122*/ COUNT(*) QUANTIDADE FROM quira_fin.instrucao_titulo it"),
        QStringLiteral("  JOIN quira_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca"),
        QStringLiteral(" WHERE it.sequencial_titulo_receber = :seq AND ic.campo_modificacao = 'A'"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM quira_fin.relacionamento_titulo_receber rt"),
        QStringLiteral("                 JOIN quira_ven.item_pedido ip ON ip.sequencial_pedido = rt.sequencial_pedido"),
        QStringLiteral("                WHERE rt.sequencial_titulo_receber = it.sequencial_titulo_receber"),
        QStringLiteral("                  AND ip.desconto_contratual > 0)"),
    });
    q.ParamByName(QStringLiteral("seq")).SetAsLargeInt(sequencial);
    q.Open();
    return q.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat() > 0 ? QStringLiteral("REF. ACORDO COMERCIAL") : QString();
}

// The arrays behind these lists last as long as the program because the lists are declared at
// namespace scope. A list returned from a function would point to an array already gone.
const std::initializer_list<Fonte> C12{Fonte::comp12};
const std::initializer_list<Fonte> C17{Fonte::comp17};

// Empty texts leave their place blank.
void imp(RDprint& p, int linha, int coluna, const QString& texto)
{
    if (!texto.isEmpty())
        p.Imp(linha, coluna, texto);
}
void impF(RDprint& p, int linha, int coluna, const QString& texto, std::initializer_list<Fonte> fontes)
{
    if (!texto.isEmpty())
        p.ImpF(linha, coluna, texto, fontes);
}

// The producer's value when it has one, else the duplicate's.
QString ProdutorOu(const db::Query& produtor, const char* campo, const db::Dataset& q, const char* campoDuplicata)
{
    // The choice is made field by field: a producer row with an address but no postal code prints
    // its own address and the title's postal code.
    if (!produtor.Eof()) {
        const QString v = produtor.FieldByName(QLatin1String(campo))->AsString();
        if (!v.isEmpty())
            return v;
    }
    return Texto(q, campoDuplicata);
}

// Draws one duplicate at fixed line and column positions. The caller must have opened the job and
// closes it afterwards; this function only places texts and fills the screen's amount fields.
void Pelquinza(TF_Nota_Faturada& tela, const db::Dataset& q, db::Query& produtor)
{
    RDprint& p = *tela.RDPrintDup;
    const qint64 sequencial = inteiro(q.FieldByName(QStringLiteral("sequencial_titulo_receber")));
    const QString acordo = AcordoComercial(sequencial);
    // The producer query is shared by the whole run, so it is closed and reopened with this
    // title's key; otherwise the previous customer's producer would print here.
    produtor.Close();
    produtor.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsLargeInt(sequencial);
    produtor.Open();

    const QDateTime emissao = q.FieldByName(QStringLiteral("data_emissao"))->AsDateTime();
    const QDate dia = emissao.date();
    const QString mes = MaiusculasAscii(NomeMes(dia.month()));
    const QString ano = QString::number(dia.year());
    // The day is padded to two digits, so day 5 prints as 05.
    imp(p, 7, 56, QStringLiteral("%1 DE %2 DE %3").arg(dia.day(), 2, 10, QLatin1Char('0')).arg(mes, ano));
    imp(p, 9, 7, mes);
    imp(p, 9, 22, ano);
    const QString numero = Texto(q, "numero_titulo");
    const double valor = q.FieldByName(QStringLiteral("valor"))->AsFloat();
    impF(p, 11, 29, numero, C17);
    imp(p, 11, 38, QStringLiteral("R$"));
    imp(p, 11, 41, AlinhaDireita(TextoFormato(QStringLiteral(",0.00"), valor), 10));
    impF(p, 11, 53, numero, C17);
    const QString vencimento = Data(q, "data_vencimento");
    // The two dates are compared as they would print. When they match, the form says the title is
    // due on presentation instead of repeating the date.
    impF(p, 11, 62, vencimento == Data(q, "data_emissao") ? QStringLiteral("C/Apresen.") : vencimento, C12);
    const double abatimento = q.FieldByName(QStringLiteral("abatimento"))->AsFloat();
    const double desconto = q.FieldByName(QStringLiteral("desconto"))->AsFloat();
    if (abatimento > 0) {
        impF(p, 13, 36, QStringLiteral("R$ ") + TextoValor(abatimento) + u' ' + acordo, C17);
    } else if (desconto > 0) {
        imp(p, 13, 38, TextoValor(desconto));
        imp(p, 13, 60, Data(q, "data_desconto"));
    }
    impF(p, 14, 38, tela.CondicoesEspeciais, C17);
    imp(p, 15, 39, Texto(q, "razao_social"));
    imp(p, 16, 39, ProdutorOu(produtor, "ENDERECO", q, "endereco"));
    imp(p, 17, 39, ProdutorOu(produtor, "CIDADE", q, "descricao"));
    impF(p, 17, 66, ProdutorOu(produtor, "CEP", q, "cep"), C17);
    impF(p, 17, 77, ProdutorOu(produtor, "UF", q, "uf") + u' ', C17);
    impF(p, 18, 39, Texto(q, "praca_pagamento").left(70), C17);
    impF(p, 19, 39, Texto(q, "bairro_cobranca").left(50), C17);
    const QString documento = Texto(q, "cgc");
    // Just 'J' takes the CNPJ picture; any other type, an empty one included, takes the CPF
    // picture.
    impF(p, 20, 39, Texto(q, "tipo_pessoa") != QLatin1String("J") ? FormataCPF(documento) : FormataCNPJ(documento), C17);
    impF(p, 20, 66, ProdutorOu(produtor, "INSCRICAO_PRODUTOR", q, "inscricao_estadual"), C17);

    tela.Extenso1.setValor(valor);
    tela.ExtensoDuplicata = TextoValorPelquinza(tela.Extenso1.texto());
    // The screen keeps the slices as worded, while the form gets them without accents and in
    // capitals through FatiaPelquinza. Both use the same cuts at 0, 43 and 86.
    tela.ExtensoDuplicataLinha1 = tela.ExtensoDuplicata.mid(0, 43);
    tela.ExtensoDuplicataLinha2 = tela.ExtensoDuplicata.mid(43, 43);
    tela.ExtensoDuplicataLinha3 = tela.ExtensoDuplicata.mid(86, 43);
    for (int i = 1; i <= 3; ++i)
        imp(p, 21 + i, 38, FatiaPelquinza(tela.ExtensoDuplicata, i));
    if (!Texto(q, "nota_dia_saida").trimmed().isEmpty())
        imp(p, 31, 29, Texto(q, "nota_dia_saida"));
    imp(p, 32, 29, Texto(q, "descricao_especie_cobranca"));
    imp(p, 33, 29, (QStringLiteral("REPRESENTANTE.: ") + Texto(q, "representante")).left(52));

    db::Query& obs = *tela.Q_Titulo_Observacao;
    obs.Close();
    obs.ParamByName(QStringLiteral("sequencial_titulo_receber")).SetAsLargeInt(sequencial);
    obs.Open();
    for (int k = 0; !obs.Eof(); obs.Next(), ++k) {
        imp(p, 13 + k, 2, Texto(obs, "observacao1"));
        imp(p, 13 + k, 5, Texto(obs, "observacao2"));
        imp(p, 13 + k, 13, Texto(obs, "observacao3"));
        const db::Field* o4 = obs.FieldByName(QStringLiteral("observacao4"));
        // Tested for null so that a missing number stays blank instead of printing 0.00.
        if (!o4->IsNull())
            imp(p, 13 + k, 17, AlinhaDireita(TextoFormato(QStringLiteral("0.00"), o4->AsFloat()), 10));
    }
}

} // namespace

void ImpressaoDuplicataPelquinza(TF_Nota_Faturada** nota)
{
    TF_Nota_Faturada& tela = Tela(nota);
    // The flag, not the text, records that the question was asked, so a blank answer also counts
    // and is not asked again for this screen.
    if (!tela.CondicoesEspeciaisInformadas) {
        QString resposta = ui::InputBox(QStringLiteral("Condições Especiais"), QString(), QStringLiteral("5,00%"));
        // The printer object refuses control characters and the answer serves the whole screen:
        // a pasted answer stops at its line break, as a one-line box keeps it; a tab is a space.
        const qsizetype quebra = std::find_if(resposta.begin(), resposta.end(), [](QChar c) { return c == u'\r' || c == u'\n'; })
                                 - resposta.begin();
        // With no line break in the answer, quebra equals its length and nothing is cut.
        resposta.truncate(quebra);
        for (QChar& c : resposta)
            if (Controle(c))
                c = u' ';
        // An answer of spaces alone leaves the text empty, and imprinting it is then skipped. The
        // answer 5,00% gives "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES".
        tela.CondicoesEspeciais = TiraEspacos(resposta).isEmpty()
                                      ? QString()
                                      : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %1 AO MES").arg(resposta);
        tela.CondicoesEspeciaisInformadas = true;
    }
    db::Query& q = *tela.Q_Impressao_Duplicata;
    q.Close();
    q.SQL().Assign(SqlDuplicataPelquinza());
    tela.Q_Titulo_Observacao->Close();
    // In key order, so that the observations print in the order they were written.
    tela.Q_Titulo_Observacao->SQL().Assign(
        {QStringLiteral("SELECT /*PRG #3122*/ id_titulo_receber_observacao, sequencial_titulo_receber,"),
         QStringLiteral("       observacao1, observacao2, observacao3, observacao4"),
         QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"),
         QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber"),
         QStringLiteral(" ORDER BY id_titulo_receber_observacao")});
    db::Query produtor;
    produtor.SetDatabaseName(DataBaseName);
    produtor.SQL().Assign(SqlProdutor());
    // Prepared once, before the loop, and then run for each duplicate with a new key.
    produtor.Prepare();
    q.Open();
    db::Query marca;
    PreparaMarca(marca);
    RDprint& p = *tela.RDPrintDup;
    // Each duplicate is a job of its own and is marked before the next begins. If a later job
    // fails, the earlier titles stay marked and the failed one is not.
    for (q.First(); !q.Eof(); q.Next()) {
        p.Abrir();
        Pelquinza(tela, q, produtor);
        // The answer is kept until after Fechar, because the mark needs both: a confirmed setup
        // and a job closed without an exception.
        const bool confirmado = p.Setup();
        // The mark only once the job has reached the printer: a failing printer keeps 'G'.
        p.Fechar();
        if (confirmado)
            MarcaImpressa(marca, q.FieldByName(QStringLiteral("sequencial_titulo_receber")));
    }
}

} // namespace quira::bank_returns
