// The payable-title list and record screens on a small fixture of six titles (A to F) with the
// server and workstation dates pinned at 17/12/2026: the state table, the search, the rules of
// the title row, the record screen's modes and close, and the opener's path.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/payables/ValorTituloPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/report/TextMeasure.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/grid/DBGrid.h"
#include "platform/ui/grid/GridRow.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace quira::test {
namespace {

// Drives the list and the record screen through their own controls and handlers, then checks the
// dataset, the controls or the stored rows. The record screen is modal, so the checks on it sit in
// a function given to SetModalDriver, which runs while the screen is open and normally ends by
// closing it. Message boxes are scripted beforehand through dialogos. SQL run by a test reaches
// the screen on the next search, which is why estados() is called again after a script.
// Q_TituloPagar is shared by list and record screen, so its state and current row carry over
// between the two.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));

// Several expectations rest on values here. Five days of allowed emission give the window 12/12 to
// 17/12, ALTERA_TITULO_PAGAR = 0 makes an approved title open for viewing, and the 30 bounds the
// term to the due date. QUIRA is linked to both species and CAIXA to TIT alone. Currency 2 is
// configured as the first foreign one but has no INDICE row, so tests that need dollars add it.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Quira Alimentos', 1);
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Quira Filial', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 2);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('CAIXA', 1);
INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, APROVACAO_PAGAMENTO, RECIBO_TITULO_PAGAR) VALUES (1, 2, 1, 1);
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Maria', 'QUIRA', 1);
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (2, 'Carlos', 'CAIXA', 0);
INSERT INTO QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 0, 30);
INSERT INTO QUIRA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5);
INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'TIT', 'Título');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 2, 'QUIRA');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (2, 1, 'QUIRA');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (3, 2, 'CAIXA');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (101, 'Aços Paulista Ltda');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (102, 'Cordeiro S.A.');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 341, 1234);
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 1, '123');
INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO) VALUES (1, 1, 1, TO_DATE('22/12/2026', 'DD/MM/YYYY'));
)SQL";

// One row of the title table below. The dates are DD/MM/YYYY text handed to TO_DATE, and a null
// baixa means the title is open. usuario becomes USUARIO_CRIACAO, which decides what a restricted
// user may see.
struct Titulo {
    int chave;
    const char* numero;
    const char* vencimento;
    double valor;
    const char* baixa;
    const char* usuario;
};
// A (open, overdue), B (due today), C, D (settled), E (settled), F (in a batch not returned).
const Titulo Titulos[] = {
    {1, "AB-1", "16/12/2026", 100.00, nullptr, "QUIRA"},   {2, "ab-2", "17/12/2026", 250.00, nullptr, "QUIRA"},
    {3, "XAB", "20/12/2026", 99.99, nullptr, "CAIXA"},     {4, "D-4", "15/12/2026", 1000.00, "10/12/2026", "QUIRA"},
    {5, "E-5", "18/12/2026", 80.00, "10/12/2026", "QUIRA"}, {6, "F-6", "22/12/2026", 1500.00, nullptr, "QUIRA"},
};

// Shared by the tests of the later namespace blocks as well, since an unnamed namespace reopened
// in the same source file is the same namespace. Each test gets a new database with the six titles
// and a session for QUIRA, and opens the list itself, so it can change data or user beforehand.
class PagarTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        Clock::setFixed(Agora);
        banco_ = createTestDatabase(TestContent::Schema);
        // The rows are written through the database's own session; the user's session is opened
        // later by conecta and finds them there.
        db::Session* conexao_ = &banco_->session();
        conexao_->executeScript(QString::fromUtf8(Fixture));
        for (const Titulo& t : Titulos) {
            // One statement serves open and settled titles. A null :b makes TO_DATE return null
            // and the CASE leave VALOR_PAGO null; with a date the title counts as paid in full, so
            // D gets DATA_BAIXA 10/12/2026 and VALOR_PAGO 1000. The due date is also stored as the
            // original due date.
            conexao_->execute(
                QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                               "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, "
                               "VALOR, ORIGEM, USUARIO_CRIACAO, DATA_BAIXA, VALOR_PAGO) VALUES (:k, 1, 1, 101, :n, 2, 1, TO_DATE('01/12/2026', "
                               "'DD/MM/YYYY'), TO_DATE(:v, 'DD/MM/YYYY'), TO_DATE(:v, 'DD/MM/YYYY'), :valor, 'D', :u, TO_DATE(:b, 'DD/MM/YYYY'), "
                               "CASE WHEN :b IS NULL THEN NULL ELSE :valor END)"),
                {{QStringLiteral("k"), db::Value::integer(t.chave)},
                 {QStringLiteral("n"), db::Value::text(QString::fromLatin1(t.numero))},
                 {QStringLiteral("v"), db::Value::text(QString::fromLatin1(t.vencimento))},
                 {QStringLiteral("valor"), db::Value::real(t.valor)},
                 {QStringLiteral("u"), db::Value::text(QString::fromLatin1(t.usuario))},
                 {QStringLiteral("b"), t.baixa ? db::Value::text(QString::fromLatin1(t.baixa)) : db::Value::null()}});
        }
        // Puts title F into the electronic payment batch of the fixture, with its full value of
        // 1500. The "PagFor" filter finds F through this row.
        conexao_->execute(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                         "SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, 1, 6, 1500)"));
        conecta(QStringLiteral("QUIRA"));
        // Collects the messages of exceptions that reach the application handler, so that a test
        // can assert there were none. The program's own Exception carries its text in message();
        // other exceptions are read through what(). The handler captures this fixture and is
        // therefore removed first in TearDown.
        ui::Application().OnException = [this](QObject*, const std::exception& e) {
            const auto* known = dynamic_cast<const Exception*>(&e);
            erros << (known ? known->message() : QString::fromUtf8(e.what()));
        };
    }
    // Takes things down in the reverse order of use: the handler that points at this fixture, the
    // form with its queries, the database component, the session it was attached to, and last the
    // database itself.
    void TearDown() override
    {
        ui::Application().OnException = nullptr;
        if (lista)
            lista->Free();
        lista = nullptr;
        base_.reset();
        sessao_.reset();
        banco_.reset();
        Clock::reset();
        UiTest::TearDown();
    }

    // Replaces the session by one of another user. base_ holds a raw pointer to the session, so it
    // is destroyed before sessao_ is overwritten and is built again on the new one. Call it before
    // mostra(), because a list that is already open works through the old connection.
    void conecta(const QString& usuario)
    {
        base_.reset();
        sessao_ = banco_->openSessionAs(usuario);
        sessao_->setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(sessao_.get());
    }

    // Creates and shows a list but does not free an earlier one. A test that wants a second list
    // must free the first, as the academic part of OriginItemsAndContract does.
    TF_Titulo_Pagar* mostra()
    {
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        lista->Show();
        return lista;
    }

    // The returns wizard's opening of a payable: the list created hidden and opened for a
    // company, the return's fields set, a new title inserted (the record screen not yet shown).
    void abreDevolucao()
    {
        // Frees a list left from an earlier call or from mostra(), so that a test can follow this
        // path several times.
        if (lista)
            lista->Free();
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        F_Titulo_Pagar = lista;
        lista->AbreParaInclusao();
        // The return's fields are set before the Insert at the end, because the new row is filled
        // from them: the opener test stores a title of 55.5 without ever typing a value.
        lista->utiliza_devolucao = 1;
        lista->v_EmpresaDevolucao = 1;
        lista->v_ClienteDevolucao = 101;
        lista->v_ValorDevolucao = 55.5;
        lista->F_Detalhe()->AtivaOuDesativa = true;
        lista->F_Detalhe()->b_parcela->SetEnabled(false);
        lista->Q_TituloPagar->Insert();
    }

    // The fixture's titles are named by their keys: 1 is A ... 6 is F.
    static QString letra(db::Query* q)
    {
        // Turns the key into a letter by offset, so key 3 gives 'A' + 2 = C. A title inserted by a
        // test would show as a letter after F.
        return QString(QChar(u'A' + q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger() - 1));
    }
    // Reads the listed titles as sorted letters, so the comparison says which titles are listed
    // and nothing about their order. A closed query gives "<fechada>", which keeps it apart from a
    // search that found nothing. The cursor is left at the end, so callers locate a row again
    // before working on it.
    QStringList numeros()
    {
        QStringList n;
        db::Query* q = lista->Q_TituloPagar;
        if (!q->Active())
            return {QStringLiteral("<fechada>")};
        for (q->First(); !q->Eof(); q->Next())
            n << letra(q);
        n.sort();
        return n;
    }
    // Sets the three state boxes and searches, after clearing "PagFor" so that an earlier use of
    // that filter does not narrow the result. Tests also call it to read again rows that a script
    // has just changed.
    void estados(bool a, bool l, bool v)
    {
        lista->CheckBox4->SetChecked(false);
        lista->CheckBox1->SetChecked(a);
        lista->CheckBox2->SetChecked(l);
        lista->CheckBox3->SetChecked(v);
        lista->B_PesquisaClick(nullptr);
    }
    QVariant valor(const QString& sql)
    {
        const db::Value v = sessao_->queryValue(sql);
        switch (v.type) {
        case db::ValueType::Null: return {};
        case db::ValueType::Integer: return QString::number(v.i);
        case db::ValueType::Float: return QString::number(v.f, 'g', 17);
        case db::ValueType::Blob: return QString::fromUtf8(v.b);
        default: return v.s;
        }
    }

    ui::TScopedDialogs dialogos;
    // Raw pointer to the current list; mostra() or abreDevolucao() sets it and TearDown frees it.
    TF_Titulo_Pagar* lista = nullptr;
    QStringList erros;
    // Declared in order of dependence, so that the members are destroyed from base_ back to banco_
    // even where TearDown has not reset them.
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Session> sessao_;
    std::unique_ptr<db::Database> base_;
};

// Every column of a printout lies on the page, after the one before it, and is wide enough for
// its title and for the widest text it prints (an amount of millions, a full date).
void ColunasCabem(const report::Report& r, int colunas, const QString& dinheiro, const QString& data, const QStringList& datas)
{
    const double largura = r.bandWidthMm();
    ASSERT_GT(largura, 190.0);
    // Starts below zero so that a first column placed at the left edge, at 0, still passes the
    // "after the one before" check.
    double anterior = -1;
    for (int n = 1; n <= colunas; ++n) {
        // Title and data text are paired by number alone, ppLabelColuna3 with ppDBText3. Numbering
        // starts at 1 and must have no gaps, as a name that is not found ends the check with the
        // column's number.
        const auto* titulo = r.find<report::Label>(QStringLiteral("ppLabelColuna%1").arg(n));
        const auto* texto = r.find<report::DataText>(QStringLiteral("ppDBText%1").arg(n));
        ASSERT_TRUE(titulo && texto) << n;
        const QRectF b = texto->boundsMm();
        EXPECT_LE(b.right(), largura) << n;
        // Strictly greater: a column that begins exactly at the right edge of its neighbour fails
        // as well.
        EXPECT_GT(b.left(), anterior) << n;
        anterior = b.right();
        EXPECT_LE(report::TextMeasure::width(titulo->caption(), titulo->font()), titulo->boundsMm().width()) << titulo->caption().toStdString();
        // Picks the sample by the kind of field. A field with a display format is measured with
        // the money text, a field named in datas with the date, and other fields get no sample and
        // skip the width check. DATA_VENCIMENTO, for example, must have room for 28/12/2026.
        const QString amostra = !texto->displayFormat().isEmpty() ? dinheiro : datas.contains(texto->field()) ? data : QString();
        if (!amostra.isEmpty()) {
            EXPECT_LE(report::TextMeasure::width(amostra, texto->font()), b.width()) << texto->field().toStdString();
        }
    }
}

TEST_F(PagarTest, StateTableLists)
{
    mostra();
    EXPECT_EQ(numeros(), (QStringList{"B", "C", "F"}));   // defaults: Abertos only
    EXPECT_EQ(lista->Combo_Empresa->Text(), QStringLiteral("<Todas>"));
    // a, l and v stand for Abertos, Liquidados and Vencidos. A fell due on 16/12 and shows up only
    // with Vencidos; B, due today, is not overdue. Liquidados with Vencidos gives A and D: of the
    // settled titles D (15/12) is past its date, while E (18/12) drops out. No box at all sets no
    // condition and gives the same six titles as the three together.
    const struct {
        bool a, l, v;
        QStringList esperados;
    } casos[] = {
        {true, false, false, {"B", "C", "F"}},          {true, true, false, {"B", "C", "D", "E", "F"}},
        {true, false, true, {"A", "B", "C", "F"}},      {false, true, false, {"D", "E"}},
        {false, true, true, {"A", "D"}},                {false, false, true, {"A"}},
        {true, true, true, {"A", "B", "C", "D", "E", "F"}}, {false, false, false, {"A", "B", "C", "D", "E", "F"}},
    };
    for (const auto& c : casos) {
        // The searches run one after another on the same form, so a condition left over from one
        // case would show up in the next.
        estados(c.a, c.l, c.v);
        EXPECT_EQ(numeros(), c.esperados) << c.a << c.l << c.v;
    }
    // "PagFor" ticks Abertos and Vencidos and lists the title in a batch not yet returned;
    // ticking Liquidados clears it.
    lista->CheckBox1->SetChecked(false);
    lista->CheckBox4->SetChecked(true);
    // The test calls the click handler itself after setting the box; the ticking of Abertos and
    // Vencidos checked below is that handler's work.
    lista->CheckBox4Click(nullptr);
    EXPECT_TRUE(lista->CheckBox1->Checked());
    EXPECT_TRUE(lista->CheckBox3->Checked());
    lista->B_PesquisaClick(nullptr);
    // F alone remains, since SetUp put no other title into a payment batch.
    EXPECT_EQ(numeros(), (QStringList{"F"}));
    lista->CheckBox2->SetChecked(true);
    lista->CheckBox2Click(nullptr);
    EXPECT_FALSE(lista->CheckBox4->Checked());
}

