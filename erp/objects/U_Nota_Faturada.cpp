/*
 * Prints duplicates of invoices through two exports of the library, from a screen with marks or
 * from a batch command. Either way the chosen keys are first put in a key list (0 for invoices, 2
 * for titles), then the export is looked up by name and called with the address of a pointer to
 * the screen, whose queries, printer and text file it works with. The Gruvandale edition leaves a
 * Windows-1252 text file, which the batch command reads back and shows; the Pelquinza edition
 * prints through RDPrintDup, whose pages the batch command copies to its output on their way to
 * the printer.
 */
#include "erp/objects/U_Nota_Faturada.h"

#include "erp/objects/ConsultaTela.h"
#include "erp/objects/DialogosTexto.h"
#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Boleto_Nota_Saida.h"
#include "platform/base/Errors.h"
#include "platform/base/InstallationSettings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/devices/FormsPrinter.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace quira {

// ---------------------------------------------------------------------------------------------
std::optional<QByteArray> EmWindows1252(const QString& texto)
{
    // The characters of 0x80 to 0x9F, in byte order (U+0000: no character there).
    static const char16_t alto[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    QByteArray bytes;
    bytes.reserve(texto.size());
    // ASCII and U+00A0 to U+00FF keep their value as the byte. Anything else must be in the table,
    // where the index plus 0x80 is the byte: the en dash U+2013 stands at index 22 and becomes
    // 0x96. The control characters U+0080 to U+009F and both halves of a surrogate pair are not in
    // it, so they make the whole text fail.
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        int achado = -1;
        for (int i = 0; i < 32; ++i)
            if (alto[i] != 0 && alto[i] == u)
                achado = i;
        if (achado < 0)
            return std::nullopt;
        bytes.append(char(0x80 + achado));
    }
    return bytes;
}

void ArquivoTexto::Rewrite(const QString& caminho)
{
    // QFile must not be given another name while it is open, so a file still open from an earlier
    // job is closed first.
    if (arquivo_.isOpen())
        arquivo_.close();
    arquivo_.setFileName(caminho);
    linhas_ = 0;
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, arquivo_.errorString()));
}

void ArquivoTexto::WriteLn(const QString& linha)
{
    // Counted before the checks, so that the message for a refused line gives that line's own
    // number, starting from 1 after Rewrite.
    ++linhas_;
    if (!arquivo_.isOpen())
        throw Exception(QStringLiteral("O arquivo \"%1\" não está aberto para gravação.").arg(arquivo_.fileName()));
    // The whole line is converted before anything is written, so a refused character leaves no
    // half line in the file.
    const std::optional<QByteArray> bytes = EmWindows1252(linha);
    if (!bytes)
        throw Exception(QStringLiteral("A linha %1 do arquivo \"%2\" tem um caractere que a impressora não imprime: %3")
                            .arg(linhas_)
                            .arg(arquivo_.fileName(), linha.trimmed().left(60)));
    if (arquivo_.write(*bytes + QByteArray("\r\n")) < 0)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo_.fileName(), arquivo_.errorString()));
}

// Does nothing on a file that is not open, so a second call is harmless.
void ArquivoTexto::Close()
{
    if (!arquivo_.isOpen())
        return;
    // Writes are buffered, so a full disk or a lost port may show only here. The flush is done
    // apart because QFile::close ignores its errors, and the error text is taken before close
    // clears it.
    const bool ok = arquivo_.flush();
    const QString erro = arquivo_.errorString();
    arquivo_.close();
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo_.fileName(), erro));
}

// ---------------------------------------------------------------------------------------------
namespace {

// The columns of a duplicate, shared by the invoice's titles and by the invoice as one duplicate.
QString ClienteDuplicata()
{
    // NVL2 adds the comma only when there is a number: "Rua A" with 10 gives "Rua A, 10", and
    // without one stays "Rua A". The fragment holds the last columns of a SELECT list, so the text
    // before it must end in a comma and FROM must follow.
    return QStringLiteral("       c.razao_social, c.endereco || NVL2(c.numero, ', ' || c.numero, NULL) endereco, c.cidade descricao,\n"
                          "       c.uf, c.cep, c.cgc, c.inscricao_estadual\n");
}

} // namespace

