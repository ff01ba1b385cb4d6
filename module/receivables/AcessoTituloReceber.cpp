/*
 * Turns a title's situation into open, closed or untouched controls on the record screen.
 * ColunaDoTitulo picks one column, EstadoDaLinha reads a row's state in it and corrects it by the
 * notes, and AplicaAcesso carries the result to the edits and button found by name. Abre and Fecha
 * do the switching and accept null for either control, so a name the screen lacks is passed over.
 * Nothing is remembered between calls apart from the constant table.
 */
#include "module/receivables/AcessoTituloReceber.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"

namespace quira::receivables {

namespace {
using E = EstadoAcesso;
constexpr E A = E::Aberto;
constexpr E F = E::Fechado;
constexpr E U = E::Inalterado;
constexpr E S = E::Configuracao;

ui::TControl* controle(ui::TComponentOwner& tela, const QString& nome)
{
    // A failed cast also gives null, so a component that has the name but is no control is treated
    // like a missing one.
    return nome.isEmpty() ? nullptr : dynamic_cast<ui::TControl*>(tela.FindComponent(nome));
}
} // namespace

// Built once at the first call and handed out by reference. The five states of a row stand in the
// order of the ColunaAcesso enumerators, because EstadoDaLinha uses the enumerator as the index.
const QList<LinhaAcesso>& TabelaAcesso()
{
    //                                                                     new locked forecast no-right right
    static const QList<LinhaAcesso> tabela = {
        {QStringLiteral("CODIGO_EMPRESA"), {QStringLiteral("DBEdit30")}, QStringLiteral("b_empresa"), {A, S, S, S, S}},
        {QStringLiteral("CODIGO_ESPECIE"), {QStringLiteral("DBEdit12")}, QStringLiteral("B_Especie"), {A, U, A, U, A}},
        {QStringLiteral("NUMERO_TITULO"), {QStringLiteral("DBEdit1")}, {}, {A, F, A, F, A}},
        {QStringLiteral("CODIGO_CLIENTE"), {QStringLiteral("DBEdit2")}, QStringLiteral("b_cliente"), {A, F, F, F, A}},
        {QStringLiteral("CODIGO_REPRESENTANTE"), {QStringLiteral("DBEdit16")}, QStringLiteral("b_representante"), {A, F, A, F, A}},
        {QStringLiteral("CODIGO_EMPENHO"), {QStringLiteral("DBEdit3")}, QStringLiteral("b_empenho"), {A, F, A, F, A}},
        {QStringLiteral("CODIGO_OBJETO_CUSTO"), {QStringLiteral("DBEdit15")}, QStringLiteral("b_objeto_custo"), {A, F, A, F, A}},
        {QStringLiteral("ID_ESPECIE_COBRANCA"), {QStringLiteral("DBEdit8")}, QStringLiteral("b_Especie_Cobranca"), {A, U, A, F, A}},
        {QStringLiteral("CODIGO_BANCO"), {QStringLiteral("DBEdit27")}, QStringLiteral("b_banco"), {A, E::EditAbertoSoBotao, U, U, U}},
        {QStringLiteral("CODIGO_INDICE"), {QStringLiteral("DBEdit13")}, QStringLiteral("b_indice"), {A, E::Desabilitado, A, F, A}},
        {QStringLiteral("VALOR"), {QStringLiteral("DBEdit4")}, {}, {A, F, A, F, A}},
        {QStringLiteral("MULTA"), {QStringLiteral("DBEdit5")}, {}, {A, U, U, U, U}},
        {QStringLiteral("MORA_DIARIA"), {QStringLiteral("DBEdit6")}, {}, {A, U, A, F, A}},
        {QStringLiteral("DESCONTO"), {QStringLiteral("DBEdit7")}, {}, {A, U, U, U, U}},
        {QStringLiteral("DESPESAS"), {QStringLiteral("DBEdit9")}, {}, {A, U, U, U, U}},
        {QStringLiteral("DATAS"),
         {QStringLiteral("AdrockDBDateTimeEdit1"), QStringLiteral("AdrockDBDateTimeEdit2"), QStringLiteral("AdrockDBDateTimeEdit3")},
         {},
         {A, F, A, F, A}},
    };
    return tabela;
}

ColunaAcesso ColunaDoTitulo(bool inserindo, const QString& origem, const QVariant& alterarTitulo)
{
    // Insertion is tested first, so a new row takes its column whatever origin it already carries.
    if (inserindo)
        return ColunaAcesso::Novo;
    if (origem == QLatin1String("F") || origem == QLatin1String("M"))
        return ColunaAcesso::Travado;
    if (origem == QLatin1String("P"))
        return ColunaAcesso::Previsao;
    // A null right reads as an empty text and so falls to SemDireito.
    return alterarTitulo.toString() == QLatin1String("1") ? ColunaAcesso::ComDireito : ColunaAcesso::SemDireito;
}

EstadoAcesso EstadoDaLinha(const LinhaAcesso& linha, ColunaAcesso coluna, const NotasAcesso& notas)
{
    EstadoAcesso e = linha.estados[int(coluna)];
    if (e == E::Configuracao)
        return notas.replicacaoDados ? F : A;
    // With semEspeciePadrao set, faturadoExterno opens four rows: CODIGO_CLIENTE, for example,
    // goes from closed to open. Without it only MORA_DIARIA and ID_ESPECIE_COBRANCA change, from
    // unchanged to closed, while the client and representative rows keep the table's state.
    if (coluna == ColunaAcesso::Travado && notas.semEspeciePadrao) {
        const bool moraOuEspecie = linha.campo == QLatin1String("MORA_DIARIA") || linha.campo == QLatin1String("ID_ESPECIE_COBRANCA");
        const bool clienteOuAgente =
            linha.campo == QLatin1String("CODIGO_CLIENTE") || linha.campo == QLatin1String("CODIGO_REPRESENTANTE");
        if (notas.faturadoExterno && (moraOuEspecie || clienteOuAgente))
            return A;
        if (moraOuEspecie)
            return F;
    }
    return e;
}

bool SomenteLeitura(ui::TControl* edit)
{
    // The flag is read through the class of the edit, the data-aware ones being tried before the
    // plain one. Null or a control of another kind answers false.
    if (auto* e = dynamic_cast<ui::TDBEdit*>(edit))
        return e->ReadOnly();
    if (auto* d = dynamic_cast<ui::TDBDateEdit*>(edit))
        return d->ReadOnly();
    if (auto* t = dynamic_cast<ui::TEdit*>(edit))
        return t->ReadOnly();
    return false;
}

void DefineSomenteLeitura(ui::TControl* edit, bool somenteLeitura)
{
    if (auto* t = dynamic_cast<ui::TEdit*>(edit))
        t->SetReadOnly(somenteLeitura);   // virtual: the data-aware edits keep their link's flag
}

void Abre(ui::TControl* edit, ui::TControl* botao)
{
    if (edit) {
        DefineSomenteLeitura(edit, false);
        edit->SetColor(ui::clWindow);
    }
    if (botao)
        botao->SetEnabled(true);
}

void Fecha(ui::TControl* edit, ui::TControl* botao)
{
    if (edit) {
        DefineSomenteLeitura(edit, true);
        edit->SetColor(ui::clBtnFace);
    }
    if (botao)
        botao->SetEnabled(false);
}

void AplicaAcesso(ui::TComponentOwner& tela, ColunaAcesso coluna, const NotasAcesso& notas)
{
    for (const LinhaAcesso& linha : TabelaAcesso()) {
        const EstadoAcesso estado = EstadoDaLinha(linha, coluna, notas);
        ui::TControl* botao = controle(tela, linha.botao);
        // The button is set again for each edit of the row, with the same result. In a row without
        // edits the button would not be set at all.
        for (const QString& nome : linha.edits) {
            ui::TControl* edit = controle(tela, nome);
            switch (estado) {
            case E::Aberto:
                Abre(edit, botao);
                break;
            case E::Fechado:
                Fecha(edit, botao);
                break;
            case E::EditAbertoSoBotao:
                // Passing null for the button is what leaves it as it was.
                Abre(edit, nullptr);
                break;
            case E::Desabilitado:
                if (edit) {
                    // This works through Enabled, while the read-only flag stays as Abre or Fecha
                    // last left it.
                    edit->SetEnabled(false);
                    edit->SetColor(ui::clBtnFace);
                }
                if (botao)
                    botao->SetEnabled(false);
                break;
            case E::Inalterado:
            case E::Configuracao:
                break;
            }
        }
    }
}

} // namespace quira::receivables