TEST_F(PagarTest, RowColoursFollowTheWorkstationDate)
{
    mostra();
    estados(true, true, true);
    // Colours are gathered by title letter, so the expectations do not depend on the order in
    // which the list returns its rows.
    QMap<QString, ui::TColor> cores;
    db::Query* q = lista->Q_TituloPagar;
    int linha = 0;
    for (q->First(); !q->Eof(); q->Next(), ++linha) {
        // The draw handler gets a hand-made cell, with the dataset standing on the row it
        // describes. The cell starts with clWindowText, so a title the handler does not colour
        // keeps that value; this is how "normal" is recognised for D and E.
        ui::grid::GridCellDraw cell{ui::grid::GridRow(q, linha, q->CurrentIndex()), lista->DBGrid1->Columns()[0], false, false,
                                    ui::clWindow, ui::clWindowText, QFont(), QPixmap(), QPoint()};
        lista->DBGrid1DrawColumnCell(cell);
        cores[letra(q)] = cell.TextColor;
    }
    // Red needs a title that is both past due and open. D was due on 15/12, earlier than A, yet
    // stays in the normal colour because it is settled.
    EXPECT_EQ(cores["A"], ui::clRed);
    for (const char* azul : {"B", "C", "F"})
        EXPECT_EQ(cores[azul], ui::clBlue) << azul;
    for (const char* normal : {"D", "E"})
        EXPECT_EQ(cores[normal], ui::clWindowText) << normal;
}

TEST_F(PagarTest, CaixaSeesOnlyItsOwnTitles)
{
    // The user is changed before the list exists, so that its queries run in CAIXA's session.
    // CAIXA has VISUALIZAR_TITULO_PAGAR = 0 and created title C alone, which is the one title it
    // may see.
    conecta(QStringLiteral("CAIXA"));
    mostra();
    estados(true, true, true);
    EXPECT_EQ(numeros(), (QStringList{"C"}));
}

TEST_F(PagarTest, SearchByValueNumberAndConversionError)
{
    mostra();
    lista->CheckBox1->SetChecked(true);
    lista->CheckBox2->SetChecked(true);
    lista->CheckBox3->SetChecked(true);
    // Entry 9 is the title's value, as the SQL checked below shows. ComboBox1Change has to run
    // before the operator is chosen, and the operator is looked up by its text, not by a fixed
    // position.
    lista->ComboBox1->SetItemIndex(9);
    lista->ComboBox1Change(nullptr);
    lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(QStringLiteral("<=")));
    lista->Word_Search->SetText(QStringLiteral("100"));
    lista->B_PesquisaClick(nullptr);
    // At most 100 keeps A (100,00), C (99,99) and E (80,00). A lies exactly on the limit and
    // belongs to the result.
    EXPECT_EQ(numeros(), (QStringList{"A", "C", "E"}));
    lista->SelecionaEmpresa(1);
    // Closing the company box searches again by itself and must keep the value condition. The
    // result does not change, because the six titles belong to company 1.
    lista->Combo_EmpresaCloseUp(nullptr);
    EXPECT_EQ(numeros(), (QStringList{"A", "C", "E"}));
    // The value goes in as a bound parameter, so the text typed by the user does not become part
    // of the statement.
    EXPECT_TRUE(lista->Q_TituloPagar->SQL().Text().contains(QStringLiteral("T.VALOR <= :VALOR")));

    lista->SelecionaEmpresa(0);
    lista->ComboBox1->SetItemIndex(0);
    lista->ComboBox1Change(nullptr);
    lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(QStringLiteral("Iniciado")));
    lista->Word_Search->SetText(QStringLiteral("ab"));
    lista->B_PesquisaClick(nullptr);
    // Typing "ab" finds AB-1 but not ab-2: the typed text is compared in upper case with the
    // number as it is stored. XAB is left out because the letters do not stand at its start.
    ASSERT_EQ(lista->Q_TituloPagar->RecordCount(), 1);
    EXPECT_EQ(lista->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("AB-1"));

    lista->ComboBox1->SetItemIndex(9);
    lista->ComboBox1Change(nullptr);
    lista->Word_Search->SetText(QStringLiteral("cem"));
    // The text "cem" cannot be read as a number. The error must reach the caller, and the query
    // must end up closed so that the rows of the previous search are not taken for the answer.
    EXPECT_THROW(lista->B_PesquisaClick(nullptr), EConvertError);
    EXPECT_FALSE(lista->Q_TituloPagar->Active());
}

TEST_F(PagarTest, RulesOfTheTitleRow)
{
    mostra();
    db::Query* q = lista->Q_TituloPagar;
    // QUIRA's new title: DUP (before TIT), today's emission, the connection's company.
    q->Insert();
    // The fixture links QUIRA to TIT first and to DUP second, so getting DUP here shows that the
    // suggestion follows the species code and not the order of the links.
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString(), QStringLiteral("DUP"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate(), QDate(2026, 12, 17));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 1);
    // Fills what a title needs to be accepted, so that the refusals below come from the one value
    // each case changes.
    auto preenche = [q] {
        q->FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(QStringLiteral("NOVO-1"));
        q->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsInteger(101);
        q->FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))->SetAsString(QStringLiteral("Aços Paulista Ltda"));
        q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(QDate(2026, 12, 30));
        q->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10);
    };
    preenche();
    // The cases build on one another: the row stays in insert state after a refusal and keeps its
    // values. The second case therefore takes the discount back to 0 first, or the rule about the
    // discount date would answer before the emission rule.
    const struct {
        const char* caso;
        std::function<void()> ajuste;
        QString mensagem;   // empty: accepted
    } casos[] = {
        {"discount without date", [q] { q->FieldByName(QStringLiteral("DESCONTO"))->SetAsFloat(10); },
         QString::fromUtf8("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!")},
        {"emission 11/12", [q] {
             q->FieldByName(QStringLiteral("DESCONTO"))->SetAsFloat(0);
             // One day before the window opens: 17/12 less the five days of the parameter is
             // 12/12.
             q->FieldByName(QStringLiteral("DATA_EMISSAO"))->SetAsDate(QDate(2026, 12, 11));
         },
         QString::fromUtf8("Data de Emissão não permitida!\n Informe uma data entre 12/12/2026 e 17/12/2026")},
    };
    for (const auto& c : casos) {
        c.ajuste();
        (*dialogos).ExpectMessage(c.mensagem);
        // A refusal shows its message and then raises EAbort. The row must remain in insert state,
        // so the user can correct it without typing it again.
        EXPECT_THROW(q->Post(), EAbort) << c.caso;
        EXPECT_EQ(q->State(), db::dsInsert) << c.caso;
    }
    // The first day of the window is itself allowed, so this date posts where 11/12 was refused.
    q->FieldByName(QStringLiteral("DATA_EMISSAO"))->SetAsDate(QDate(2026, 12, 12));
    // These three columns are emptied on purpose: the save must fill the bank number with "." and
    // the two amounts with 0.
    q->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->Clear();
    q->FieldByName(QStringLiteral("MULTA"))->Clear();
    q->FieldByName(QStringLiteral("MORA_DIARIA"))->Clear();
    // Three separate steps: Post checks the row and keeps it in the cache, ApplyUpdates writes it
    // to the database, and CommitUpdates closes the cached change. The SQL checks below need the
    // second step.
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    const double chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    const QString onde = QStringLiteral(" FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = %1").arg(chave);
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO") + onde).toString(), QStringLiteral("."));
    // In SQL a sum with a null is null, so a result of 0 shows that both MULTA and MORA_DIARIA
    // were stored as numbers.
    EXPECT_EQ(valor(QStringLiteral("SELECT MULTA + MORA_DIARIA") + onde).toString(), QStringLiteral("0"));

    // With share rows, the term from emission to due date is at most 30 days.
    sessao_->executeScript(QStringLiteral("INSERT INTO QUIRA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (9, 'Despesas', 'D');\n"
                                          "INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (9, 'Gerais', 9);\n"
                                          "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                                          "VALUES (1, %1, 9, 10);").arg(chave));
    // The term rule looks at the share rows loaded in this dataset. It is opened by hand for the
    // new title because the record screen, which would normally be in use here, is not shown.
    lista->F_Detalhe()->Q_Custo_Titulo_Pagar->Close();
    lista->F_Detalhe()->Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
    lista->F_Detalhe()->Q_Custo_Titulo_Pagar->Open();
    q->Edit();
    // From 01/12 to 31/12 is exactly 30 days and is accepted; 01/01/2027 in the next edit makes 31
    // and is refused.
    q->FieldByName(QStringLiteral("DATA_EMISSAO"))->SetAsDate(QDate(2026, 12, 1));
    q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(QDate(2026, 12, 31));
    q->Post();
    q->Edit();
    q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(QDate(2027, 1, 1));
    (*dialogos).ExpectMessage(QStringLiteral("Data vencimento maior que 30 dias!"));
    EXPECT_THROW(q->Post(), EAbort);
    // Cancel drops the refused edit, and CancelUpdates also drops the accepted one of 31/12, which
    // was posted but not applied. Without it the next ApplyUpdates would write that change.
    q->Cancel();
    q->CancelUpdates();

    // Qualifying occurrences of 100 and 50 make the rebate 150.
    sessao_->executeScript(QStringLiteral(
        "INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, "
        "ATUALIZA_TITULO) VALUES (1, 'Abatimento', 'N', 'A', 'A', 1);\n"
        "INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (1, 3, 1, '100');\n"
        "INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (2, 3, 1, '50');\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A', CODIGO_FAVORECIDO = 102 WHERE SEQUENCIAL_TITULO_PAGAR = 1;\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', CODIGO_FAVORECIDO = 102 WHERE SEQUENCIAL_TITULO_PAGAR = 2;\n"));
    // The dataset still holds the share of the title created above. It is closed before other
    // titles are posted, so that this share does not count for them.
    lista->F_Detalhe()->Q_Custo_Titulo_Pagar->Close();
    // The search runs again because the script changed titles 1 and 2 behind the open dataset.
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3));
    // No field is touched: posting the row is enough to recompute ABATIMENTO from its occurrences.
    // Their complements are stored as text, '100' and '50', and have to be added as numbers to
    // give 150.
    q->Edit();
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(valor(QStringLiteral("SELECT ABATIMENTO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3")).toString(), QStringLiteral("150"));

    // Removing the favoured party of an approved title is refused; of a visaed one allowed.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    q->Edit();
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO"))->Clear();
    (*dialogos).ExpectMessageContaining(QStringLiteral("O Favorecido não pode ser alterado com o Título Aprovado"));
    EXPECT_THROW(q->Post(), EAbort);
    q->Cancel();
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    q->Edit();
    q->FieldByName(QStringLiteral("CODIGO_FAVORECIDO"))->Clear();
    EXPECT_NO_THROW(q->Post());
    // The accepted change was only posted. Dropping it keeps title 2 as stored and the cache empty
    // for the delete checks.
    q->CancelUpdates();

    // Deletes: origin M refused; origin D with a rejection while APROVACAO_PAGAMENTO is 1.
    sessao_->executeScript(QStringLiteral(
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'M' WHERE SEQUENCIAL_TITULO_PAGAR = 5;\n"
        "INSERT INTO QUIRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (1, 6, 'R');\n"));
    estados(true, true, true);
    // Title 5 was just given origin M; title 6 keeps origin D and carries the rejection, so the
    // two refusals come from different rules.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 5));
    (*dialogos).ExpectMessageContaining(QStringLiteral("Só é permitido excluir Títulos de Origem Notas de Entrada"));
    EXPECT_THROW(q->Delete(), EAbort);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 6));
    (*dialogos).ExpectMessage(QString::fromUtf8("Atenção! Não é permitido excluir um título reprovado!"));
    EXPECT_THROW(q->Delete(), EAbort);
}

