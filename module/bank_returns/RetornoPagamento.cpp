/*
 * Turns a bank's payment return file into rows of the screen's Q_Retorno dataset. ProcessaRetorno
 * drives the work: it splits the file into lines and hands them to a LeitorRetorno, which
 * recognizes a record and fills a RegistroRetorno; the item is then looked up in the database and
 * a row is appended when it is found. The field, number, date and lookup functions before it are
 * the shared tools for this. The queries built here only select. A bad value in a located record
 * stops the whole job with its line number, while an EAbort passes through without a further
 * message.
 */
#include "module/bank_returns/RetornoPagamento.h"

#include "erp/objects/U_Processar_Retorno.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/base/Trim.h"
#include "platform/base/Windows1252.h"
#include "platform/db/Engine.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <vector>

namespace quira::bank_returns {

// Positions count from 1 and mid counts from 0, hence the minus one: Campo(linha, 21, 3) gives
// characters 21 to 23. A start past the end of the line gives an empty text, and a field that the
// line cuts short gives what is left of it, without any sign of the cut; CampoValor adds that
// check for amounts.
QString Campo(const QString& linha, int inicio, int tamanho)
{
    if (inicio < 1 || inicio > linha.size())
        return {};
    // Blanks and control characters alike: a field padded with binary zeros still reads as its
    // digits, so a paid item is not left unmatched.
    return trimControls(linha.mid(inicio - 1, tamanho));
}

namespace {

// Accepts 0 to 9 only, so signs, blanks inside the number and digits of other scripts are refused.
// Empty text is refused too, which is why PoeNumero tests for emptiness before calling it.
bool SoDigitos(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Whole cents of a digit text; fails as the platform's integer conversion does.
qint64 Centavos(const QString& texto)
{
    const QString t = trimControls(texto);
    bool ok = SoDigitos(t);
    // Digits alone can still fail: a number above 9223372036854775807 does not fit, ok turns false
    // and the same error is thrown.
    const qint64 valor = ok ? t.toLongLong(&ok) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return valor;
}

} // namespace

// The last two digits are the cents: "0000123456" gives 1234.56. Blank text throws instead of
// counting as zero.
double ValorCentavos(const QString& texto)
{
    return double(Centavos(texto)) / 100.0;
}

double ValorPartes(const QString& inteiro, const QString& centavos)
{
    const qint64 reais = Centavos(inteiro);
    const qint64 cents = Centavos(centavos);
    // Checked before multiplying, because overflow of a signed integer is undefined. Working in
    // whole cents then needs just one division: "12" and "34" become 1234 and then 12.34.
    if (reais > (std::numeric_limits<qint64>::max() - cents) / 100)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(trimControls(inteiro)));
    return double(reais * 100 + cents) / 100.0;
}

// Empty text is not "all zeros", so a caller can tell a blank field from a zero-filled one.
bool SoZeros(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c != u'0')
            return false;
    return true;
}

// Gives an invalid date, without throwing, for a field that is blank, zero-filled, of the wrong
// width or impossible, such as "31022024" as DDMMAAAA. The caller decides what that means:
// ProcessaRetorno leaves a due date null but treats an accepted payment's date as an error.
QDate DataRetorno(const QString& texto, FormatoData formato)
{
    const QString t = trimControls(texto);
    // The width is 8 where the year has four digits and 6 otherwise. DDMMAA20 also has 6, its last
    // two digits being added to 2000: "050324" is 5 March 2024.
    const int largura = formato == FormatoData::DDMMAAAA || formato == FormatoData::AAAAMMDD ? 8 : 6;
    if (t.size() != largura || !SoDigitos(t) || SoZeros(t))
        return {};
    int dia = 0, mes = 0, ano = 0;
    switch (formato) {
    case FormatoData::DDMMAAAA:
        dia = t.mid(0, 2).toInt(), mes = t.mid(2, 2).toInt(), ano = t.mid(4, 4).toInt();
        break;
    case FormatoData::AAAAMMDD:
        ano = t.mid(0, 4).toInt(), mes = t.mid(4, 2).toInt(), dia = t.mid(6, 2).toInt();
        break;
    case FormatoData::DDMMAA:
        dia = t.mid(0, 2).toInt(), mes = t.mid(2, 2).toInt(), ano = expandTwoDigitYear(t.mid(4, 2).toInt());
        break;
    case FormatoData::AAMMDD:
        ano = expandTwoDigitYear(t.mid(0, 2).toInt()), mes = t.mid(2, 2).toInt(), dia = t.mid(4, 2).toInt();
        break;
    case FormatoData::DDMMAA20:
        dia = t.mid(0, 2).toInt(), mes = t.mid(2, 2).toInt(), ano = 2000 + t.mid(4, 2).toInt();
        break;
    }
    const QDate data(ano, mes, dia);
    return data.isValid() && ano >= 1 ? data : QDate();
}