QString SqlDuplicataGruvandale()
{
    // Gives one row for each open title. The WHERE clause already holds a condition, so whatever
    // is added must start with AND, or be the ORDER BY.
    return QStringLiteral("SELECT /*PRG #3122*/ tr.sequencial_titulo_receber, nf.data_emissao, nf.nota_saida, tr.valor,\n"
                          "       tr.numero_titulo, tr.data_vencimento,\n")
           + ClienteDuplicata()
           + QStringLiteral("  FROM quira_mat.nota_saida nf\n"
                            "  JOIN quira_fin.titulo_receber tr ON tr.sequencial_nota_saida = nf.sequencial_nota_saida\n"
                            "  JOIN quira_fin.cliente c ON c.codigo_cliente = nf.codigo_cliente\n"
                            " WHERE tr.data_baixa IS NULL\n");
}

namespace {

// The invoice's total as one duplicate numbered after the invoice, on the key of its first title.
QString SqlDuplicataMarchant()
{
    // Returns the same column names as SqlDuplicataGruvandale, so one reader can serve both.
    // Invoice 4521 becomes the single duplicate "4521-1" over its total, due on the day of issue.
    // Settled titles are not left out here, and an invoice without titles still gives a row, with
    // a null key.
    return QStringLiteral("SELECT /*PRG #3122*/ (SELECT MIN(t.sequencial_titulo_receber) FROM quira_fin.titulo_receber t\n"
                          "         WHERE t.sequencial_nota_saida = nf.sequencial_nota_saida) sequencial_titulo_receber,\n"
                          "       nf.data_emissao, nf.nota_saida, nf.valor_total valor, nf.nota_saida || '-1' numero_titulo,\n"
                          "       nf.data_emissao data_vencimento,\n")
           + ClienteDuplicata()
           + QStringLiteral("  FROM quira_mat.nota_saida nf\n"
                            "  JOIN quira_fin.cliente c ON c.codigo_cliente = nf.codigo_cliente\n"
                            " WHERE 1 = 1\n");
}

} // namespace

void ConfiguraImpressoraDuplicata(textprint::RDprint& impressora)
{
    // The common forms setup goes first, so that the page size and pitch below have the last word.
    ConfiguraImpressoraFormularios(impressora);
    impressora.TamanhoQteLinhas = 36;
    impressora.TamanhoQteColunas = 80;
    impressora.TamanhoQteLPP = textprint::LinesPerInch::Seis;
    impressora.FonteTamanhoPadrao = textprint::Pitch::S10cpp;
}