TEST_F(PagarTest, RecordScreenModesAndClose)
{
    mostra();
    // The record screen belongs to the list and is the same object in each opening, so the pointer
    // is taken once and checks can also be made after it has closed.
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    estados(true, true, true);
    db::Query* q = lista->Q_TituloPagar;
    // An approved title of a company that does not let approved titles change opens for
    // viewing, and closing it writes nothing.
    sessao_->executeScript(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) "
                                          "VALUES (1, 3, 'A');\nUPDATE QUIRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 3;\n"));
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3));
    // Set inside the driver and checked afterwards. If the screen did not open, the expectations
    // in the driver would not run, and the test would pass without having looked at anything.
    bool vistos = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        vistos = true;
        EXPECT_EQ(q->State(), db::dsBrowse);
        EXPECT_FALSE(d->DBEdit7->Enabled());
        EXPECT_FALSE(d->B_Novo->Enabled());
        EXPECT_TRUE(d->b_parcela->Enabled());
        EXPECT_TRUE(d->DBEdit13->Enabled() == false);
        form.Close();
    });
    // The click returns after the modal screen has closed, so the lines below see the state left
    // by the closing. AtivaOuDesativa must be off again and no cached change may be waiting.
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(vistos);
    EXPECT_FALSE(d->AtivaOuDesativa);
    EXPECT_FALSE(q->UpdatesPending());

    // Change of an open title: edit; the close question: Cancel stays, No drops, Yes saves.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    // One driver serves two openings: in round 0 the close question is finally answered No, in
    // round 1 Yes. In both rounds the first attempt to close is cancelled.
    int rodada = 0;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        EXPECT_EQ(q->State(), db::dsEdit);
        EXPECT_FALSE(d->DBEdit7->Enabled());   // the list is showing: the value is kept
        q->FieldByName(QStringLiteral("OBSERVACAO"))->SetAsString(QStringLiteral("alterada"));
        (*dialogos).ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrCancel);
        // The answer Cancel must stop the closing. The test shows this by being able to close the
        // same form a second time, with another answer.
        form.Close();
        EXPECT_TRUE(form.isVisible() || form.ModalResult() == 0) << "Cancel keeps the screen open";
        (*dialogos).ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), rodada == 0 ? ui::mrNo : ui::mrYes);
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    // After No the column is still null in the database, although the field had been changed on
    // screen.
    EXPECT_TRUE(valor(QStringLiteral("SELECT OBSERVACAO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")).isNull());
    rodada = 1;
    // The row is located again before the second round, so that the opening does not depend on
    // where the first one left the cursor.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACAO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")).toString(), QStringLiteral("alterada"));

    // Origin T: no "&Novo", the tool bar closes the gap.
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'T' WHERE SEQUENCIAL_TITULO_PAGAR = 2"));
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        EXPECT_FALSE(d->B_Novo->Visible());
        // With B_Novo hidden the buttons move to the left edge. The positions follow from the
        // widths: 0, then 76 for B_Grava, 76 more for B_Sair, and 8 for the separator give 0, 76,
        // 152 and 160.
        EXPECT_EQ(d->B_Grava->Left(), 0);
        EXPECT_EQ(d->B_Sair->Left(), 76);
        EXPECT_EQ(d->ToolButton1->Left(), 152);
        EXPECT_EQ(d->b_parcela->Left(), 160);
        // Cancelling the edit before closing leaves nothing changed, so the question about saving
        // does not come up. Other drivers below end in the same way.
        q->Cancel();
        form.Close();
    });
    // Opening the instruction list saves the title's portfolio value, and the save refuses an
    // origin-T title without its contract.
    (*dialogos).ExpectMessage(ui::mtWarning, QString::fromUtf8("É necessário informar o contrato !"), ui::mrOk);
    lista->B_AlteraClick(nullptr);
}