// Does not throw, unlike Centavos: text that is blank, has other characters or is too large cannot
// be an item's number, so the record simply counts as not found. Leading zeros fall away, "00012"
// giving 12.
std::optional<qint64> NumeroItem(const QString& texto)
{
    const QString t = trimControls(texto);
    if (!SoDigitos(t))
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Exactly one digit must remain after trimming. A blank or longer field throws, so a missing
// header flag is not mistaken for 0.
int DigitoCabecalho(const QString& texto)
{
    const QString digito = trimControls(texto);
    if (digito.size() != 1 || digito.at(0) < u'0' || digito.at(0) > u'9')
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digito));
    return digito.at(0).unicode() - '0';
}

void RecusaRemessa()
{
    ui::MessageDlg(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), ui::mtWarning, {ui::mbOK});
    // The user has already seen the warning, and EAbort lets ProcessaRetorno stop without showing
    // a second one.
    throw EAbort();
}

// Tells "no row" (nullopt) apart from "a row with no further columns" (an empty list). Only the
// first row of the result is read.
std::optional<QVariantList> ExecutaLocalizacao(const QStringList& consulta, const QString& parametro, const QVariant& valor)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    for (const QString& linha : consulta)
        q.SQL().Add(linha);
    // A text value is bound as text; a value of another type is converted to a 64-bit integer.
    if (valor.typeId() == QMetaType::QString)
        q.ParamByName(parametro).SetAsString(valor.toString());
    else
        q.ParamByName(parametro).SetAsLargeInt(valor.toLongLong());
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    QVariantList colunas;
    // Column 0 is skipped: the queries select rownum there just to have something to find. The
    // list therefore starts at the second selected column.
    for (int i = 1; i < q.FieldCount(); ++i)
        colunas << q.Fields(i)->Value();
    return colunas;
}

namespace {

// The null test is needed because in SQL a null retorno compared with 'O' is neither true nor
// false, and the row would drop out. An item whose retorno is already 'O' is treated as not found
// and gets no row on the screen.
const QString RetornoNaoProcessado = QStringLiteral("   and (retorno <> 'O' or retorno is null) ");

// The query must name its parameter :sequencial. When the text is not a number, the database is
// not asked at all.
std::optional<QVariantList> LocalizaNumero(const QStringList& consulta, const QString& numero)
{
    const std::optional<qint64> n = NumeroItem(numero);
    return n ? ExecutaLocalizacao(consulta, QStringLiteral("sequencial"), *n) : std::nullopt;
}

} // namespace

std::optional<ItemEncontrado> LocalizaTransferencia(const QString& numero)
{
    const QStringList consulta{QStringLiteral("Select /*PRG# 7327*/ rownum from quira_fin.item_pagamento_transferencia "),
                               QStringLiteral(" where id_item_pagamento_transf = :sequencial "), RetornoNaoProcessado};
    if (!LocalizaNumero(consulta, numero))
        return std::nullopt;
    // No title and modality 0: the transfer query selects nothing but rownum.
    return ItemEncontrado{{}, 0};
}

std::optional<ItemEncontrado> LocalizaItemModalidade(const QString& numero)
{
    const QStringList consulta{
        QStringLiteral("Select /*PRG# 7327*/ rownum, id_titulo_pagar_modalidade from quira_fin.item_pagamento_eletronico "),
        QStringLiteral(" where sequencial_item_pagamento = :sequencial "), RetornoNaoProcessado};
    const std::optional<QVariantList> item = LocalizaNumero(consulta, numero);
    if (!item)
        return std::nullopt;
    // This query has no title column, so position 0 is the modality here, whereas in
    // LeitorRetorno::localiza position 0 is the title and 1 the modality.
    return ItemEncontrado{{}, item->value(0)};
}