TF_Nota_Faturada::TF_Nota_Faturada(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_Nota_Faturada"), QStringLiteral("TF_Nota_Faturada")), baseDados_(baseDados)
{
    SetCaption(QStringLiteral("Nota Fiscal Faturada"));
    resize(820, 480);

    // MARCA is a constant 0 that gives the grid a column to tick. The left join keeps an invoice
    // in the list even when its client is not found. SEQUENCIAL_ROMANEIO has no grid column but
    // must stay in the statement, for it is read from the current row.
    Q_Nota_Fiscal = ConsultaTela(
        this, "Q_Nota_Fiscal", baseDados,
        {QStringLiteral("SELECT /*PRG #3122*/ 0 MARCA, NF.SEQUENCIAL_NOTA_SAIDA, NF.NOTA_SAIDA, NF.DATA_EMISSAO, NF.DATA_SAIDA,"),
         QStringLiteral("       C.RAZAO_SOCIAL, NF.VALOR_TOTAL, NF.SEQUENCIAL_ROMANEIO"),
         QStringLiteral("  FROM QUIRA_MAT.NOTA_SAIDA NF"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE"),
         QStringLiteral(" WHERE NF.CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA"),
         QStringLiteral(" ORDER BY NF.NOTA_SAIDA, NF.SEQUENCIAL_NOTA_SAIDA")});
    // The marks live only on the screen: edits stay in the cache, which is never applied.
    Q_Nota_Fiscal->SetCachedUpdates(true);
    DS_Nota_Fiscal = new db::DataSource(this);
    DS_Nota_Fiscal->setObjectName(QStringLiteral("DS_Nota_Fiscal"));
    DS_Nota_Fiscal->SetDataSet(Q_Nota_Fiscal);
    Q_Impressao_Duplicata = ConsultaTela(this, "Q_Impressao_Duplicata", baseDados, {});
    // COUNT without GROUP BY gives one row even when nothing matches, so QUANTIDADE is then 0 and
    // not an empty result.
    Q_VerificaMarchant = ConsultaTela(
        this, "Q_VerificaMarchant", baseDados,
        {QStringLiteral("SELECT /*PRG #3122*/ COUNT(*) QUANTIDADE"),
         QStringLiteral("  FROM QUIRA_VEN.PEDIDO P"),
         QStringLiteral("  JOIN QUIRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"),
         QStringLiteral(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
         QStringLiteral("   AND R.TIPO_COMISSAO = 3")});
    Q_Duplicata_Marchant = ConsultaTela(this, "Q_Duplicata_Marchant", baseDados, {});
    Q_Duplicata_Marchant->SQL().SetText(SqlDuplicataMarchant());
    Q_Titulo_Observacao = ConsultaTela(this, "Q_Titulo_Observacao", baseDados, {});
    // Made without an owner, unlike the queries, and therefore deleted in the destructor.
    RDPrintDup = new textprint::RDprint;
    ConfiguraImpressoraDuplicata(*RDPrintDup);
    TextoSQLDuplicata = SqlDuplicataGruvandale();

    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Nota_Fiscal);
    struct Coluna {
        const char* campo;
        const char* titulo;
    };
    // The captions hold accents and are decoded as UTF-8, while the field names are plain ASCII.
    // Only MARCA can be edited; its box writes 1 or 0.
    for (const Coluna& c : {Coluna{"MARCA", ""}, Coluna{"NOTA_SAIDA", "Nota"}, Coluna{"DATA_EMISSAO", "Emissão"},
                            Coluna{"DATA_SAIDA", "Saída"}, Coluna{"RAZAO_SOCIAL", "Cliente"},
                            Coluna{"VALOR_TOTAL", "Valor"}}) {
        ui::grid::TColumn* coluna = DBGrid1->Columns().Add();
        coluna->SetFieldName(QString::fromLatin1(c.campo));
        coluna->Title().SetCaption(QString::fromUtf8(c.titulo));
        if (qstrcmp(c.campo, "MARCA") == 0)
            coluna->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"));
        else
            coluna->SetReadOnly(true);
    }
    layout->addWidget(DBGrid1, 1);
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    B_Gruvandale = new ui::TButton(this, QStringLiteral("B_Gruvandale"), QStringLiteral("Duplicata Gruvandale"));
    linha->addWidget(B_Gruvandale);
    B_Pelquinza = new ui::TButton(this, QStringLiteral("B_Pelquinza"), QStringLiteral("Duplicata Pelquinza"));
    linha->addWidget(B_Pelquinza);
    B_Sair = new ui::TButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    linha->addWidget(B_Sair);
    layout->addLayout(linha);

    B_Gruvandale->OnClick = [this](QObject* s) { B_GruvandaleClick(s); };
    B_Pelquinza->OnClick = [this](QObject* s) { B_PelquinzaClick(s); };
    B_Sair->OnClick = [this](QObject*) { Close(); };
    // Opened last, when the grid, its columns and the data source are in place.
    AbreNotas();
}

TF_Nota_Faturada::~TF_Nota_Faturada()
{
    delete RDPrintDup;
}

void TF_Nota_Faturada::AbreNotas()
{
    // Running the statement again brings each MARCA back as the constant 0.
    Q_Nota_Fiscal->Close();
    Q_Nota_Fiscal->Open();
}

bool TF_Nota_Faturada::Marca(qint64 sequencial, bool marcado)
{
    return MarcaLinha(*Q_Nota_Fiscal, QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), sequencial, marcado);
}

QList<qint64> TF_Nota_Faturada::Marcadas() const
{
    // The current invoice stays current: the Gruvandale fallback reads its load list.
    return LinhasMarcadas(*Q_Nota_Fiscal, QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
}

void TF_Nota_Faturada::ListaNotas(const QList<qint64>& notas)
{
    // Fills list 0 alone; the Pelquinza button works out the open titles and puts them in list 2
    // itself.
    ListaClausulaIn(baseDados_, 0, notas);
}

void TF_Nota_Faturada::ListaTitulos(const QList<qint64>& titulos)
{
    ListaClausulaIn(baseDados_, 2, titulos);
}

bool TF_Nota_Faturada::chama(const char* exportacao)
{
    // An unset Entrada and a name the library lacks both end in the warning and false.
    auto imprime = Entrada ? reinterpret_cast<erp::DuplicatePrintExport>(Entrada(exportacao)) : nullptr;
    if (!imprime) {
        ui::MessageDlg(QStringLiteral("A biblioteca não tem a impressão desta duplicata."), ui::mtWarning, ui::mbOKOnly);
        return false;
    }
    // A page range belongs to the job it was chosen for.
    RDPrintDup->fromPage = 0;
    RDPrintDup->toPage = 0;
    // The export takes the address of a pointer to the screen, so a local variable is needed to
    // hold `this`; it lives only as long as the call.
    TF_Nota_Faturada* tela = this;
    imprime(&tela);
    return true;
}

void TF_Nota_Faturada::B_GruvandaleClick(QObject*)
{
    const QList<qint64> notas = Marcadas();
    if (notas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Marque as notas a imprimir."), ui::mtWarning, ui::mbOKOnly);
        return;
    }
    // The list must be filled before the call, because the export picks its invoices from list 0.
    ListaNotas(notas);
    chama("ex_impressao_duplicata_gruvandale");
}

void TF_Nota_Faturada::B_PelquinzaClick(QObject*)
{
    const QList<qint64> notas = Marcadas();
    if (notas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Marque as notas a imprimir."), ui::mtWarning, ui::mbOKOnly);
        return;
    }
    db::Query titulos;
    titulos.SetDatabaseName(baseDados_);
    // Must come before titulos.Open(), whose subselect reads list 0 to find the titles of the
    // marked invoices.
    ListaNotas(notas);
    titulos.SQL().Assign({QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM QUIRA_FIN.TITULO_RECEBER T"),
                          QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_SAIDA IN (SELECT CI.NUMERO FROM QUIRA.CLAUSULA_IN CI WHERE CI.CHAVE = 0)"),
                          QStringLiteral("   AND T.DATA_BAIXA IS NULL")});
    titulos.Open();
    QList<qint64> chaves;
    for (; !titulos.Eof(); titulos.Next())
        chaves << std::llround(titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
    // When every title of the marked invoices is settled, an empty list is passed on and the
    // export is still called.
    ListaTitulos(chaves);
    chama("ex_impressao_duplicata_pelquinza");
}

// ---------------------------------------------------------------------------------------------
namespace {

// The batch's dialogs: the special-conditions box answered with the given text, or cancelled.
class DialogosDuplicata : public DialogosTexto {
public:
    DialogosDuplicata(QTextStream& out, std::optional<QString> resposta) : DialogosTexto(out), out_(out), resposta_(std::move(resposta)) {}
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        // The optional keeps "no text given" apart from an empty text: `--condicoes ""` answers
        // the box with nothing in it, while leaving the option out goes to the base class.
        if (!resposta_)
            return DialogosTexto::InputQuery(caption, prompt, value);
        out_ << caption << ": " << *resposta_ << Qt::endl;
        value = *resposta_;
        return true;
    }

private:
    QTextStream& out_;
    std::optional<QString> resposta_;
};

// Every page of every job written out before it goes on to the printer.
class EcoImpressora : public textprint::TextPrintBackend {
public:
    EcoImpressora(QTextStream& out, std::shared_ptr<textprint::TextPrintBackend> impressora) : out_(out), impressora_(std::move(impressora)) {}
    void output(const textprint::TextDocument& paginas) override
    {
        // The pages are written before the printer gets them, so the text is there even if
        // printing then throws. The counter runs on across jobs: after a job of three pages, the
        // next one starts at page 4.
        for (int pg = 0; pg < paginas.pageCount(); ++pg) {
            out_ << "--- page " << (++contador_) << " ---" << Qt::endl;
            for (const QString& l : paginas.pageLines(pg))
                out_ << l << Qt::endl;
        }
        impressora_->output(paginas);
    }

private:
    QTextStream& out_;
    std::shared_ptr<textprint::TextPrintBackend> impressora_;
    int contador_ = 0;
};

QString Visivel(const QByteArray& linha)
{
    QString r;
    for (char b : linha) {
        // A plain char may be signed, and an accented letter would then be negative and pass for a
        // control byte below 0x20.
        const auto u = uchar(b);
        if (u == 0x1B)
            r += QStringLiteral("<ESC>");
        else if (u < 0x20)
            r += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            r += QChar(u); // Windows-1252 and Latin-1 agree on every letter the forms carry
    }
    return r;
}

} // namespace

int ImprimeDuplicataSemTela(const QStringList& argumentos, const EntradaBiblioteca& entrada, QTextStream& out,
                            const QString& baseDados)
{
    const QString uso = QStringLiteral("usage: duplicata gruvandale NOTA... | duplicata pelquinza TITULO... [--condicoes TEXTO]");
    if (argumentos.size() < 2) {
        out << uso << Qt::endl;
        return 2;
    }
    const QString edicao = argumentos.first();
    if (edicao != QLatin1String("gruvandale") && edicao != QLatin1String("pelquinza")) {
        out << "unknown edition \"" << edicao << "\" (gruvandale or pelquinza)" << Qt::endl;
        return 2;
    }
    QList<qint64> chaves;
    std::optional<QString> condicoes;
    for (int i = 1; i < argumentos.size(); ++i) {
        // The option counts only for pelquinza and with a text after it; otherwise it falls
        // through to the number check and is refused as not a key. `pelquinza 101 102 --condicoes
        // X` gives the keys 101 and 102 and the text X, and when the option is repeated the last
        // text stands.
        if (argumentos[i] == QLatin1String("--condicoes") && edicao == QLatin1String("pelquinza") && i + 1 < argumentos.size()) {
            condicoes = argumentos[++i];
            continue;
        }
        bool ok = false;
        const qint64 k = argumentos[i].toLongLong(&ok);
        // Refuses text, numbers too large for 64 bits, zero and negatives, and ends the command
        // before anything is printed.
        if (!ok || k <= 0) {
            out << "not a key: \"" << argumentos[i] << "\"" << Qt::endl << uso << Qt::endl;
            return 2;
        }
        chaves << k;
    }
    if (chaves.isEmpty()) {
        out << uso << Qt::endl;
        return 2;
    }
    const char* exportacao = edicao == QLatin1String("gruvandale") ? "ex_impressao_duplicata_gruvandale"
                                                                   : "ex_impressao_duplicata_pelquinza";
    // Looked up before the screen is made, since its constructor already opens the invoice query.
    auto imprime = entrada ? reinterpret_cast<erp::DuplicatePrintExport>(entrada(exportacao)) : nullptr;
    if (!imprime) {
        out << "the library has no " << exportacao << Qt::endl;
        return 2;
    }
    // The order matters: locals are destroyed in reverse, so `instalados` goes before the dialogs
    // it points to, and the screen inside the try goes before both.
    DialogosDuplicata dialogos(out, condicoes);
    DialogosInstalados instalados(&dialogos);
    try {
        TF_Nota_Faturada tela(nullptr, baseDados);
        const QString destino = installationSetting(devices::FormsPrinterSetting).value_or(QString());
        if (edicao == QLatin1String("gruvandale")) {
            // Marking also makes the first invoice the current row, whose load list the Gruvandale
            // fallback reads; a key not in the company's list stops the job here.
            if (!tela.Marca(chaves.first()))
                throw Exception(QStringLiteral("Nota %1 não encontrada na empresa atual.").arg(chaves.first()));
            tela.ListaNotas(chaves);
            TF_Nota_Faturada* p = &tela;
            imprime(&p);
            // QFile keeps its name after it is closed, so the path the export wrote to can still
            // be asked for.
            const QString caminho = tela.ArquivoDuplicata.Caminho();
            out << caminho << Qt::endl;
            QFile arquivo(caminho);
            if (!arquivo.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
            // Splitting at LF leaves a CR at the end of each line and an empty piece after the
            // last LF. Just that empty piece is skipped: a blank line of the form is still "\r"
            // and is shown as a blank line.
            for (const QByteArray& l : arquivo.readAll().split('\n')) {
                if (!l.isEmpty())
                    out << Visivel(l.endsWith('\r') ? l.chopped(1) : l) << Qt::endl;
            }
            out << "sent to " << destino << Qt::endl;
        } else {
            // Nobody can answer the setup here: it is confirmed as it stands.
            tela.RDPrintDup->setupDialog = [](textprint::RDprint&) { return true; };
            // The forms printer is wrapped, not replaced, so the job still prints while its pages
            // are copied to `out`. This has to be set before the export runs.
            tela.RDPrintDup->setPrinterBackend(
                std::make_shared<EcoImpressora>(out, std::make_shared<textprint::FormsPrinterBackend>()));
            tela.ListaTitulos(chaves);
            TF_Nota_Faturada* p = &tela;
            imprime(&p);
            out << "printed to " << destino << Qt::endl;
        }
        return 0;
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
    }
    // Reached only through the handlers above, after the cause was printed.
    return 2;
}

} // namespace quira