TEST_F(PagarTest, ValueFieldsClearEachOtherAndRefreshTheNetValue)
{
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    estados(true, true, true);
    db::Query* q = lista->Q_TituloPagar;
    // Short forms for the field checks: f finds a field by name, and r reads an amount written
    // with a decimal comma, so "0,05" is five hundredths. Exact Currency values are compared, not
    // floating-point numbers.
    auto f = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };
    auto r = [](const char* texto) { return Currency::parse(QString::fromLatin1(texto)); };
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 6));   // due 22/12, today 17/12
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        // The handler exits are called one after another on the same record, and each step starts
        // from the amounts the previous one left.
        visto = true;
        ASSERT_EQ(q->State(), db::dsEdit);
        f("VALOR")->SetAsCurrency(r("1000"));
        f("JUROS_MULTA")->SetAsCurrency(r("2"));
        // Leaving the percentage works out the amount: 2 % of 1000 is a fine of 20.
        d->dbMultaPercExit(d->dbMultaPerc);
        EXPECT_EQ(f("MULTA")->AsCurrency(), r("20"));
        f("VALOR_JUROS")->SetAsCurrency(r("3"));
        f("JUROS_MORA")->SetAsCurrency(r("0,05"));
        // A daily rate of 0,05 % of 1000 gives 0,50 a day. Daily and fixed interest exclude each
        // other here, so the fixed 3 entered just before is cleared.
        d->dbMoraPercExit(d->dbMoraPerc);
        EXPECT_EQ(f("MORA_DIARIA")->AsCurrency(), r("0,5"));
        EXPECT_TRUE(f("VALOR_JUROS")->AsCurrency().isZero());
        // A daily interest typed directly keeps the fixed one; leaving the fixed one clears both.
        f("VALOR_JUROS")->SetAsCurrency(r("3"));
        // Leaving the daily amount does not clear the fixed one, in contrast to leaving the
        // percentage above. Both are then present when DBEdit12 is left, which keeps the fixed
        // interest and clears the daily amount with its percentage.
        d->DBEdit9Exit(d->DBEdit9);
        EXPECT_EQ(f("VALOR_JUROS")->AsCurrency(), r("3"));
        d->DBEdit12Exit(d->DBEdit12);
        EXPECT_TRUE(f("MORA_DIARIA")->AsCurrency().isZero());
        EXPECT_TRUE(f("JUROS_MORA")->AsCurrency().isZero());
        // Daily discount against the discount; the net value follows every exit.
        f("DESCONTO")->SetAsCurrency(r("50"));
        f("DATA_DESCONTO")->SetAsDateTime(makeDateTime(QDate(2026, 12, 20)));
        f("DESCONTO_DIARIO")->SetAsCurrency(r("2"));
        // Leaving the daily discount removes the single discount together with its limit date. The
        // net value then counts the five days from 17/12 to 22/12; the fine of 20 set earlier is
        // not part of the 993.
        d->DBEdit16Exit(d->DBEdit16);
        EXPECT_TRUE(f("DESCONTO")->AsCurrency().isZero());
        EXPECT_TRUE(f("DATA_DESCONTO")->IsNull());
        EXPECT_EQ(f("VALOR_LIQUIDO")->AsCurrency(), r("993"));   // 1.000 + 3 fixed - 5 days x 2
        // A discount limit after the due date is refused and cleared.
        f("DATA_DESCONTO")->SetAsDateTime(makeDateTime(QDate(2026, 12, 23)));
        (*dialogos).ExpectMessage(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"));
        // 23/12 is one day after the due date of 22/12. After the message the field is emptied, so
        // the refused date cannot be saved later.
        d->DBEdit8Exit(d->DBDateEdit4);
        EXPECT_TRUE(f("DATA_DESCONTO")->IsNull());
        // The number is cleaned on leaving it.
        d->DBEdit1->SetText(QStringLiteral("Nº 12ª-ã-ç"));
        d->DBEdit1Exit(d->DBEdit1);
        // The ordinal signs º and ª turn into dots and ã loses its tilde, while ç is kept. The
        // hyphens and the space pass unchanged.
        EXPECT_EQ(f("NUMERO_TITULO")->AsString(), QStringLiteral("N. 12.-a-ç"));
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
    // Exceptions caught by the application handler do not make a test fail by themselves; this
    // check brings them to light.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PagarTest, DocumentFieldExitsRefuseWhatTheUserMayNotUse)
{
    // Each row fails one rule: company 3 has no USUARIO_EMPRESA row, species NP is not linked to
    // the user, supplier 103 belongs to an inactive entity, 104 is blocked, and 105 is itself
    // inactive. They are inserted before the list is created.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (3, 'Outra', 1);\n"
        "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (1, 1, 'Inativa', 0);\n"
        "INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'NP', 'Nota Promissória');\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (103, 'Entidade Inativa', '1', 1);\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, BLOQUEADO) VALUES (104, 'Bloqueado Ltda', '22', 1);\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO) VALUES (105, 'Inativo', 'I');\n"));
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    estados(true, true, true);
    db::Query* q = lista->Q_TituloPagar;
    auto f = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        ASSERT_EQ(q->State(), db::dsEdit);
        // Company: a permitted one is named, another raises.
        f("CODIGO_EMPRESA")->SetAsInteger(2);
        d->DBEdit20Exit(d->DBEdit20);
        EXPECT_EQ(f("RAZAO_SOCIAL_EMPRESA")->AsString(), QStringLiteral("Quira Filial"));
        f("CODIGO_EMPRESA")->SetAsInteger(3);
        // A try block takes the place of EXPECT_THROW because the text of the exception is checked
        // too, and ADD_FAILURE covers the case where nothing is thrown.
        try {
            d->DBEdit20Exit(d->DBEdit20);
            ADD_FAILURE() << "company 3 accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Empresa não permitida!"));
        }
        // The refused exit leaves the name of the last accepted company, while the code field
        // still holds 3. The test therefore sets the code back to 1 itself before going on.
        EXPECT_EQ(f("RAZAO_SOCIAL_EMPRESA")->AsString(), QStringLiteral("Quira Filial"));
        f("CODIGO_EMPRESA")->SetAsInteger(1);
        // Species: the user's is named; one not linked to the user is cleared with the message.
        f("CODIGO_ESPECIE")->SetAsString(QStringLiteral("DUP"));
        d->DBEdit15Exit(d->DBEdit15);
        EXPECT_EQ(f("DESCRICAO_ESPECIE_TITULO")->AsString(), QStringLiteral("Duplicata"));
        f("CODIGO_ESPECIE")->SetAsString(QStringLiteral("NP"));
        (*dialogos).ExpectMessage(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        d->DBEdit15Exit(d->DBEdit15);
        // The refusal empties the code, the description and the text in the edit, so the control
        // does not go on showing a species the record no longer has.
        EXPECT_TRUE(f("CODIGO_ESPECIE")->IsNull());
        EXPECT_TRUE(f("DESCRICAO_ESPECIE_TITULO")->IsNull());
        EXPECT_TRUE(d->DBEdit15->Text().isEmpty());
        // Supplier: unknown or inactive clears the name silently; an inactive entity and a
        // blocked supplier keep name and document with their messages.
        for (int codigo : {999, 105}) {
            // The name gets a dummy value first; finding it null afterwards shows that the exit
            // cleared it and that it was not empty before. 999 does not exist, 105 has SITUACAO
            // 'I'.
            f("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(QStringLiteral("x"));
            f("CODIGO_FORNECEDOR")->SetAsInteger(codigo);
            d->DBEdit2Exit(d->DBEdit2);
            EXPECT_TRUE(f("RAZAO_SOCIAL_FORNECEDOR")->IsNull()) << codigo;
        }
        f("CODIGO_FORNECEDOR")->SetAsInteger(103);
        (*dialogos).ExpectMessage(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        d->DBEdit2Exit(d->DBEdit2);
        EXPECT_EQ(f("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QStringLiteral("Entidade Inativa"));
        f("CODIGO_FORNECEDOR")->SetAsInteger(104);
        (*dialogos).ExpectMessage(ui::mtWarning, QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"), ui::mrOk,
                                  QStringLiteral("Fornecedor bloqueado"));
        d->DBEdit2Exit(d->DBEdit2);
        // Unlike an unknown code, a blocked supplier is still shown by name and document, so that
        // the user can see whom the message is about.
        EXPECT_EQ(f("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QStringLiteral("Bloqueado Ltda"));
        EXPECT_EQ(f("CGC_FORNECEDOR")->AsString(), QStringLiteral("22"));
        // Due dates: the agreed one fills an empty due date; an empty due date is refused.
        f("DATA_VENCIMENTO")->Clear();
        f("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2026, 12, 28)));
        d->DBDateEdit3->SetEnabled(true);   // as for a forecast; a disabled due date is not filled
        ASSERT_TRUE(d->DBDateEdit3->CanFocus());
        // With the due date empty, leaving the agreed date copies it over. The field was enabled
        // above because the copy is made only into a due date the user could reach.
        d->DBDateEdit2Exit(d->DBDateEdit2);
        EXPECT_EQ(f("DATA_VENCIMENTO")->AsDate(), QDate(2026, 12, 28));
        f("DATA_VENCIMENTO")->Clear();
        (*dialogos).ExpectMessage(QStringLiteral("Atenção! Informe a data de vencimento! "));
        // The field was emptied again just before, so this exit meets a null date and answers with
        // the message.
        d->DBDateEdit3Exit(d->DBDateEdit3);
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
}

// The lookups of the document fields and the favoured party: each lists what the Part names,
// a choice runs the field's exit, a cancel changes nothing; the favoured party must be reached
// through an account of the supplier's entity; the collecting company follows the user's
// parameter for invoice payables only.
TEST_F(PagarTest, LookupsFavouredPartyAndSuggestedLocalCompany)
{
    // The entity ids follow from the supplier codes: 101 becomes entity 1 and 102 entity 2. Entity
    // 1 has two accounts, in favour of 6 (supplier 106) and 7 (supplier 107), while entity 2 has
    // none. Supplier 108 has no entity, and the collecting parameter is stored for 'quira' in
    // lower case to test the comparison of the user name.
    sessao_->executeScript(QString::fromUtf8(
        "UPDATE QUIRA.CONFIG_QUIRA SET MASCARA_CNPJ = '00.000.000/0000-00;0;_', MASCARA_CPF = '000.000.000-00;0;_';\n"
        "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (1, 101, 'Aços');\n"
        "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (2, 102, 'Cordeiro');\n"
        "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (6, 106, 'Favorecida');\n"
        "INSERT INTO QUIRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (7, 107, 'Outra');\n"
        "UPDATE QUIRA_MAT.FORNECEDOR SET ID_ENTIDADE = CODIGO_FORNECEDOR - 100;\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ID_ENTIDADE) VALUES (106, 'Favorecida Ltda', '11.222.333/0001-81', 'J', 6);\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ID_ENTIDADE) VALUES (107, 'Exterior Inc', 'X-77', 'J', 7);\n"
        "INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (108, 'Sem Entidade');\n"
        "INSERT INTO QUIRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, CODIGO_AGENCIA,"
        " DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_PESSOA) VALUES (1, 1, 6, 341, '1234', '5', '99887', '1', 'J');\n"
        "INSERT INTO QUIRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, CODIGO_AGENCIA,"
        " DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_PESSOA) VALUES (2, 1, 7, 341, '1234', '5', '55', '0', 'X');\n"
        "INSERT INTO QUIRA_FIN.PARAMETRO_LOCAL_COBRANCA (CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, USUARIO) VALUES (1, 2, 'quira');\n"));
    // The lookup buttons use these two global search forms, so they must exist before the first
    // lookup is opened.
    ui::Application().CreateForm(F_PesquisaGlobal);
    ui::Application().CreateForm(F_PesquisaGlobal5);
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    estados(true, true, true);
    db::Query* q = lista->Q_TituloPagar;
    auto f = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));

    // What each lookup offered (its result column), and what to choose (null: cancel).
    QStringList oferecidos;
    QVariant escolha;
    // Plays the user in a lookup: notes what is offered in the result column, then presses OK on
    // the wanted row. It cancels when escolha is null and also when the value is not offered, so a
    // choice that is not listed shows up as fields left unchanged.
    auto escolhe = [&](db::Query& l, const QString& coluna, ui::TSpeedButton* ok, ui::TSpeedButton* cancela) {
        oferecidos.clear();
        for (l.First(); !l.Eof(); l.Next())
            oferecidos << l.FieldByName(coluna)->AsString();
        if (escolha.isNull() || !l.Locate(coluna, escolha))
            cancela->click();
        else
            ok->click();
    };
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        // A lookup opened from the record screen is modal as well and calls this same driver
        // again. The two branches at the top answer it and return, so the checks of the record
        // screen run once and not again inside each lookup.
        if (&form == F_PesquisaGlobal5) {
            // ResultField counts columns from 1 and Fields from 0, hence the subtraction.
            const QString coluna = F_PesquisaGlobal5->Query->Fields(F_PesquisaGlobal5->ResultField - 1)->FieldName();
            escolhe(*F_PesquisaGlobal5->Query, coluna, F_PesquisaGlobal5->B_OK, F_PesquisaGlobal5->B_Cancela);
            return;
        }
        if (&form == F_PesquisaGlobal) {
            const QString coluna = F_PesquisaGlobal->Query->Fields(F_PesquisaGlobal->ResultField - 1)->FieldName();
            escolhe(*F_PesquisaGlobal->Query, coluna, F_PesquisaGlobal->B_OK, F_PesquisaGlobal->B_Cancela);
            return;
        }
        visto = true;
        ASSERT_EQ(q->State(), db::dsEdit);
        // Favoured party: the accounts of the supplier's entity; the choice fills the bank data.
        escolha = 106;
        // Supplier 101 belongs to entity 1, whose two accounts lead to 106 and 107. Choosing 106
        // must fill the name, the document and the account data in one step.
        d->btnFavorecidoClick(d->btnFavorecido);
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("106"), QStringLiteral("107")}));
        EXPECT_EQ(f("RAZAO_FAVORECIDO")->AsString(), QStringLiteral("Favorecida Ltda"));
        EXPECT_EQ(f("CGC_FAVORECIDO")->AsString(), QStringLiteral("11.222.333/0001-81"));
        // The bank, agency and account columns are put together for display: 341 with its name,
        // 1234 with digit 5, 99887 with digit 1. CONTA_FAVORECIDO_CCE keeps the account number
        // without its digit.
        EXPECT_EQ(f("BANCO_FAV")->AsString(), QString::fromUtf8("341-Itaú"));
        EXPECT_EQ(f("CODIGO_AGENCIA_FAV")->AsString(), QStringLiteral("1234-5"));
        EXPECT_EQ(f("CONTA_CORRENTE_FAV")->AsString(), QStringLiteral("99887-1"));
        EXPECT_EQ(f("CONTA_FAVORECIDO_CCE")->AsString(), QStringLiteral("99887"));
        EXPECT_EQ(d->lblCNPJ->Caption(), QStringLiteral("CNPJ"));
        EXPECT_EQ(f("CGC_FAVORECIDO")->EditMask(), QStringLiteral("00.000.000/0000-00;0;_"));
        // A cancelled lookup changes nothing.
        escolha = QVariant();
        d->btnFavorecidoClick(d->btnFavorecido);
        EXPECT_EQ(f("CODIGO_FAVORECIDO")->AsInteger(), 106);
        // An account of a person type other than J or F: "CPF" and no mask.
        f("CODIGO_FAVORECIDO")->SetAsInteger(107);
        // Supplier 107 is itself of type J, but its account says X, and the caption and the mask
        // follow the account. A document such as X-77 would not fit either mask.
        d->edtFavorecidoExit(d->edtFavorecido);
        EXPECT_EQ(d->lblCNPJ->Caption(), QStringLiteral("CPF"));
        EXPECT_TRUE(f("CGC_FAVORECIDO")->EditMask().isEmpty());
        d->AjustaDocumentoFavorecido(QStringLiteral("F"));
        EXPECT_EQ(f("CGC_FAVORECIDO")->EditMask(), QStringLiteral("000.000.000-00;0;_"));
        // Another supplier holds no account for it: the five columns cleared with the warning.
        f("CODIGO_FORNECEDOR")->SetAsInteger(102);
        (*dialogos).ExpectMessage(ui::mtWarning, QString::fromUtf8("Favorecido inválido, ou não ativo no Sistema!"), ui::mrOk);
        // The favoured party stays 107 while the supplier changes to 102, whose entity has no
        // account at all. The exit warns, clears what it had filled and raises EAbort.
        EXPECT_THROW(d->edtFavorecidoExit(d->edtFavorecido), EAbort);
        for (const char* nome : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            EXPECT_TRUE(f(nome)->IsNull()) << nome;
        f("CODIGO_FORNECEDOR")->Clear();
        (*dialogos).ExpectMessage(ui::mtError, QStringLiteral("Informe o Fornecedor!"), ui::mrOk);
        // Without a supplier there is no entity whose accounts could be listed, so the lookup
        // refuses before it opens.
        EXPECT_THROW(d->btnFavorecidoClick(d->btnFavorecido), EAbort);
        // Supplier: only active suppliers that are entities; the choice runs the exit.
        escolha = 101;
        d->b_FornecedorClick(d->b_Fornecedor);
        // 108 is absent because it has no entity, though it is not inactive.
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("106"), QStringLiteral("107")}));
        EXPECT_EQ(f("CODIGO_FORNECEDOR")->AsInteger(), 101);
        EXPECT_EQ(f("RAZAO_SOCIAL_FORNECEDOR")->AsString(), QString::fromUtf8("Aços Paulista Ltda"));
        // Species through F3: the user's species by description; the code is the result.
        escolha = QStringLiteral("TIT");
        int f3 = Qt::Key_F3;
        d->DBEdit15->OnKeyDown(d->DBEdit15, f3, ui::TShiftState());
        // Sorted by description, Duplicata before Título, while the list gives back the codes.
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("DUP"), QStringLiteral("TIT")}));
        EXPECT_EQ(f("DESCRICAO_ESPECIE_TITULO")->AsString(), QString::fromUtf8("Título"));
        // Bearer bank by its name's first letters.
        escolha = 341;
        d->b_BancoClick(d->b_Banco);
        EXPECT_EQ(f("NOME_BANCO")->AsString(), QString::fromUtf8("Itaú"));
        // Companies: the permitted ones; the local company lookup writes its own column.
        escolha = 2;
        // Both companies are offered because the fixture permits both to QUIRA. Choosing 2 changes
        // the collecting company, not the company of the title.
        d->B_LocalClick(d->B_Local);
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(f("RAZAO_SOCIAL_LOCAL")->AsString(), QStringLiteral("Quira Filial"));

        // Collecting company: origin D never changes it; for M a set one stays and is locked,
        // an empty one takes the user's parameter (user compared in upper case).
        f("CODIGO_EMPRESA_LOCAL")->SetAsInteger(1);
        d->DBEdit13->SetEnabled(true);
        f("ORIGEM")->SetAsString(QStringLiteral("D"));
        d->SugereEmpresaLocal();
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL")->AsInteger(), 1);
        EXPECT_TRUE(d->DBEdit13->Enabled());
        f("ORIGEM")->SetAsString(QStringLiteral("M"));
        d->SugereEmpresaLocal();
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL")->AsInteger(), 1);
        // With origin M the edit and its lookup button are locked together, while the company that
        // was already set stays.
        EXPECT_FALSE(d->DBEdit13->Enabled());
        EXPECT_FALSE(d->B_Local->Enabled());
        f("CODIGO_EMPRESA_LOCAL")->Clear();
        d->SugereEmpresaLocal();
        // The parameter row for company 1 names company 2. It is found although its user is stored
        // as 'quira' and the session belongs to QUIRA.
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL")->AsInteger(), 2);
        EXPECT_EQ(f("RAZAO_SOCIAL_LOCAL")->AsString(), QStringLiteral("Quira Filial"));
        // Without a parameter row (company 2) the edit opens again.
        f("CODIGO_EMPRESA")->SetAsInteger(2);
        d->SugereEmpresaLocal();
        EXPECT_TRUE(d->DBEdit13->Enabled());
        EXPECT_TRUE(d->B_Local->Enabled());
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
    // The driver refers to local variables of this test, so it is removed before they go out of
    // scope. The two global search forms are forgotten for the same reason: a later test must not
    // find them set.
    ui::Application().SetModalDriver({});
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal5 = nullptr;
}