// Reads IR1 to IR5 of the current row, so it gives an answer only after those columns are filled,
// as they are when ProcessaRetorno calls indeciso and aceita. Codes must match exactly, upper and
// lower case included.
bool AlgumaOcorrencia(const db::Dataset& retorno, std::initializer_list<const char*> codigos)
{
    for (int i = 1; i <= 5; ++i) {
        const QString codigo = retorno.FieldByName(QStringLiteral("IR%1").arg(i))->AsString();
        for (const char* c : codigos)
            if (codigo == QLatin1String(c))
                return true;
    }
    return false;
}

namespace {

// The file's lines: Windows-1252, ended by LF or CR LF; a last line without an end counts.
QStringList LinhasDoArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Não foi possível abrir o arquivo retorno %1: %2").arg(caminho, arquivo.errorString()));
    const QByteArray dados = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Não foi possível ler o arquivo retorno %1: %2").arg(caminho, arquivo.errorString()));
    const QString texto = decodeWindows1252(dados);
    QStringList linhas;
    qsizetype inicio = 0;
    // Blank lines inside the file are kept as empty entries, so an index plus one is still the
    // line's number in the file. A final LF does not add an empty line: "A\r\nB\r\n" gives "A" and
    // "B".
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(u'\n', inicio);
        const bool semFim = fim < 0;
        if (semFim)
            fim = texto.size();
        qsizetype tamanho = fim - inicio;
        // A CR is dropped only when an LF follows it; one at the very end of the file stays in the
        // text.
        if (!semFim && tamanho > 0 && texto.at(fim - 1) == u'\r')
            --tamanho;
        linhas << texto.mid(inicio, tamanho);
        inicio = fim + 1;
    }
    return linhas;
}

void PoeTexto(db::Dataset& q, const char* coluna, const QString& texto)
{
    q.FieldByName(QLatin1String(coluna))->SetAsString(trimControls(texto));
}

// A code or account of the file into a number column: digits only, or nothing (null). A sign,
// an exponent or a decimal comma, which the field's own conversion would take ("1E2" as bank 100),
// is a damaged field, never a number to show.
void PoeNumero(db::Dataset& q, const char* coluna, const QString& texto)
{
    const QString t = trimControls(texto);
    if (!t.isEmpty() && !SoDigitos(t))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    q.FieldByName(QLatin1String(coluna))->SetAsString(t);
}

