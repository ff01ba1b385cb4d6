/*
 * Fills an in-memory source with one payment, one parameter row and fifteen items whose values are
 * chosen to agree with one another. item() lays down the defaults common to the details, then the
 * small helpers add the payee, address, account, payer or tax fields, and the last define() calls
 * set what is special to one case. That order matters, because several of those calls give a new
 * value to a field that item() has already defined. Amounts, dates and texts of an item are often
 * tied together, so they should be changed as a group.
 */
#include "tests/module/payments/LoteItauFixture.h"

namespace quira::test {

using payments::LinhaMemoria;

namespace {

// Default for the payment and due dates of the items. The payment row also carries this date as
// the text "20250310", which has to be changed with it.
const QDate Pagamento(2025, 3, 10);
// Shared by the parameter row, the items, the payer and the taxpayer, so those roles name one and
// the same company.
const char* const CnpjEmpresa = "12.345.678/0001-95";
// Plain bytes in UTF-8 with accented letters, hence the QString::fromUtf8 at each use.
const char* const RazaoEmpresa = "Indústria Ação Ltda";

// Adds one detail of company 1 and returns a reference to it for the helpers and overrides that
// follow.
LinhaMemoria& item(payments::FonteRemessaMemoria& fonte, const char* tipo, int sequencial, int titulo, int fornecedor,
                   const char* finalidade, const char* modalidade, double valor)
{
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", tipo);
    i.define("CODIGO_EMPRESA", 1);
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("SEQUENCIAL_TITULO_PAGAR", titulo);
    i.define("CODIGO_FORNECEDOR", fornecedor);
    i.define("RAZAO_SOCIAL_EMPRESA", QString::fromUtf8(RazaoEmpresa));
    i.define("CGC_EMPRESA", CnpjEmpresa);
    i.define("FINALIDADE_DOC", finalidade);
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    // The three amounts start equal. The boletos later replace VALOR_DOCUMENTO and leave the other
    // two at the amount to pay.
    i.define("VALOR_BRUTO", valor);
    i.define("VALOR_DOCUMENTO", valor);
    i.define("VALOR_NOMINAL_TITULO", valor);
    i.define("DATA_PAGAMENTO_SEM_FORMATO", Pagamento);
    i.define("DATA_VENCIMENTO_SEM_FORMATO", Pagamento);
    i.define("DATA_VENCIMENTO_ORIGINAL", Pagamento);
    // "V" is the default; the boleto whose discount is a percentage replaces it with "P".
    i.define("TIPO_DESCONTO", "V");
    // Charges and deductions start as explicit zeros, so an item needs to name no more than the
    // ones it uses.
    for (const char* zero : {"DESCONTO", "DESCONTO_DIARIO", "DESPESAS", "ABATIMENTO", "MULTA", "MORA_DIARIA",
                             "DIAS_ATRASO", "VALOR_HONORARIO", "VALOR_RECEITA_BRUTA_ACUMULADA"})
        i.define(zero, 0.0);
    return i;
}

// Writes the same person as supplier and as payee, under both sets of field names, so the two
// cannot disagree within an item.
void favorecido(LinhaMemoria& i, const QString& nome, const char* documento, const char* tipoPessoa)
{
    i.define("RAZAO_SOCIAL_FORNECEDOR", nome);
    i.define("RAZAO_SOCIAL_FAVORECIDO", nome);
    i.define("CGC_FORNECEDOR", documento);
    i.define("CNPJ_FAVORECIDO", documento);
    i.define("TIPO_PESSOA", tipoPessoa);
    i.define("TIPO_PESSOA_FAVORECIDO", tipoPessoa);
}

// An empty e-mail is a valid argument and is still defined, as an empty text.
void endereco(LinhaMemoria& i, const QString& rua, const QString& bairro, const QString& cidade, const char* cep,
              const char* uf, const char* email)
{
    i.define("ENDERECO_FORNECEDOR", rua);
    i.define("BAIRRO_FORNECEDOR", bairro);
    i.define("CIDADE_FORNECEDOR", cidade);
    i.define("CEP_FORNECEDOR", cep);
    i.define("UF_FORNECEDOR", uf);
    i.define("EMAIL_FORNECEDOR", email);
}

// The account number is a double, which holds these whole numbers exactly but no leading zeros.
// The check digit is text because it may be empty or have two characters, such as "X1".
void conta(LinhaMemoria& i, int banco, const char* agencia, double numero, const char* digito)
{
    i.define("CODIGO_BANCO_FORNECEDOR", banco);
    i.define("CODIGO_AGENCIA_FORNECEDOR", agencia);
    i.define("CONTA_CORRENTE", numero);
    i.define("DIGITO_CONTA_CORRENTE", digito);
}

// The payer is the paying company itself; the QR code item and the two boletos call this.
void pagador(LinhaMemoria& i)
{
    i.define("RAZAO_SOCIAL_PAGADOR", QString::fromUtf8(RazaoEmpresa));
    i.define("TIPO_PESSOA_PAGADOR", "J");
    i.define("CNPJ_CPF_PAGADOR", CnpjEmpresa);
}

// The taxpayer is the paying company. exercicio comes in the shape the tax needs: a full date
// "28022025", a month "022025" or a year "2025". An empty receita is used for taxes that are given
// no revenue code.
void tributo(LinhaMemoria& i, const char* receita, const char* exercicio)
{
    i.define("CODIGO_RECEITA_TRIBUTO", receita);
    i.define("TIPO_CONTRIBUINTE", "2");
    i.define("ID_CONTRIBUINTE", CnpjEmpresa);
    i.define("NOME_CONTRIBUINTE", QString::fromUtf8(RazaoEmpresa));
    i.define("EXERCICIO", exercicio);
}

} // namespace

// The VALOR_BRUTO of the fifteen items adds up to 24,020.02, a sum to recompute when an item is
// added or its amount changes.
void PreencheLoteItau(payments::FonteRemessaMemoria& fonte)
{
    LinhaMemoria& p = fonte.definePagamento();
    p.define("SEQUENCIAL_PAGAMENTO", 501);
    p.define("CODIGO_EMPRESA", 1);
    p.define("RAZAO_SOCIAL_EMPRESA", QString::fromUtf8(RazaoEmpresa));
    p.define("DATA_PAGAMENTO", Pagamento);
    p.define("DATA_PAGAMENTO_ARQUIVO", "20250310");
    p.define("NUMERO_PAGAMENTO", 17);
    p.define("SEQUENCIAL_CONTA_CORRENTE", 11);
    p.define("REMESSA_PIX", 0);
    p.define("CODIGO_BANCO", 341);
    p.define("LEIAUTE_PAGFOR", "CNAB 240");
    p.define("SITUACAO", "A");
    p.define("TIPO", "E");

    LinhaMemoria& par = fonte.defineParametro();
    par.define("DIRETORIO_ARQUIVO_REMESSA", "/remessa/");
    par.define("RAZAO_SOCIAL_EMPRESA", QString::fromUtf8(RazaoEmpresa));
    par.define("ENDERECO", QStringLiteral("Avenida Paulista 1000"));
    par.define("CIDADE", QStringLiteral("São Paulo"));
    // Lower case, like the account digit "x" below, whereas most addresses use capitals; a writer
    // that does not convert the case would show it.
    par.define("UF", "sp");
    // The company's postal code is split into two fields, while the suppliers have theirs in one
    // text, with or without a hyphen.
    par.define("CEP", "01310");
    par.define("COMPLEMENTO_CEP", "100");
    par.define("TIPO_INSCRICAO_EMPRESA", "02");
    par.define("CODIGO_BANCO", 341);
    par.define("BANCO", QStringLiteral("Banco Itaú"));
    par.define("CODIGO_AGENCIA", "1234");
    par.define("NUMERO_CONTA", "56789");
    par.define("DIGITO_CONTA", "x");
    par.define("CNPJ_EMPRESA", CnpjEmpresa);
    par.define("SEQUENCIAL_CONTA_CORRENTE", 11);
    fonte.defineNumeroArquivo(0);

    // Credit in account: same bank, then another bank with late charges (which a credit ignores).
    LinhaMemoria& c1 = item(fonte, "D", 1001, 5001, 301, "20", "01", 1500.00);
    favorecido(c1, QStringLiteral("Papelaria Ação Ltda"), "11.222.333/0001-81", "J");
    endereco(c1, QStringLiteral("Rua São João 100"), QStringLiteral("Centro"), QStringLiteral("Ribeirão Preto"),
             "14010-000", "SP", "financeiro@papelaria.com.br");
    // Bank 341 is also the bank of the parameter row, which makes this the same-bank credit.
    conta(c1, 341, "123", 4567, "8");

    LinhaMemoria& c2 = item(fonte, "D", 1002, 5002, 302, "20", "01", 250.75);
    favorecido(c2, QStringLiteral("José da Silva"), "123.456.789-09", "F");
    endereco(c2, QStringLiteral("Travessa das Acácias 7"), QStringLiteral("Jardim América"), QStringLiteral("Goiânia"),
             "74000-100", "go", "");
    conta(c2, 237, "3456", 123456, "7");
    // The days late are stated directly: the due date of this item remains the payment date. The
    // amount stays at 250.75 despite the charges.
    c2.define("DIAS_ATRASO", 3);
    c2.define("MULTA", 5.0);
    c2.define("MORA_DIARIA", 0.25);

    // TED, with a transfer to another account of the companies.
    LinhaMemoria& t1 = item(fonte, "D", 1003, 5003, 303, "20", "41", 10000.00);
    favorecido(t1, QStringLiteral("Transportes Rápidos S/A"), "33.000.167/0001-01", "J");
    endereco(t1, QStringLiteral("Rodovia BR-116 km 20"), QStringLiteral("Distrito Industrial"), QStringLiteral("Curitiba"),
             "81000000", "PR", "ted@transportes.com.br");
    conta(t1, 1, "4321", 98765, "X1");

    // A transfer has type "T" and title 0. Its payee is company 2, with the same CNPJ root as the
    // payer and branch 0002, and CODIGO_EMPRESA is changed to match.
    LinhaMemoria& tr = item(fonte, "T", 7001, 0, 2, "20", "41", 3000.00);
    favorecido(tr, QStringLiteral("Filial Norte S/A"), "12.345.678/0002-76", "J");
    endereco(tr, QStringLiteral("Rua do Porto 45"), QStringLiteral("Cidade Velha"), QStringLiteral("Belém"),
             "66020-000", "PA", "");
    conta(tr, 33, "1000", 55555, "");
    tr.define("CODIGO_EMPRESA", 2);

    // PIX by key and PIX by QR code.
    LinhaMemoria& px = item(fonte, "D", 1004, 5004, 304, "20", "45", 89.90);
    favorecido(px, QStringLiteral("Maria Pereira"), "987.654.321-00", "F");
    endereco(px, QStringLiteral("Rua Um 1"), QStringLiteral("Vila Nova"), QStringLiteral("Campinas"), "13000-000", "SP", "");
    px.define("TIPO_CHAVE", "02");
    px.define("CHAVE_PIX", "pix@fornecedor.com.br");
    px.define("CODIGO_ISPB", "60746948");

    LinhaMemoria& qr = item(fonte, "D", 1005, 5005, 305, "20", "47", 45.00);
    favorecido(qr, QStringLiteral("Café do Ponto ME"), "22.333.444/0001-81", "J");
    endereco(qr, QStringLiteral("Praça da Sé 3"), QStringLiteral("Sé"), QStringLiteral("São Paulo"), "01001-000", "SP",
             "contato@cafe.com.br");
    conta(qr, 260, "1", 12345678, "9");
    pagador(qr);
    qr.define("CODIGO_ISPB", "18236120");
    // The text contains the key +5511999998888 and the amount 45.00. Both also appear as fields of
    // the item, so the three have to be changed together.
    qr.define("PIX_QRCODE", "00020126360014BR.GOV.BCB.PIX0114+5511999998888520400005303986540545.00");
    qr.define("CHAVE_PIX", "+5511999998888");

    // Boletos: Itaú's own with an abatement and a fixed discount, another bank's with a
    // percentage discount, a daily discount and expenses.
    LinhaMemoria& b1 = item(fonte, "D", 1006, 5006, 306, "20", "30", 1193.00);
    favorecido(b1, QStringLiteral("Distribuidora Paraná Ltda"), "55.666.777/0001-81", "J");
    endereco(b1, QStringLiteral("Rua XV de Novembro 800"), QStringLiteral("Centro"), QStringLiteral("Curitiba"),
             "80020-310", "PR", "cobranca@distribuidora.com.br");
    pagador(b1);
    b1.define("CODIGO_BANCO_FORNECEDOR", 341);
    b1.define("DIGITO_CODIGO_BARRA", 7);
    // This factor and the 1035 of the next boleto are 15 apart, as are their due dates, 14/03 and
    // 29/03. A new due date needs a new factor.
    b1.define("FATOR_VENCIMENTO", 1020);
    b1.define("VALOR_DOCUMENTO", 1200.00);
    b1.define("CAMPO_LIVRE", "1091234567812345678901230");
    b1.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 14));
    b1.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 14));
    b1.define("ABATIMENTO", 5.00);
    b1.define("DESCONTO", 2.00);
    b1.define("DATA_DESCONTO1", QDate(2025, 3, 12));
    b1.define("RAZAO_SOCIAL_SACADOR", QStringLiteral("Fomento Mercantil Ação S/A"));
    b1.define("TIPO_PESSOA_SACADOR", "J");
    b1.define("CNPJ_CPF_SACADOR", "44.555.666/0001-81");

    LinhaMemoria& b2 = item(fonte, "D", 1007, 5007, 307, "20", "31", 333.33);
    favorecido(b2, QStringLiteral("Gráfica Única Ltda"), "66.777.888/0001-81", "J");
    endereco(b2, QStringLiteral("Avenida Brasil 2000"), QStringLiteral("Bonsucesso"), QStringLiteral("Rio de Janeiro"),
             "21040-000", "RJ", "");
    pagador(b2);
    b2.define("CODIGO_BANCO_FORNECEDOR", 237);
    b2.define("DIGITO_CODIGO_BARRA", 3);
    b2.define("FATOR_VENCIMENTO", 1035);
    // The figures tie up from the amount to pay: 333.33 plus 1.5% of it (5.00), plus 18 days at
    // 0.10 from the pinned 07/03 to the original due date 25/03 (1.80), less expenses of 2.50,
    // gives 337.63.
    b2.define("VALOR_DOCUMENTO", 337.63);
    // Twenty-five characters like the other boleto's, but two are accented, so counting UTF-8
    // bytes would give 27.
    b2.define("CAMPO_LIVRE", QStringLiteral("ação123456789012345678901"));
    // The two due dates differ here: the factor goes with 29/03, while the day count above goes
    // with the original 25/03.
    b2.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 29));
    b2.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 25));
    b2.define("TIPO_DESCONTO", "P");
    b2.define("DESCONTO", 1.5);
    b2.define("DATA_DESCONTO1", QDate(2025, 3, 20));
    b2.define("DESCONTO_DIARIO", 0.10);
    b2.define("DESPESAS", 2.50);

    // A utility bill by its typeable line.
    LinhaMemoria& o = item(fonte, "D", 1008, 5008, 308, "22", "13", 87.43);
    favorecido(o, QStringLiteral("Companhia de Saneamento"), "43.776.517/0001-80", "J");
    endereco(o, QStringLiteral("Rua Costa Carvalho 300"), QStringLiteral("Pinheiros"), QStringLiteral("São Paulo"),
             "05429-000", "SP", "");
    // Forty-eight digits, with 8743 among them for the amount of 87.43.
    o.define("LINHA_DIGITAVEL_BOLETO", "836200000008874300481005000000000011223344556677");
    // Differs from the payee's name, so the output shows which of the two was used.
    o.define("NOME_CONTRIBUINTE", QStringLiteral("Companhia de Água e Esgoto"));
    o.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 15));

    // Taxes without a bill.
    auto receita = [&](int sequencial, int titulo, const char* modalidade, double valor) -> LinhaMemoria& {
        LinhaMemoria& n = item(fonte, "D", sequencial, titulo, 309, "22", modalidade, valor);
        favorecido(n, QStringLiteral("Receita Federal"), "00.394.460/0058-87", "J");
        endereco(n, QStringLiteral("Esplanada dos Ministérios"), QStringLiteral("Zona Cívico"), QStringLiteral("Brasília"),
                 "70048-900", "DF", "");
        return n;
    };
    LinhaMemoria& darf = receita(1009, 5009, "16", 1050.00);
    tributo(darf, "0561", "28022025");
    // Five days from the due date 05/03 to the payment on 10/03; keep the count and the date below
    // in step.
    darf.define("DIAS_ATRASO", 5);
    darf.define("MULTA", 20.00);
    darf.define("MORA_DIARIA", 6.00);
    darf.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 5));

    LinhaMemoria& gps = receita(1010, 5010, "17", 830.40);
    tributo(gps, "", "022025");
    gps.define("CODIGO_PARAMETRO_PAG_INSS", 2100);

    LinhaMemoria& simples = receita(1011, 5011, "18", 1234.56);
    tributo(simples, "6106", "28022025");
    // 1,234.56 over 250,000.00 is 0.493824%, so a rate with few decimals has to be rounded.
    simples.define("VALOR_RECEITA_BRUTA_ACUMULADA", 250000.00);
    simples.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2025, 3, 20));

    LinhaMemoria& gare = receita(1012, 5012, "22", 2500.00);
    tributo(gare, "0462", "032025");
    gare.define("INSCRICAO_ESTADUAL_TRIBUTO", "110.042.490.114");
    gare.define("FONE_FORNECEDOR", "(16) 3333-4444");
    // Expenses and fees replace the zeros from item(), which makes this the tax that carries both.
    gare.define("DESPESAS", 10.00);
    gare.define("VALOR_HONORARIO", 12.34);

    LinhaMemoria& ipva = receita(1013, 5013, "25", 1800.00);
    tributo(ipva, "", "2025");
    // Leading zeros are part of this text. The next tax uses the same vehicle, with parcel "0" and
    // no abatement.
    ipva.define("RENAVAM", "00123456789");
    ipva.define("UNIDADE_FEDERATIVA", "SP");
    ipva.define("CODIGO_MUNICIPIO", "6291");
    ipva.define("PLACA", "ABC1D23");
    ipva.define("NUMERO_PARCELA_NOTIFICACAO", "1");
    ipva.define("ABATIMENTO", 90.00);

    LinhaMemoria& dpvat = receita(1014, 5014, "27", 105.65);
    tributo(dpvat, "", "2025");
    dpvat.define("RENAVAM", "00123456789");
    dpvat.define("UNIDADE_FEDERATIVA", "SP");
    dpvat.define("CODIGO_MUNICIPIO", "6291");
    dpvat.define("PLACA", "ABC1D23");
    dpvat.define("NUMERO_PARCELA_NOTIFICACAO", "0");
}

} // namespace quira::test