// The value of a new title in its currency and in reais at today's quote, the currency exit, and
// the exchange closing of a national title: cleared when the title is edited, left alone (and
// nothing asked at close) when it is only shown.
TEST_F(PagarTest, CurrencyValuesExitAndExchangeClosing)
{
    // The quotes are dated 16/12 while the tests run on 17/12, so the latest earlier quote has to
    // serve as the day's. Titles 1 and 2 both get a stored exchange closing, but title 2 is
    // approved and so will open for viewing only.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');\n"
        "INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR');\n"
        "INSERT INTO QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('16/12/2026', 'DD/MM/YYYY'), 5.25);\n"
        "INSERT INTO QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, TO_DATE('16/12/2026', 'DD/MM/YYYY'), 6.1234);\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_FECHAMENTO_CAMBIO = TO_DATE('10/12/2026', 'DD/MM/YYYY'), VALOR_FECHAMENTO_CAMBIO = 12.5 "
        "WHERE SEQUENCIAL_TITULO_PAGAR IN (1, 2);\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = 2;\n"
        "INSERT INTO QUIRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA) "
        "VALUES (1, 2, 'A', 'QUIRA', TO_DATE('16/12/2026', 'DD/MM/YYYY'));\n"));
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    db::Query* q = lista->Q_TituloPagar;
    auto f = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };

    // Expected amounts for a title of 100,00 in each currency. At 5.25 the dollar title is worth
    // 525,00, or 52500 cents; at 6.1234 the euro title is worth 612,34. VALOR_TOTAL stays at 10000
    // in the title's own currency, and in reais the amounts are equal.
    struct Caso {
        int moeda;
        qint64 total, titulo, atualizado;   // cents
    } casos[] = {{2, 10000, 52500, 52500}, {1, 10000, 10000, 10000}, {3, 10000, 61234, 61234}};
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        ASSERT_EQ(q->State(), db::dsInsert);
        f("DATA_EMISSAO")->SetAsDateTime(makeDateTime(QDate(2026, 12, 17)));
        for (const Caso& c : casos) {
            f("CODIGO_INDICE")->SetAsInteger(c.moeda);
            f("VALOR")->SetAsFloat(100);
            // Leaving the value edit is what recomputes the derived amounts; setting the fields
            // alone is not relied on here.
            d->DBEdit7Exit(d->DBEdit7);
            EXPECT_EQ(f("VALOR_TOTAL")->AsCurrency().cents(), c.total) << c.moeda;
            EXPECT_EQ(f("VALOR_TITULO")->AsCurrency().cents(), c.titulo) << c.moeda;
            EXPECT_EQ(f("VALOR_ATUALIZADO")->AsCurrency().cents(), c.atualizado) << c.moeda;
            EXPECT_EQ(f("VALOR_ABERTO")->AsCurrency().cents(), 10000) << c.moeda;
        }
        // A currency neither national nor the first foreign one shows the day's quote.
        d->DBEdit4Exit(d->DBEdit4);
        EXPECT_EQ(f("DESCRICAO_INDICE")->AsString(), QStringLiteral("Euro"));
        // The label shows today's date, 17/12, beside a quote of 16/12, and cuts 6.1234 to three
        // decimals.
        EXPECT_EQ(f("COTACAO_DIA")->AsString(), QStringLiteral("17/12/2026 - 6,123"));
        EXPECT_FALSE(d->Label46->isHidden());
        EXPECT_FALSE(d->pnlFechamentoCambio->isHidden());
        EXPECT_EQ(d->lblMoedaEstrangeira->Caption(), QStringLiteral("EUR"));
        f("CODIGO_INDICE")->SetAsInteger(2);
        d->DBEdit4Exit(d->DBEdit4);
        // The dollar is the configured first foreign currency, so the extra quote that was shown
        // for the euro disappears again.
        EXPECT_TRUE(d->Label46->isHidden());
        // An empty currency is refused, and the rest of the exit still runs.
        f("CODIGO_INDICE")->Clear();
        // The edit's text is emptied together with the field, so both agree that no currency is
        // given when the exit runs.
        d->DBEdit4->SetText(QString());
        (*dialogos).ExpectMessage(ui::mtWarning, QString::fromUtf8("Moeda Inválida"), ui::mrOk);
        d->DBEdit4Exit(d->DBEdit4);
        q->Cancel();
        form.Close();
    });
    lista->B_NovoClick(nullptr);
    EXPECT_TRUE(visto);

    // Title 2 is approved: shown for viewing, its stored closing stays and nothing is asked.
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        // A browse state means that no edit was started, so nothing could clear the stored
        // closing; the database check below confirms the 12.5.
        EXPECT_EQ(q->State(), db::dsBrowse);
        EXPECT_TRUE(d->pnlFechamentoCambio->isHidden());
        EXPECT_FALSE(f("DATA_FECHAMENTO_CAMBIO")->IsNull());
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_FECHAMENTO_CAMBIO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")).toString(),
              QStringLiteral("12.5"));
    // Title 1 opened for editing has it cleared.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        EXPECT_EQ(q->State(), db::dsEdit);
        // In edit state the closing of a national title is emptied as soon as the screen opens.
        // The test cancels the edit, so the stored row is not changed by it.
        EXPECT_TRUE(f("DATA_FECHAMENTO_CAMBIO")->IsNull());
        EXPECT_EQ(f("VALOR_FECHAMENTO_CAMBIO")->AsFloat(), 0.0);
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
    ui::Application().SetModalDriver({});
}

// A user who may not change titles opens a national title with a stored exchange closing: the
// entry puts it into edit, yet the closing stays as stored, on screen and in the database, and
// nothing is asked at close.
TEST_F(PagarTest, ExchangeClosingKeptForAUserWhoMayNotChange)
{
    // Replaces the user's employee row by one with NO_UPDATE = 1. This is done before the list is
    // created, so that the screens start with the reduced rights.
    sessao_->executeScript(QString::fromUtf8(
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_FECHAMENTO_CAMBIO = TO_DATE('10/12/2026', 'DD/MM/YYYY'), VALOR_FECHAMENTO_CAMBIO = 12.5 "
        "WHERE SEQUENCIAL_TITULO_PAGAR = 1;\n"
        "DELETE FROM QUIRA_RH.FUNCIONARIO WHERE UPPER(TRIM(USERNAME)) = 'QUIRA';\n"
        "INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (9999, 'Q', 'QUIRA', 0, 1, 0);\n"));
    mostra();
    db::Query* q = lista->Q_TituloPagar;
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        EXPECT_TRUE(lista->F_Detalhe()->NO_Update);
        EXPECT_TRUE(lista->F_Detalhe()->pnlFechamentoCambio->isHidden());
        EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_FECHAMENTO_CAMBIO"))->AsDateTime().date(), QDate(2026, 12, 10));
        EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO"))->AsFloat(), 12.5);
        // Closed without a prior Cancel and without a scripted message: the entry into edit alone
        // must not count as a change worth asking about.
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(visto);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    // Both stored values are read as one text. Multiplying 12.5 by 10 gives a whole number, so the
    // result does not depend on the decimal sign of the session.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_FECHAMENTO_CAMBIO * 10 || '/' || TO_CHAR(DATA_FECHAMENTO_CAMBIO, 'DD/MM/YYYY') FROM QUIRA_FIN.TITULO_PAGAR "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = 1")).toString(),
              QStringLiteral("125/10/12/2026"));
}