// The summary of the destination from the columns as the row holds them (numbers without their
// leading zeros, null as empty text).
QString CampoTotal(const db::Dataset& q, const RegistroRetorno& r)
{
    QString modelo = r.modeloCampoTotal;
    // Conta and Nome have fixed models, and other forms use the model set by the reader. With bank
    // 1, branch 1234, digit 5, account 678 and digit 9, Conta gives "1/1234-5/678-9".
    if (r.campoTotal == FormaCampoTotal::Conta)
        modelo = QStringLiteral("{BANCO}/{AGENCIA}-{DIGITO_AGENCIA}/{CONTA_CORRENTE}-{DIGITO_CONTA_CORRENTE}");
    else if (r.campoTotal == FormaCampoTotal::Nome)
        modelo = QStringLiteral("{BANCO}/{FORNECEDOR}");
    // A column name is capital letters and underscores between braces. Anything else in the model,
    // a name with a digit included, is copied as it stands.
    static const QRegularExpression coluna(QStringLiteral("\\{([A-Z_]+)\\}"));
    QString texto;
    qsizetype desde = 0;
    for (auto it = coluna.globalMatch(modelo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        texto += modelo.mid(desde, m.capturedStart() - desde) + q.FieldByName(m.captured(1))->AsString();
        desde = m.capturedEnd();
    }
    return texto + modelo.mid(desde);
}

// Layouts give an amount either as one field of cents or as two fields: "1050" alone and "10" with
// "50" both give 10.50.
double Valor(const QString& texto, const std::optional<QString>& centavos)
{
    return centavos ? ValorPartes(texto, *centavos) : ValorCentavos(texto);
}

// The same failure, its text preceded by the line it happened on.
[[noreturn]] void LancaNaLinha(int linha, const QString& mensagem, const std::exception_ptr& original)
{
    // The message is put in last, so a percent mark followed by a number inside it is not taken
    // for a place to fill.
    const QString texto = QStringLiteral("Erro na linha %1 do arquivo retorno: %2").arg(linha).arg(mensagem);
    try {
        // Throwing the original again is how its type is found. The new error keeps that type, and
        // for the database its statement and code, so callers that catch by type still work. Types
        // not listed end as a plain Exception.
        std::rethrow_exception(original);
    } catch (const db::EDatabaseError& e) {
        throw db::EDatabaseError(texto, e.statement(), e.code());
    } catch (const EConvertError&) {
        throw EConvertError(texto);
    } catch (const EEncodingError&) {
        throw EEncodingError(texto);
    } catch (const EInOutError&) {
        throw EInOutError(texto);
    } catch (...) {
    }
    throw Exception(texto);
}

// The screen's grids and the occurrence list follow Q_Retorno again once the job is over, on
// whatever row it ends.
class ControlesSuspensos {
public:
    explicit ControlesSuspensos(db::Dataset& d) : d_(d) { d_.DisableControls(); }
    // On the way out of a failure, whose error is the one to report.
    ~ControlesSuspensos()
    {
        // A destructor that lets an exception out ends the program, so a failure to enable the
        // controls is swallowed here. The normal path calls libera directly and does see such a
        // failure.
        try {
            libera();
        } catch (...) {
        }
    }
    void libera()
    {
        if (ativo_) {
            // Cleared before the call, so the destructor does not enable the controls a second
            // time, even when EnableControls throws.
            ativo_ = false;
            d_.EnableControls();
        }
    }
    ControlesSuspensos(const ControlesSuspensos&) = delete;
    ControlesSuspensos& operator=(const ControlesSuspensos&) = delete;

private:
    db::Dataset& d_;
    bool ativo_ = true;
};

} // namespace

// The fields lie side by side: bank 21 to 23, branch 24 to 28, its digit 29, account 30 to 41, its
// digit 42, and the name from 44 to 73. Column 43 is not read.
void FavorecidoA(const QString& linha, RegistroRetorno& r)
{
    r.fornecedor = Campo(linha, 44, 30);
    r.banco = Campo(linha, 21, 3);
    r.agencia = Campo(linha, 24, 5);
    r.digitoAgencia = Campo(linha, 29, 1);
    r.conta = Campo(linha, 30, 12);
    r.digitoConta = Campo(linha, 42, 1);
    r.campoTotal = FormaCampoTotal::Conta;
}

// No branch or account is set from this record, so the summary uses bank and name, where the
// account form would show empty parts between its separators.
void CedenteJ(const QString& linha, RegistroRetorno& r)
{
    r.fornecedor = Campo(linha, 62, 30);
    r.banco = Campo(linha, 18, 3);
    r.campoTotal = FormaCampoTotal::Nome;
}

QString CampoValor(const QString& linha, int inicio, int tamanho, RegistroRetorno& r)
{
    const QString texto = Campo(linha, inicio, tamanho);
    // A field at 120 with length 15 needs a line of at least 134 characters. A line of 130 would
    // leave 11 digits and read as an amount 10,000 times too small. The message is stored, not
    // thrown, so a record whose item is not found does not stop the job, and the first cut field
    // is the one reported. A wholly blank field is left to Centavos, which refuses it.
    if (!texto.isEmpty() && linha.size() < inicio + tamanho - 1 && !r.valorCortado)
        r.valorCortado = QStringLiteral("'%1' is not a valid integer value (the line ends inside %2/%3)").arg(texto).arg(inicio).arg(tamanho);
    return texto;
}

std::optional<ItemEncontrado> LeitorRetorno::localiza(RegistroRetorno& registro, TF_Processar_Retorno&)
{
    const std::optional<QVariantList> linha = LocalizaNumero(consulta(registro), registro.item);
    if (!linha)
        return std::nullopt;
    // After rownum the query must select the title first and the modality second. Without a second
    // column the modality is 0.
    return ItemEncontrado{linha->value(0), linha->size() > 1 ? linha->at(1) : QVariant(0)};
}