// The payment history of a dollar title: its five kinds of rows, reversals in red, the approved
// sum, the liquidated totals per currency, and the summary's lines by the rules of the
// configured and the paid currencies (a symbol is appended once however often it is shown).
TEST_F(PagarTest, PaymentHistoryAndSummaryByCurrency)
{
    // Title 1 becomes a dollar title of 1000 with one row of each kind: 200 paid in reais, 300 in
    // dollars, an invoice payment of 50 tied to return note 77, and 40 waiting for approval.
    // Movement 3 was reversed by movement 4 for 100. The second waiting-table row, 45 with
    // SITUACAO 'A', is there to be left out of the history.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');\n"
        "INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR');\n"
        "INSERT INTO QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('16/12/2026', 'DD/MM/YYYY'), 5.25);\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2, VALOR = 1000 WHERE SEQUENCIAL_TITULO_PAGAR = 1;\n"
        "INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, DATA, SITUACAO) "
        "VALUES (1, 1, 'TED 1', TO_DATE('10/12/2026', 'DD/MM/YYYY'), 'C');\n"
        "INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, DATA) "
        "VALUES (2, 1, 'SWIFT 2', TO_DATE('11/12/2026', 'DD/MM/YYYY'));\n"
        "INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, DATA) "
        "VALUES (3, 1, 'SWIFT 3', TO_DATE('05/12/2026', 'DD/MM/YYYY'));\n"
        "INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO, DATA) "
        "VALUES (4, 1, 'EST 3', TO_DATE('08/12/2026', 'DD/MM/YYYY'));\n"
        "INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, VALOR_BRUTO, "
        "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_PAGAMENTO, VALOR_COTACAO) VALUES (11, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 200, 200, 1, 1, 5.4);\n"
        "INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, VALOR_BRUTO, "
        "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_PAGAMENTO, VALOR_COTACAO) VALUES (12, 1, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 300, 300, 2, 2, 5.3);\n"
        "INSERT INTO QUIRA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_BRUTO, VALOR_LIQUIDO) "
        "VALUES (1, 1, TO_DATE('12/12/2026', 'DD/MM/YYYY'), 50, 50);\n"
        "INSERT INTO QUIRA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, NUMERO_NOTA) VALUES (1, 77);\n"
        "INSERT INTO QUIRA_MAT.NOTA_DEVOLUCAO_ABATIMENTO (ID_NOTA_DEVOLUCAO_ABATIMENTO, ID_NOTA_DEVOLUCAO, ID_PAGAMENTO_FATURA) VALUES (1, 1, 1);\n"
        "INSERT INTO QUIRA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, SITUACAO, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "VALUES (1, 1, 'P', TO_DATE('13/12/2026', 'DD/MM/YYYY'), 40);\n"
        "INSERT INTO QUIRA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, SITUACAO, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "VALUES (2, 1, 'A', TO_DATE('13/12/2026', 'DD/MM/YYYY'), 45);\n"
        "INSERT INTO QUIRA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA, ID_MOVIMENTO_ESTORNADO, ID_MOVIMENTO_GERADO, MOEDA_PAGAMENTO, "
        "VALOR_COTACAO) VALUES (1, TO_DATE('08/12/2026', 'DD/MM/YYYY'), 3, 4, 2, 5.41);\n"
        "INSERT INTO QUIRA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO, "
        "VALOR_LIQUIDO) VALUES (1, 1, 1, 100, 100);\n"));
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    db::Query* q = lista->Q_TituloPagar;
    estados(true, true, true);

    // A snapshot of the summary, taken while the screen is open; the captions are given back when
    // it closes and could not be compared afterwards.
    struct Resumo {
        QStringList linhas;   // the captions of the lines shown, top to bottom
        int emAberto = -1;
        QString estrangeira;
        QStringList valores;  // national, first and second foreign liquidated
    };
    // Opens title 1, copies the summary, lets the caller run further checks in tambem while the
    // screen is still open, then cancels and closes. It returns after the closing, so the results
    // can be compared outside the driver.
    auto mostraTitulo = [&](const std::function<void()>& tambem = {}) {
        Resumo r;
        EXPECT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            for (int i = 0; i < TF_Titulo_Pagar_Detalhe::nLinhasResumo; ++i)
                if (!d->lblLinha[i]->isHidden())
                    r.linhas << d->lblLinha[i]->Caption();
            // Tells which line position "Em Aberto" occupies: its own, or that of the first
            // foreign line when no foreign line is shown.
            r.emAberto = d->PosicaoEmAberto();
            r.estrangeira = d->lblMoedaEstrangeira->Caption();
            for (const char* c : {"valor_liquidado_n", "valor_liquidado1_e", "valor_liquidado2_e"})
                r.valores << d->Q_Resumo->FieldByName(QString::fromLatin1(c))->DisplayText();
            if (tambem)
                tambem();
            q->Cancel();
            form.Close();
        });
        lista->B_AlteraClick(nullptr);
        ui::Application().SetModalDriver({});
        return r;
    };

    // The history: a row per payment, invoice payment (approved or waiting), reversed payment and
    // reversal, by date; the reversal in red with the amounts taken back.
    QStringList linhas;
    QList<ui::TColor> cores;
    QString liquidado;
    mostraTitulo([&] {
        db::Query* b = d->Q_Baixa;
        int n = 0;
        for (b->First(); !b->Eof(); b->Next(), ++n) {
            // Flattens each history row into one string: day, situation, currency, net amount,
            // document and the CONC mark. When the mark is empty the string ends in a blank, which
            // the expected texts therefore contain as well.
            linhas << b->FieldByName(QStringLiteral("DATA"))->AsDateTime().toString(QStringLiteral("dd/MM")) + u' '
                          + b->FieldByName(QStringLiteral("SITUACAO"))->AsString() + u' ' + b->FieldByName(QStringLiteral("MOEDA"))->AsString()
                          + u' ' + b->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->DisplayText() + u' '
                          + b->FieldByName(QStringLiteral("DOCUMENTO"))->AsString() + u' ' + b->FieldByName(QStringLiteral("CONC"))->AsString();
            // The cell starts with clWindowText, so the black expected for ordinary rows is set by
            // the handler, just like the red.
            ui::grid::GridCellDraw cell{ui::grid::GridRow(b, n, b->CurrentIndex()), d->DBGrid1->Columns()[0], false, false,
                                        ui::clWindow, ui::clWindowText, QFont(), QPixmap(), QPoint()};
            d->DBGrid1DrawColumnCell(cell);
            cores << cell.TextColor;
        }
        // The 550,00 is 200 + 300 + 50. The reversed payment and its reversal cancel out, and the
        // 40 still waiting for approval are not counted.
        liquidado = b->FieldByName(QStringLiteral("VALOR_LIQUIDADO"))->DisplayText();
        // The printout keeps "Em Aberto" below the foreign line that the screen shows.
        const std::unique_ptr<report::Report> r = d->RB_Relatorio();
        // The 13 columns are measured with a negative amount in the millions, since reversals
        // print a minus sign. DATA is the one date column.
        ColunasCabem(*r, 13, QStringLiteral("-1.000.000,00"), QStringLiteral("28/12/2026"), {QStringLiteral("DATA")});
        for (const char* nome : {"ppLabelLiquidado1", "ppLabelLiquidadoN", "ppLabelEmAberto"}) {
            const auto* l = r->find<report::Label>(QString::fromLatin1(nome));
            EXPECT_LE(report::TextMeasure::width(l->caption(), l->font()), l->boundsMm().width()) << l->caption().toStdString();
        }
        const auto* aberto = r->find<report::Label>(QStringLiteral("ppValorEmAberto"));
        EXPECT_LE(report::TextMeasure::width(QStringLiteral("-1.000.000,00"), aberto->font()), aberto->boundsMm().width());
        // Position with the foreign line printed. Without that line the same label is expected at
        // 21.960 further down, 4.234 mm higher.
        EXPECT_NEAR(r->find<report::Label>(QStringLiteral("ppLabelEmAberto"))->boundsMm().top(), 26.194, 1e-9);
        EXPECT_TRUE(r->find<report::Label>(QStringLiteral("ppLabelLiquidado1"))->isEnabled());
    });
    // Sorted by date, so the reversed payment of 05/12 and its reversal of 08/12 come first. The
    // asterisk marks the row whose bank movement has SITUACAO 'C', and the document column names
    // the return note or the title when there is no bank document.
    EXPECT_EQ(linhas, (QStringList{QString::fromUtf8("05/12 Aprovado US$ 100,00 (0) SWIFT 3 "), QString::fromUtf8("08/12 Aprovado US$ -100,00 (0) EST 3 "),
                                   QString::fromUtf8("10/12 Aprovado R$ 200,00 (0) TED 1 *"), QString::fromUtf8("11/12 Aprovado US$ 300,00 (0) SWIFT 2 "),
                                   QString::fromUtf8("12/12 Aprovado US$ 50,00 (DEV-NF: 77) "),
                                   QString::fromUtf8("13/12 Aguardando Aprovação US$ 40,00 (TIT) AB-1 ")}))
        << linhas.join(u'|').toStdString();
    EXPECT_EQ(cores, (QList<ui::TColor>{ui::clBlack, ui::clRed, ui::clBlack, ui::clBlack, ui::clBlack, ui::clBlack}));
    EXPECT_EQ(liquidado, QStringLiteral("550,00"));

    // One configuration of currencies and payments with the summary it must give. The SQL is run
    // before the title is opened; estrangeira is the caption of the foreign currency label.
    struct Caso {
        const char* nome;
        const char* sql;
        QStringList linhas;
        int emAberto;
        const char* estrangeira;
        QStringList valores;
    };
    const QString lq = QStringLiteral("Liquidado");
    // The cases run in this order on the same data and each starts from what the one before left,
    // so they cannot be reordered. After the dollar payment is deleted in the first, 200 in reais
    // and the invoice payment of 50 remain: 200 and 50 with a foreign currency configured, 250 in
    // reais once it is removed. Later the 300 dollars return, making 300 + 50 = 350, with 70 euros
    // beside them.
    const Caso casos[] = {
        // (b) the first foreign currency configured, its symbol on the first foreign line.
        {"b", "UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 0; DELETE FROM QUIRA_FIN.PAGAMENTO_TITULO WHERE MOEDA_PAGAMENTO <> 1",
         {QStringLiteral("Original"), QStringLiteral("Atualizado"), lq, QStringLiteral("Liquidado (US$) "), QStringLiteral("Em Aberto")},
         TF_Titulo_Pagar_Detalhe::lnEmAberto, "US$", {QStringLiteral("200,00"), QStringLiteral("50,00"), QStringLiteral("0,00")}},
        // (a) no foreign currency configured and none paid: Em Aberto moves up.
        {"a", "UPDATE QUIRA.CONFIG_QUIRA SET MOEDA_ESTRANGEIRA1 = NULL",
         {QStringLiteral("Original"), QStringLiteral("Atualizado"), lq, QStringLiteral("Em Aberto")}, TF_Titulo_Pagar_Detalhe::lnLiquidado1, "US$",
         {QStringLiteral("250,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}},
        // (c) by the currencies paid in: dollars, then euros.
        {"c", "UPDATE QUIRA.CONFIG_QUIRA SET MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = 1; "
              "INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
              "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_PAGAMENTO) VALUES (12, 1, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 300, 2, 2); "
              "INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
              "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_PAGAMENTO) VALUES (13, 1, TO_DATE('11/12/2026', 'DD/MM/YYYY'), 70, 3, 3)",
         {QStringLiteral("Original"), QStringLiteral("Atualizado"), lq, QStringLiteral("Liquidado (US$) "), QStringLiteral("Liquidado (EUR) "),
          QStringLiteral("Em Aberto")},
         TF_Titulo_Pagar_Detalhe::lnEmAberto, "US$ (US$) ", {QStringLiteral("200,00"), QStringLiteral("350,00"), QStringLiteral("70,00")}},
        // (c) again: nothing appended twice.
        {"c again", "", {QStringLiteral("Original"), QStringLiteral("Atualizado"), lq, QStringLiteral("Liquidado (US$) "),
                         QStringLiteral("Liquidado (EUR) "), QStringLiteral("Em Aberto")},
         TF_Titulo_Pagar_Detalhe::lnEmAberto, "US$ (US$) ", {QStringLiteral("200,00"), QStringLiteral("350,00"), QStringLiteral("70,00")}},
        // (c) with nothing paid abroad: both foreign lines hidden, Em Aberto moves up; the invoice
        // payment counts for no payment currency.
        {"c none", "DELETE FROM QUIRA_FIN.PAGAMENTO_TITULO WHERE MOEDA_PAGAMENTO <> 1",
         {QStringLiteral("Original"), QStringLiteral("Atualizado"), lq, QStringLiteral("Em Aberto")}, TF_Titulo_Pagar_Detalhe::lnLiquidado1,
         "US$ () ", {QStringLiteral("200,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}},
    };
    for (const Caso& c : casos) {
        // An empty statement opens the title again with nothing changed, which shows whether a
        // symbol appended to a caption the last time was taken off at the close.
        if (*c.sql)
            sessao_->executeScript(QString::fromLatin1(c.sql));
        const Resumo r = mostraTitulo();
        EXPECT_EQ(r.linhas, c.linhas) << c.nome << ": " << r.linhas.join(u'|').toStdString();
        EXPECT_EQ(r.emAberto, c.emAberto) << c.nome;
        EXPECT_EQ(r.estrangeira, QString::fromLatin1(c.estrangeira)) << c.nome;
        EXPECT_EQ(r.valores, c.valores) << c.nome << ": " << r.valores.join(u'|').toStdString();
    }
    // The close gives the captions back.
    EXPECT_EQ(d->lblLinha[TF_Titulo_Pagar_Detalhe::lnLiquidado1]->Caption(), lq);
    // The national caption is back to its plain text after the runs, so the next title opened does
    // not inherit symbols from this one.
    EXPECT_EQ(d->lblMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
    // With the foreign line hidden the printout moves "Em Aberto" up into its place.
    mostraTitulo([&] {
        const std::unique_ptr<report::Report> r = d->RB_Relatorio();
        // After the last case nothing is paid in a foreign currency, so the label takes the place
        // of the disabled foreign line.
        EXPECT_NEAR(r->find<report::Label>(QStringLiteral("ppLabelEmAberto"))->boundsMm().top(), 21.960, 1e-9);
        EXPECT_FALSE(r->find<report::Label>(QStringLiteral("ppLabelLiquidado1"))->isEnabled());
    });
    // A title without history has nothing to print.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3));
    bool recusado = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        (*dialogos).ExpectMessage(QString::fromUtf8("Não há Dados para Imprimir! "));
        // The EAbort is caught inside the driver because the screen still has to be cancelled and
        // closed after the refusal.
        try {
            d->b_imprimirClick(d->b_imprimir);
        } catch (const EAbort&) {
            recusado = true;
        }
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(recusado);
}

// The origin group: its items by the academic setting, which of them a new title, a return of
// goods and a forecast may choose, and the contract of a contract title.
TEST_F(PagarTest, OriginItemsAndContract)
{
    // The title used below belongs to supplier 101. Contract 1 is of supplier 102 and must be
    // refused; contract 2 names no supplier and fits.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO');\n"
        "INSERT INTO QUIRA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (1, 1, 102);\n"
        "INSERT INTO QUIRA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (2, 1, NULL);\n"));
    // Gives the positions of the items that can be chosen. Positions, not captions, are compared,
    // so 3 stands for "Outras Despesas" in the list checked below.
    auto habilitados = [](TF_Titulo_Pagar_Detalhe* d) {
        QList<int> l;
        for (int i = 0; i < d->RG_Origem->ItemCount(); ++i)
            if (d->RG_Origem->ItemEnabled(i))
                l << i;
        return l;
    };
    // Reads the captions from the radio buttons themselves, in the order shown.
    auto itens = [](TF_Titulo_Pagar_Detalhe* d) {
        QStringList l;
        for (int i = 0; i < d->RG_Origem->ItemCount(); ++i)
            l << d->RG_Origem->Button(i)->text();
        return l;
    };
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    db::Query* q = lista->Q_TituloPagar;
    EXPECT_EQ(itens(d), (QStringList{QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                                     QStringLiteral("Outras Despesas"), QString::fromUtf8("Previsões"), QString::fromUtf8("Conversão"),
                                     QStringLiteral("Folha Pagamento")}));
    // A new title from the list: only "Outras Despesas".
    QList<int> naInclusao;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        // The result is copied out of the driver and compared after the screen has closed.
        naInclusao = habilitados(d);
        q->Cancel();
        form.Close();
    });
    lista->B_NovoClick(nullptr);
    EXPECT_EQ(naInclusao, QList<int>{3});
    // A forecast not yet approved can become other expenses only; an approved one nothing.
    estados(true, true, true);
    for (const char* situacao : {"N", "A"}) {
        // Title 1 is turned into a forecast, first not approved and then approved, and is searched
        // for again so that the dataset holds the new values.
        sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'P', SITUACAO_APROVACAO = '%1' WHERE SEQUENCIAL_TITULO_PAGAR = 1")
                             .arg(QLatin1String(situacao)));
        estados(true, true, true);
        ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
        bool grupo = false;
        QList<int> itensHabilitados;
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            grupo = d->RG_Origem->Enabled();
            itensHabilitados = habilitados(d);
            q->Cancel();
            form.Close();
        });
        lista->B_AlteraClick(nullptr);
        // For the approved forecast the whole group is off, so the state of its single items is
        // not looked at.
        EXPECT_EQ(grupo, *situacao == 'N') << situacao;
        if (*situacao == 'N')
            EXPECT_EQ(itensHabilitados, QList<int>{3});
    }
    // Contract: one of another supplier is refused, one without supplier accepted.
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'T', SITUACAO_APROVACAO = 'N' WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        visto = true;
        // The contract edit is visible for origin T. Field and edit text are then both set before
        // the exit, so that the handler meets the same number in both.
        EXPECT_FALSE(d->DBEdit18->isHidden());
        q->FieldByName(QStringLiteral("ID_CONTRATO"))->SetAsInteger(1);
        d->DBEdit18->SetText(QStringLiteral("1"));
        (*dialogos).ExpectMessage(ui::mtWarning, QStringLiteral("Este contrato não pertence a este fornecedor !"), ui::mrOk);
        EXPECT_THROW(d->DBEdit18Exit(d->DBEdit18), EAbort);
        q->FieldByName(QStringLiteral("ID_CONTRATO"))->SetAsInteger(2);
        d->DBEdit18->SetText(QStringLiteral("2"));
        d->DBEdit18Exit(d->DBEdit18);
        q->Cancel();
        form.Close();
    });
    // Opening the instruction list saves the title's portfolio value, and the save refuses an
    // origin-T title without its contract.
    (*dialogos).ExpectMessage(ui::mtWarning, QString::fromUtf8("É necessário informar o contrato !"), ui::mrOk);
    lista->B_AlteraClick(nullptr);
    EXPECT_TRUE(visto);
    ui::Application().SetModalDriver({});

    // Return of goods (the list never shown): all but "Adiantamento", "Conversão", "Folha Pagamento".
    abreDevolucao();
    QList<int> naDevolucao;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        naDevolucao = habilitados(lista->F_Detalhe());
        lista->Q_TituloPagar->Cancel();
        form.Close();
    });
    // The record screen is shown directly, as an opener would do it, because the list stays hidden
    // on this path.
    lista->F_Detalhe()->ShowModal();
    ui::Application().SetModalDriver({});
    // Of the seven positions 2, 5 and 6 are off, the three captions named above.
    EXPECT_EQ(naDevolucao, (QList<int>{0, 1, 3, 4}));

    // With the academic setting: eight items, "Acadêmico" at 5 and "Conversão" at 6.
    sessao_->execute(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_ACADEMICO = 1"));
    lista->Free();
    lista = nullptr;
    mostra();
    const QStringList oito = itens(lista->F_Detalhe());
    ASSERT_EQ(oito.size(), 8);
    EXPECT_EQ(oito[5], QString::fromUtf8("Acadêmico"));
    EXPECT_EQ(oito[6], QString::fromUtf8("Conversão"));
}