QStringList LeitorRetorno::consulta(const RegistroRetorno&) const
{
    return {QStringLiteral("Select ") + tagPrograma()
                + QStringLiteral(" rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from quira_fin.item_pagamento_eletronico "),
            QStringLiteral(" where sequencial_item_pagamento = :sequencial "), RetornoNaoProcessado};
}

// The variable must already point to a created screen, since it is used unchecked. The reader's
// inicio runs before the dataset is emptied, and its fim runs only when the whole file was read
// without error.
void ProcessaRetorno(LeitorRetorno& leitor, TF_Processar_Retorno** variavel)
{
    TF_Processar_Retorno& tela = **variavel;
    db::MemoryDataset& retorno = *tela.Q_Retorno;

    leitor.inicio(tela);
    retorno.Close();
    retorno.Open();
    if (!retorno.IsEmpty())
        retorno.Delete();

    // A file that cannot be read fails outside the try below, so that error carries no line number
    // and b_processa keeps its state.
    const QStringList linhas = LinhasDoArquivo(tela.Edit2->Text());
    const int quantidadeLinhas = int(linhas.size());
    tela.update();

    // Rows are many: the screen follows them once, at the end, not row by row.
    ControlesSuspensos suspensos(retorno);
    int proxima = 0;   // index of the next line to read
    int contador = 0;  // the reader's record counter
    int numeroLinha = 0;
    try {
        if (leitor.primeiraLinha() != LeitorRetorno::PrimeiraLinha::Lida) {
            // An empty file still has its header examined, as an empty line: a reader that takes a
            // flag from it fails there, rather than reading nothing as a confirmation to process.
            numeroLinha = 1;
            // Stays 0 for an empty file, so the loop does not start.
            proxima = std::min(1, quantidadeLinhas);
            if (leitor.primeiraLinha() == LeitorRetorno::PrimeiraLinha::Examinada)
                leitor.examinaPrimeiraLinha(quantidadeLinhas > 0 ? linhas.at(0) : QString(), tela);
        }
        while (proxima < quantidadeLinhas && (leitor.leAteOFim() || contador < quantidadeLinhas - 2)) {
            const QString& linha = linhas.at(proxima);
            numeroLinha = ++proxima;
            RegistroRetorno registro;
            // The two flags are independent: tratado asks for the lookup and a row, conta moves
            // the record counter. A line may be counted without giving a row.
            const LeitorRetorno::Reconhecimento r = leitor.reconhece(linha, registro, tela);
            if (r.tratado) {
                const std::optional<ItemEncontrado> item = leitor.localiza(registro, tela);
                if (item) {
                    retorno.Append();
                    // Follows the record counter, not the rows, so counted records that were not
                    // found leave gaps in the numbering.
                    retorno.FieldByName(QStringLiteral("ID"))->SetAsInteger(contador + 1);
                    PoeTexto(retorno, "CGC", registro.cgc);
                    PoeTexto(retorno, "FORNECEDOR", registro.fornecedor);
                    PoeNumero(retorno, "BANCO", registro.banco);
                    PoeTexto(retorno, "AGENCIA", registro.agencia);
                    PoeTexto(retorno, "DIGITO_AGENCIA", registro.digitoAgencia);
                    PoeNumero(retorno, "CONTA_CORRENTE", registro.conta);
                    PoeTexto(retorno, "DIGITO_CONTA_CORRENTE", registro.digitoConta);
                    // The summary reads the row's own columns, so this must come after the bank,
                    // branch and account are set. A model naming a column filled further down
                    // would find it still empty.
                    if (registro.campoTotal != FormaCampoTotal::Nenhum)
                        retorno.FieldByName(QStringLiteral("CAMPO_TOTAL"))->SetAsString(CampoTotal(retorno, registro));
                    PoeTexto(retorno, "NUMERO_PAGAMENTO", registro.item);
                    // Reached only for a record whose item was found.
                    if (registro.valorCortado)
                        throw EConvertError(*registro.valorCortado);
                    retorno.FieldByName(QStringLiteral("VALOR_DOCUMENTO"))->SetAsFloat(Valor(registro.valorDocumento, registro.centavosDocumento));
                    retorno.FieldByName(QStringLiteral("VALOR_PAGAMENTO"))->SetAsFloat(Valor(registro.valorPagamento, registro.centavosPagamento));
                    PoeTexto(retorno, "TIPO", registro.tipo);
                    PoeNumero(retorno, "TIPO_DOCUMENTO", registro.tipoDocumento);
                    PoeNumero(retorno, "FORMA_PAGAMENTO", registro.formaPagamento);
                    // The occurrences have to be in the row before indeciso and aceita are asked,
                    // since both receive the dataset.
                    for (int i = 0; i < 5; ++i)
                        PoeTexto(retorno, QStringLiteral("IR%1").arg(i + 1).toLatin1().constData(), registro.ocorrencias[size_t(i)]);
                    // A number set by the reader wins over the title from the lookup. A null title
                    // becomes empty text, because converting it to a number would show 0.
                    if (registro.numeroTitulo)
                        PoeTexto(retorno, "NUMERO_TITULO", *registro.numeroTitulo);
                    else
                        retorno.FieldByName(QStringLiteral("NUMERO_TITULO"))
                            ->SetAsString(item->tituloPagar.isNull() ? QString() : QString::number(item->tituloPagar.toLongLong()));
                    retorno.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"))->SetValue(item->modalidade);
                    const QDate vencimento = DataRetorno(registro.dataVencimento, registro.formatoData);
                    // A due date that cannot be read leaves the column null and the job goes on.
                    if (vencimento.isValid())
                        retorno.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(vencimento);
                    PoeNumero(retorno, "CODIGO_BANCO", registro.codigoBanco);
                    PoeNumero(retorno, "PROCESSAR", registro.processar);
                    // A record without a payment date is neither paid nor scheduled: left undecided.
                    const QString dataPagamento = trimControls(registro.dataPagamento);
                    // When either test holds, SITUACAO and DATA_PAGAMENTO are not touched and
                    // aceita is not asked.
                    if (!leitor.semData(dataPagamento) && !leitor.indeciso(retorno, tela)) {
                        if (leitor.aceita(retorno, tela)) {
                            const QDate pago = DataRetorno(dataPagamento, registro.formatoData);
                            // An accepted payment must have a real date, so an unreadable one
                            // stops the job. A rejected record does not have its date checked.
                            if (!pago.isValid())
                                throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(dataPagamento));
                            retorno.FieldByName(QStringLiteral("SITUACAO"))->SetAsString(QStringLiteral("OK"));
                            retorno.FieldByName(QStringLiteral("DATA_PAGAMENTO"))->SetAsDate(pago);
                        } else {
                            retorno.FieldByName(QStringLiteral("SITUACAO"))->SetAsString(QStringLiteral("REJEITADO"));
                            retorno.FieldByName(QStringLiteral("DATA_PAGAMENTO"))->Clear();
                        }
                    }
                    retorno.Post();
                }
            }
            // Outside the test for a found item, so the loop's limit counts records whether or not
            // they gave a row.
            if (r.conta)
                ++contador;
        }
    } catch (const EAbort&) {
        // The reader warned the user and gave up: nothing more to say.
        if (retorno.State() == db::dsInsert || retorno.State() == db::dsEdit)
            retorno.Cancel();
        // Leaves with its own type and no line number, and b_processa is not changed. Only the
        // unfinished row was cancelled; rows already posted remain.
        throw;
    } catch (const std::exception& e) {
        if (retorno.State() == db::dsInsert || retorno.State() == db::dsEdit)
            retorno.Cancel();
        // The list stops at the failing line, so the button is disabled before the error goes out.
        tela.b_processa->SetEnabled(false);
        // Errors of the application's own class carry their text as a QString; for others what()
        // is read as UTF-8.
        const auto* propria = dynamic_cast<const Exception*>(&e);
        LancaNaLinha(numeroLinha, propria ? propria->message() : QString::fromUtf8(e.what()), std::current_exception());
    }
    // Moves to the first row while the controls are still off, so they wake up on that row instead
    // of the last one appended.
    retorno.First();
    suspensos.libera();
    leitor.fim(tela);
}

} // namespace quira::bank_returns