// Choosing "Outras Despesas" on a title with invoice links: "Yes" only hides them; the save
// removes them in its own transaction (a failure leaves everything), a cancelled edit keeps
// them, and invoices reached through a livestock settlement stay listed.
TEST_F(PagarTest, InvoiceLinksAreRemovedByTheSave)
{
    // Title 1 is linked to invoices 7001 with 60 and 7002 with 40, and also names 7001 in its own
    // column; only 7001 has a purchase order, 55. Title 2 has no direct link: it pays settlement
    // 1, which contains invoice 7004 and refers to cattle order 77.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (7001, 11, 300);\n"
        "INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (7002, 12, 200);\n"
        "INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (7004, 14, 900);\n"
        "INSERT INTO QUIRA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA) VALUES (7001, 55);\n"
        "INSERT INTO QUIRA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES (1, 1, 7001, 60);\n"
        "INSERT INTO QUIRA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES (2, 1, 7002, 40);\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 7001 WHERE SEQUENCIAL_TITULO_PAGAR = 1;\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'M' WHERE SEQUENCIAL_TITULO_PAGAR = 2;\n"
        "INSERT INTO QUIRA_PEC.ACERTO (ID_ACERTO, DATA, ID_ORDEM_COMPRA_GADO, VALOR_ADIANTAMENTO) VALUES (1, TO_DATE('09/12/2026', 'DD/MM/YYYY'), 77, 50);\n"
        "INSERT INTO QUIRA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 1, 7004);\n"
        "INSERT INTO QUIRA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1, 2);\n"));
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    db::Query* q = lista->Q_TituloPagar;
    // Condenses what is stored for title 1 into "links/invoice/origin": "2/7001/M" before the
    // change and "0/-/D" after it, with "-" for an empty invoice column. It reads the database, so
    // it does not see edits that are still on screen.
    auto vinculos = [this] {
        return valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM QUIRA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = 1) || '/' || "
                                    "NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), '-') || '/' || ORIGEM FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
            .toString();
    };
    // Lists the invoices as the screen shows them: number, amount paid and purchase order. An
    // invoice without an order ends in a blank.
    auto notas = [d] {
        QStringList l;
        for (d->Q_NotaEntrada->First(); !d->Q_NotaEntrada->Eof(); d->Q_NotaEntrada->Next())
            l << d->Q_NotaEntrada->FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString() + u'='
                     + d->Q_NotaEntrada->FieldByName(QStringLiteral("VALOR_PAGO"))->AsString() + u' '
                     + d->Q_NotaEntrada->FieldByName(QStringLiteral("ORDEM_COMPRA"))->AsString();
        return l;
    };
    const QString pergunta = QString::fromUtf8("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?");
    estados(true, true, true);
    // 1. Yes hides the links; the edit cancelled on close keeps them.
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    QStringList antes, depois, cancelado;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        antes = notas();
        (*dialogos).ExpectMessage(ui::mtWarning, pergunta, ui::mrYes);
        // A disabled Qt button ignores click(), so the group has to be enabled before the item can
        // be chosen.
        d->RG_Origem->SetEnabled(true);   // as where the group is open (the list not showing)
        d->RG_Origem->Button(3)->click();
        depois = notas();
        // The answer Yes has emptied the list on screen, but the two links and the origin are
        // still stored.
        EXPECT_EQ(vinculos(), QStringLiteral("2/7001/M"));
        // Cancela must bring the hidden invoices back while the screen is still open; the list is
        // read again to compare it with the first one.
        d->Cancela();
        cancelado = notas();
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(antes, (QStringList{QStringLiteral("11=60 55"), QStringLiteral("12=40 ")})) << antes.join(u'|').toStdString();
    EXPECT_TRUE(depois.isEmpty()) << depois.join(u'|').toStdString();
    EXPECT_EQ(cancelado, antes);
    EXPECT_EQ(vinculos(), QStringLiteral("2/7001/M"));

    // 2. A save that fails leaves all as it was; the next one removes the links with the title.
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    QString aposFalha;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        (*dialogos).ExpectMessage(ui::mtWarning, pergunta, ui::mrYes);
        d->RG_Origem->SetEnabled(true);   // as where the group is open (the list not showing)
        d->RG_Origem->Button(3)->click();
        // The trigger makes the deletion of the links fail in the middle of the save. If title and
        // links were not written in one transaction, the origin would already read D afterwards.
        test::addRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_MAT.VENCIMENTOS_NOTA"), QStringLiteral("DELETE"), QStringLiteral("falha"));
        try {
            d->B_GravaClick(d->B_Grava);
            ADD_FAILURE() << "the save went through";
        } catch (const std::exception&) {
        }
        // Read while the trigger is still in place, so it shows what the failed save left behind.
        aposFalha = vinculos();
        test::dropRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_MAT.VENCIMENTOS_NOTA"));
        // The second save runs in the same opening of the screen and without a new question: the
        // wish to remove the links has to survive the failure.
        d->B_GravaClick(d->B_Grava);
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    EXPECT_EQ(aposFalha, QStringLiteral("2/7001/M"));
    EXPECT_EQ(vinculos(), QStringLiteral("0/-/D"));

    // 3. The invoices of a livestock settlement the title pays stay listed after Yes.
    estados(true, true, true);
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    QStringList doAcerto;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        (*dialogos).ExpectMessage(ui::mtWarning, pergunta, ui::mrYes);
        d->RG_Origem->SetEnabled(true);   // as where the group is open (the list not showing)
        // The same answer as before, but title 2 reaches its invoice through the settlement and
        // not through a link of its own, so the list keeps it.
        d->RG_Origem->Button(3)->click();
        doAcerto = notas();
        q->Cancel();
        form.Close();
    });
    lista->B_AlteraClick(nullptr);
    ui::Application().SetModalDriver({});
    // Invoice 14 appears with its full 900, and the order column shows the cattle order 77 with
    // the settlement's date.
    EXPECT_EQ(doAcerto, QStringList{QStringLiteral("14=900 77 - 09/12/2026")}) << doAcerto.join(u'|').toStdString();
}

// An advance of 1.000,00 compensated by instalments of 300,00 and 200,00 and reimbursed by a
// receivable of which 100,00 was received; the titles paid with advances; a conversion shown only
// with the titles it gave.
TEST_F(PagarTest, AdvanceCompensationConversionAndAdvanceTitles)
{
    // Title 1 is the advance, with 300 and 200 of invoices against it and a receivable of 400 of
    // which 100 came in. Title 2 is paid with advances 4 and 5, for 50 and 30, and converts into
    // title 6. Title 3 has a conversion item without a destination title.
    sessao_->executeScript(QString::fromUtf8(
        "INSERT INTO QUIRA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');\n"
        "INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4101, 'Administrativas', 1);\n"
        "UPDATE QUIRA_FIN.TITULO_PAGAR SET ORIGEM = 'A', VALOR = 1000, SITUACAO_APROVACAO = 'N' WHERE SEQUENCIAL_TITULO_PAGAR = 1;\n"
        "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (1, 1, 4101, 1000);\n"
        "INSERT INTO QUIRA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_ADIANTAMENTO, "
        "DATA_CRIACAO, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1, 101, 1000, TO_DATE('01/12/2026', 'DD/MM/YYYY'), 1);\n"
        "INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (7001, 11, 300);\n"
        "INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, VALOR_TOTAL) VALUES (7002, 12, 200);\n"
        "INSERT INTO QUIRA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES (1, 1, 7001, 300);\n"
        "INSERT INTO QUIRA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR_PAGO) VALUES (2, 1, 7002, 200);\n"
        "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, VALOR_RECEBIDO) "
        "VALUES (1, 1, TO_DATE('21/12/2026', 'DD/MM/YYYY'), 400, 'R1', 100);\n"
        "INSERT INTO QUIRA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_RESARCIMENTO, ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 1, 1);\n"
        "INSERT INTO QUIRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, "
        "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (1, 2, 4, 101, 50);\n"
        "INSERT INTO QUIRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, "
        "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (2, 2, 5, 101, 30);\n"
        "INSERT INTO QUIRA_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) VALUES (1, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'));\n"
        "INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_PAGAR (ID_ITEM_CONVERSAO_PAGAR, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_CONVERSAO, VALOR) VALUES (1, 3, 1, 99.99);\n"
        "INSERT INTO QUIRA_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) VALUES (2, 1, TO_DATE('11/12/2026', 'DD/MM/YYYY'));\n"
        "INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_PAGAR (ID_ITEM_CONVERSAO_PAGAR, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, SEQUENCIAL_CONVERSAO, VALOR) "
        "VALUES (2, 2, 6, 2, 100);\n"));
    mostra();
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    db::Query* q = lista->Q_TituloPagar;
    estados(true, true, true);
    // What the record screen showed for one title: the advance totals, the caption of the invoice
    // tab, which of the two optional tabs were visible, and the origin titles of the conversion,
    // with "*" after a bold one.
    struct Aba {
        QStringList total;
        QString nota;
        bool conversao = false, adiantamentos = false;
        QString totalPago;
        QStringList destaque;
    };
    // Opens the title with the given key, copies these values while the screen is up, cancels and
    // closes. Totals are read only where their query is open and has a row, or their tab is
    // visible, so the same function serves titles with and without advances.
    auto abre = [&](int chave) {
        Aba a;
        EXPECT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            if (d->Q_Total->Active() && !d->Q_Total->IsEmpty())
                for (const char* c : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
                    a.total << d->Q_Total->FieldByName(QString::fromLatin1(c))->DisplayText();
            a.nota = d->TabSheet6->Caption();
            a.conversao = d->tbs_Conversao->TabVisible();
            a.adiantamentos = d->tabTitulosAdiantamento->TabVisible();
            if (a.adiantamentos)
                a.totalPago = d->Q_TitulosAdiantamento->FieldByName(QStringLiteral("TOTAL_PAGO"))->DisplayText();
            if (a.conversao) {
                db::Query* o = d->Q_ConversaoOrigem;
                int n = 0;
                for (o->First(); !o->Eof(); o->Next(), ++n) {
                    ui::grid::GridCellDraw cell{ui::grid::GridRow(o, n, o->CurrentIndex()), d->dbg_Origem->Columns()[0], false, false,
                                                ui::clWindow, ui::clWindowText, QFont(), QPixmap(), QPoint()};
                    // The handler gets the grid as its sender along with the cell; the bold font
                    // it sets is the sign tested for.
                    d->dbg_DrawColumnCell(d->dbg_Origem, cell);
                    a.destaque << o->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsString() + (cell.Font.bold() ? QStringLiteral("*") : QString());
                }
            }
            q->Cancel();
            form.Close();
        });
        lista->B_AlteraClick(nullptr);
        ui::Application().SetModalDriver({});
        return a;
    };
    const Aba adiantamento = abre(1);
    // The balance is 1000 - 500 - 100 = 400. Of the receivable only the 100 received count, not
    // its value of 400.
    EXPECT_EQ(adiantamento.total, (QStringList{QStringLiteral("1.000,00"), QStringLiteral("500,00"), QStringLiteral("100,00"), QStringLiteral("400,00")}))
        << adiantamento.total.join(u'|').toStdString();
    // For an advance the invoice tab is called "Compensação"; for title 2 below it keeps its usual
    // caption.
    EXPECT_EQ(adiantamento.nota, QString::fromUtf8("Compensação"));
    EXPECT_FALSE(adiantamento.adiantamentos);
    // Title 2 was paid with two advances, and is the origin of a conversion that gave title 6.
    const Aba pago = abre(2);
    EXPECT_TRUE(pago.adiantamentos);
    // The sum of the two advances used, 50 and 30.
    EXPECT_EQ(pago.totalPago, QStringLiteral("80,00"));
    EXPECT_EQ(pago.nota, QStringLiteral("Nota Entrada"));
    EXPECT_TRUE(pago.conversao);
    // The title that is open stands out in bold among the origins of its own conversion.
    EXPECT_EQ(pago.destaque, QStringList{QStringLiteral("2*")});
    // Title 3's conversion has no destination: no tab.
    EXPECT_FALSE(abre(3).conversao);
}

// The returns wizard's steps 1-6 with a payable: create the list hidden, open it for a company,
// set the return's fields, insert and show the record screen, read the key afterwards.
TEST_F(PagarTest, OpenerPathKeepsTheStoredTitleOrNone)
{
    // Each of the three parts starts with a newly created list, as abreDevolucao frees the one
    // before.
    auto abre = [this] { abreDevolucao(); };
    // Saved: the current row is the stored title.
    abre();
    ui::Application().SetModalDriver([&](ui::TForm&) {
        lista->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(QStringLiteral("DEV-1"));
        lista->Q_TituloPagar->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(QDate(2026, 12, 28));
        lista->F_Detalhe()->B_GravaClick(nullptr);
    });
    lista->F_Detalhe()->ShowModal();
    // Read after the modal screen has closed, when an opener would ask for it; it has to match the
    // row on which the list is still standing.
    const double chave = lista->ChaveTituloGravado();
    EXPECT_GT(chave, 0);
    // The list keeps its key after the record screen closes: the opener reads the stored title.
    EXPECT_EQ(lista->Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat(), chave);
    // The test typed a number and a due date but no value: the 55.5 is v_ValorDevolucao, carried
    // into the new row.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'DEV-1'")).toString(), QStringLiteral("55.5"));

    // Abandoned: nothing stored, no row, key 0.
    abre();
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        (*dialogos).ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        form.Close();
    });
    lista->F_Detalhe()->ShowModal();
    // An opener tells an abandoned title from a stored one by the key 0.
    EXPECT_EQ(lista->ChaveTituloGravado(), 0);
    EXPECT_TRUE(lista->Q_TituloPagar->IsEmpty());

    // Below the minimum due period: refused before anything is written.
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1"));
    abre();
    // Counted after the Insert, which so far exists in the dataset alone, so the count covers
    // stored titles only.
    const QVariant antes = valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR"));
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        lista->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(QStringLiteral("DEV-2"));
        lista->Q_TituloPagar->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(QDate(2026, 12, 20));
        (*dialogos).ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
        (*dialogos).ExpectMessage(QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!"));
        // Answering Yes starts the save, which is refused with the second message. The screen
        // stays open, the count is unchanged, and a second close answered No is needed to leave.
        form.Close();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR")), antes);
        (*dialogos).ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        form.Close();
    });
    lista->F_Detalhe()->ShowModal();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR")), antes);
}

TEST_F(PagarTest, LongRemarkOfAnotherProcessSurvivesASave)
{
    // A remark of 300 characters, written directly by SQL as another process would do.
    const QString longa = QString(300, u'x');
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET OBSERVACAO = :o WHERE SEQUENCIAL_TITULO_PAGAR = 3"),
                     {{QStringLiteral("o"), db::Value::text(longa)}});
    mostra();
    db::Query* q = lista->Q_TituloPagar;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3));
    q->Edit();
    // Another field is changed, so the save writes the row while the remark was not touched by the
    // user. It must come back at its full length.
    q->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(120);
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACAO FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3")).toString(), longa);
}

TEST_F(PagarTest, ListingJobWritesThePdf)
{
    const QString pdf = makeTempDir() + QStringLiteral("/titulos.pdf");
    QString saida;
    QTextStream out(&saida);
    // The job returns 0 on success and writes its messages to the stream, which is printed if the
    // check fails. It is called without a list being shown.
    EXPECT_EQ(ListagemTitulosPagar({pdf, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N")}, out), 0) << saida.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Listagem de Títulos a Pagar")));
    EXPECT_TRUE(texto.contains(QStringLiteral("AB-1")));
    QString erro;
    QTextStream outErro(&erro);
    // The answers are given as S or N; a different word is refused with code 2.
    EXPECT_EQ(ListagemTitulosPagar({pdf, QStringLiteral("talvez")}, outErro), 2);
}

TEST_F(PagarTest, ListingFitsTheA4Page)
{
    mostra();
    const std::unique_ptr<report::Report> r = lista->MontaListagem();
    // Eleven columns, two of them dates. The sample amount is negative and in the millions, to
    // test the widths with a long figure.
    ColunasCabem(*r, 11, QStringLiteral("-1.000.000,00"), QStringLiteral("28/12/2026"),
                 {QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_VENCIMENTO")});
    // These controls are not columns, so they are checked against the right edge of the band
    // alone.
    for (const QString& nome : {QStringLiteral("ppDBCalc11"), QStringLiteral("ppLabelUsuario"), QStringLiteral("ppLabel1")})
        EXPECT_LE(r->find<report::Control>(nome)->boundsMm().right(), r->bandWidthMm()) << nome.toStdString();
}

} // namespace
} // namespace quira::test

namespace quira::test {
namespace {

// The audit row goes into the caller's transaction with its text bound (a quote stays text);
// the distribution-table picker asks its question and creates the title's shares from the table.
TEST_F(PagarTest, AuditRowAndDistributionTablePicker)
{
    // The row is expected below even with ATIVA_LOG_AUDITORIA at 0.
    sessao_->execute(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET ATIVA_LOG_AUDITORIA = 0"));
    QString texto = QStringLiteral("Chave: 1; obs O'Brien");
    base_->StartTransaction();
    Registra_Log_Quira(texto, QStringLiteral("Altera"), QStringLiteral("F_Titulo_Pagar"));
    // The call empties the text it is given, so the variable is filled again before the second
    // call.
    EXPECT_TRUE(texto.isEmpty());
    // The rollback takes the audit row away with the caller's other work, which shows that the row
    // was written in the caller's transaction and not committed by itself.
    base_->Rollback();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.LOG_QUIRA")).toString(), QStringLiteral("0"));
    texto = QStringLiteral("Chave: 1; obs O'Brien");
    Registra_Log_Quira(texto, QStringLiteral("Altera"), QStringLiteral("F_Titulo_Pagar"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OBSERVACAO FROM QUIRA.LOG_QUIRA")).toString(), QStringLiteral("Chave: 1; obs O'Brien"));

    // A table of two shares, 33,33 % and 66,67 %, which add up to 100 %.
    sessao_->executeScript(QStringLiteral(
        "INSERT INTO QUIRA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Metade');\n"
        "INSERT INTO QUIRA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) VALUES (1, 7, 10, 33.33);\n"
        "INSERT INTO QUIRA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) VALUES (2, 7, 20, 66.67);\n"));
    mostra();
    estados(true, true, true);
    db::Query* q = lista->Q_TituloPagar;
    ASSERT_TRUE(q->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3));   // 99,99
    TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
    d->Edit2->SetText(QStringLiteral("7"));
    // Leaving the edit looks up the table's number and shows its description, the name that the
    // question below quotes.
    d->Edit2Exit(nullptr);
    EXPECT_EQ(d->Label44->Caption(), QStringLiteral("Metade"));
    (*dialogos).ExpectMessage(QString::fromUtf8("Deseja incluir a Distribuição Financeira com base na Tabela Metade?"), ui::mrYes);
    d->SpeedButton5Click(nullptr);
    // One share is stored for each of the two lines of the table, directly in the database and
    // without the record screen being opened.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3")).toString(), QStringLiteral("2"));
    // The rounding goes to the last share: 33,33 % of 99,99 is 33,33; the rest 66,66.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3 AND CODIGO_EMPENHO = 10")).toDouble(), 33.33);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 3 AND CODIGO_EMPENHO = 20")).toDouble(), 66.66);
}

} // namespace
} // namespace quira::test

namespace quira::test {
namespace {

// What the record screen leaves enabled when it opens on a new title from the list and on a
// title of a return of goods (the list hidden): the document's fields and the actions of a
// title being written; only the return of goods refuses "Novo".
TEST_F(PagarTest, RecordScreenEnabledSetsOnInsertAndReturnOfGoods)
{
    // Returns the names of the controls that are switched off, so an empty list means that every
    // control in the table can be used. The two memos stay enabled and count as off when they are
    // read-only. Names are returned, not a count, so that a failure tells which control differs.
    auto habilitados = [](TF_Titulo_Pagar_Detalhe* d) {
        const std::pair<const char*, bool> controles[] = {
            {"DBEdit20", d->DBEdit20->Enabled()},   {"b_Empresa", d->b_Empresa->Enabled()},
            {"DBEdit13", d->DBEdit13->Enabled()},   {"RG_Origem", d->RG_Origem->Enabled()},
            {"DBEdit15", d->DBEdit15->Enabled()},   {"DBEdit1", d->DBEdit1->Enabled()},
            {"DBEdit2", d->DBEdit2->Enabled()},     {"DBDateEdit2", d->DBDateEdit2->Enabled()},
            {"DBDateEdit3", d->DBDateEdit3->Enabled()}, {"DBEdit7", d->DBEdit7->Enabled()},
            {"DBEdit4", d->DBEdit4->Enabled()},     {"DBEdit8", d->DBEdit8->Enabled()},
            {"dbMultaPerc", d->dbMultaPerc->Enabled()}, {"DBEdit9", d->DBEdit9->Enabled()},
            {"dbMoraPerc", d->dbMoraPerc->Enabled()}, {"DBEdit12", d->DBEdit12->Enabled()},
            {"DBEdit16", d->DBEdit16->Enabled()},   {"DBEdit10", d->DBEdit10->Enabled()},
            {"DBEdit11", d->DBEdit11->Enabled()},   {"DBEdit14", d->DBEdit14->Enabled()},
            {"dbEdtTaxaBoleto", d->dbEdtTaxaBoleto->Enabled()}, {"b_Matricula", d->b_Matricula->Enabled()},
            {"b_adiciona", d->b_adiciona->Enabled()}, {"b_modifica", d->b_modifica->Enabled()},
            {"b_exclui", d->b_exclui->Enabled()},   {"b_add_ocorrencia", d->b_add_ocorrencia->Enabled()},
            {"b_del_ocorrencia", d->b_del_ocorrencia->Enabled()},
            {"edmObservacao", !d->edmObservacao->ReadOnly()},
            {"edmObservacaoPagEletronico", !d->edmObservacaoPagEletronico->ReadOnly()},
            {"B_Novo", d->B_Novo->Enabled()},       {"Novo1", d->Novo1->Enabled()},
        };
        QStringList desligados;
        for (const auto& [nome, ligado] : controles)
            if (!ligado)
                desligados << QString::fromLatin1(nome);
        return desligados;
    };

    // A new title from the list.
    mostra();
    // A text that matches no control: if the driver did not run, the comparison with the empty
    // list fails and does not pass by accident.
    QStringList naInclusao{QStringLiteral("<não mostrada>")};
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        EXPECT_EQ(lista->Q_TituloPagar->State(), db::dsInsert);
        naInclusao = habilitados(lista->F_Detalhe());
        lista->Q_TituloPagar->Cancel();
        form.Close();
    });
    lista->B_NovoClick(nullptr);
    // Nothing may be off for a title created from the list, not even "Novo".
    EXPECT_EQ(naInclusao, QStringList()) << naInclusao.join(u' ').toStdString();

    // A return of goods: the list is never shown.
    abreDevolucao();
    QStringList naDevolucao{QStringLiteral("<não mostrada>")};
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        naDevolucao = habilitados(lista->F_Detalhe());
        lista->Q_TituloPagar->Cancel();
        form.Close();
    });
    lista->F_Detalhe()->ShowModal();
    // The button and the menu entry for "Novo" are both refused, and they must be the only two.
    EXPECT_EQ(naDevolucao, (QStringList{QStringLiteral("B_Novo"), QStringLiteral("Novo1")})) << naDevolucao.join(u' ').toStdString();
}

} // namespace
} // namespace quira::test

namespace quira::test {
namespace {

// A value searched for is read as the user writes numbers: a decimal comma and dots only
// between groups of thousands, so "99.99" is refused rather than read as 9 999.
TEST_F(PagarTest, SearchValueIsReadWithTheDecimalComma)
{
    mostra();
    estados(true, true, true);
    // The field and the operator are chosen by their captions, so the test does not depend on
    // their positions in the boxes.
    lista->ComboBox1->SetItemIndex(lista->ComboBox1->Items().indexOf(QStringLiteral("Valor")));
    lista->ComboBox1Change(nullptr);
    lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(QStringLiteral("=")));
    lista->Word_Search->SetText(QStringLiteral("99,99"));
    lista->B_PesquisaClick(nullptr);
    // Equality on 99,99 has to match the stored amount of C exactly.
    EXPECT_EQ(numeros(), (QStringList{"C"}));
    lista->Word_Search->SetText(QStringLiteral("1.000,00"));
    // The dot groups thousands and the comma starts the decimals, so 1.000,00 is the 1000 of title
    // D.
    lista->B_PesquisaClick(nullptr);
    EXPECT_EQ(numeros(), (QStringList{"D"}));
    // In each of these the dot is followed by two digits, not by a group of three, so the text is
    // no valid number.
    for (const char* texto : {"99.99", "1.00,00", "10.00"}) {
        lista->Word_Search->SetText(QString::fromLatin1(texto));
        EXPECT_THROW(lista->B_PesquisaClick(nullptr), EConvertError) << texto;
        // The closed query keeps the rows of the previous search from standing as the answer to a
        // refused one.
        EXPECT_FALSE(lista->Q_TituloPagar->Active()) << texto;
    }
}

} // namespace
} // namespace quira::test

namespace quira::test {
namespace {

// On a day whose midnight the zone skips (15/10/2017 in Sao Paulo) a title due that day is
// open, not overdue, is found by its due date, and a new title is issued that day.
TEST_F(PagarTest, DayWithoutMidnight)
{
    // The fixed moment is ten in the morning, which exists on that day even though its first hour
    // does not.
    const QDateTime dia = makeDateTime(QDate(2017, 10, 15), QTime(10, 0));
    Clock::setFixed(dia);
    // The workstation clock and the server clock are moved together, replacing the date set in
    // SetUp and conecta, because the overdue test and the emission date of a new title must agree
    // on the day.
    sessao_->setServerClock([dia] { return dia; });
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('15/10/2017', 'DD/MM/YYYY') "
                                    "WHERE SEQUENCIAL_TITULO_PAGAR = 2"));
    mostra();
    estados(false, false, true);
    // With Vencidos alone the list is empty: B is due on the day itself, and the other titles are
    // due in 2026.
    EXPECT_EQ(numeros(), QStringList());
    lista->CheckBox1->SetChecked(true);
    lista->CheckBox3->SetChecked(false);
    lista->ComboBox1->SetItemIndex(lista->ComboBox1->Items().indexOf(QStringLiteral("Data_Vencimento")));
    lista->ComboBox1Change(nullptr);
    lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(QStringLiteral("=")));
    lista->Word_Search->SetText(QStringLiteral("15/10/2017"));
    lista->B_PesquisaClick(nullptr);
    // The typed date has to meet the stored one although neither can be expressed as midnight in
    // this zone. B is the one title with that due date.
    EXPECT_EQ(numeros(), (QStringList{"B"}));
    lista->Q_TituloPagar->Insert();
    // Compared as a date: the new title must carry the 15th and not slip back to the 14th because
    // of the skipped hour.
    EXPECT_EQ(lista->Q_TituloPagar->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate(), QDate(2017, 10, 15));
    lista->Q_TituloPagar->Cancel();
}

} // namespace
} // namespace quira::test
