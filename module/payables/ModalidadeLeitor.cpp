// The serial barcode reader of the payment-modality screen: the port opened with the
// workstation's stored settings at each showing, its settings dialog, the sixteen connection lamps
// with their labels, and each reading put into the barcode edit of the instruction's bank and
// form of posting.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

namespace quira {

namespace {

// Builds the serial port, the packet splitter and the lamps in constroiLeitor, then opens the port
// with the workstation's row in AbreLeitorCodBar. After that the work is driven by events: the
// port feeds the packet object, which cuts the stream at a carriage return and line feed and hands
// each piece to ComDataPacketLeitorPacket, while the lamps report to ComLedChange. A reading ends
// in an edit control chosen from the current record's bank and form, not in a table column.
// constroiLeitor must run before the other methods, which use the port and packet objects without
// testing the pointers.
QString s(const char* t) { return QString::fromUtf8(t); }

// One lamp of the table below, by control names that are looked up at run time. A row with aoLado
// has two labels: the one beside the lamp keeps its fixed text, and rotulo names the one whose
// caption follows the lamp, which may sit on another tab.
struct Lampada {
    const char* nome;
    const char* aba;
    const char* rotulo;      // the label it sets
    const char* aoLado;      // the label beside it, when it is not the one it sets
};

const Lampada Lampadas[] = {
    {"ComLed1", "TabSheet_terceiro", "lblCodBarBrd", nullptr},
    {"ComLed2", "TabSheet2", "lblCodBarHSBC", nullptr},
    {"ComLed3", "TabDupBancariaBB", "lblCodBarBrasil", nullptr},
    {"ComLed4", "TabDupBancariaReal", "lblCodBarraReal", nullptr},
    {"ComLed5", "TabDupBancariaUnb", "lblCodBarraUnb", nullptr},
    {"ComLed6", "TabDupBancariaCtb", "lblCodBarraCtb", nullptr},
    {"ComLed7", "TabDupBancariaItau", "lblCodBarraItau", nullptr},
    {"ComLed8", "TabDupBancariaSantander", "lblCodBarraSantander", nullptr},
    {"ComLed9", "TabDupBancariaBradesco", "lblCodBarraItau", "lblComLed9"},
    {"ComLed10", "TabContasTributosComCodigoBarras", "lblCodBarraItau", "lblComLed10"},
    {"ComLed11", "TabContasTributosComCodigoBarrasSantander", "lblCodBarraItau", "lblComLed11"},
    {"ComLed12", "tabSofisaTT", "lblCodBarBrd", "lblComLed12"},
    {"ComLed13", "tabBanrisulTT", "lblCodBarBrd", "lblComLed13"},
    {"ComLed14", "tabSafraTitulo", "lblCodBarBrd", "lblComLed14"},
    {"ComLedSicoob", "TbSDupBancariaSicoob", "LblCodBarSicoob", nullptr},
    {"ComLedCtoSicoob", "TbSContasTributosComCodigoBarrasSicoob", "LblCodBarCtoSicoob", nullptr},
};

// Blanks and control characters off both ends.
QString apara(const QString& t)
{
    // The range [i, f) shrinks from both ends. A text made only of blanks stops with i equal to f,
    // so the result is empty; a reading such as "123\r\n" comes back as "123".
    qsizetype i = 0, f = t.size();
    while (i < f && t[i].unicode() <= 32)
        ++i;
    while (f > i && t[f - 1].unicode() <= 32)
        --f;
    return t.mid(i, f - i);
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::constroiLeitor()
{
    ComPortLeitor = new devices::TComPort(this, QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor = new devices::TComDataPacket(this, QStringLiteral("ComDataPacketLeitor"));
    ComDataPacketLeitor->SetComPort(ComPortLeitor);
    // The handler captures this, so the packet object must not outlive the screen; it is created
    // with the screen as its owner.
    ComDataPacketLeitor->OnPacket = [this](QObject* o, const QString& p) { ComDataPacketLeitorPacket(o, p); };
    Q_ParametroPerifericos->SQL().SetText(QStringLiteral("SELECT /*PRG #6018 */ * FROM quira_pcp.parametro_balanca "
                                                         "WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao"));
    // The parameter types are fixed here because AbreLeitorCodBar only assigns values before
    // opening the query.
    Q_ParametroPerifericos->ParamByName(QStringLiteral("codigo_empresa")).SetDataType(db::FieldType::Integer);
    Q_ParametroPerifericos->ParamByName(QStringLiteral("estacao")).SetDataType(db::FieldType::String);

    for (const Lampada& l : Lampadas) {
        auto* pai = C<ui::TTabSheet>(l.aba);
        // The lamp sits 26 pixels above the bottom of its tab: a height of 300 gives y = 274. A
        // tab of 60 or less is taken as not laid out yet and gets the fixed 260.
        const int y = pai->height() > 60 ? pai->height() - 26 : 260;
        auto* lampada = new devices::TComLed(pai, QString::fromLatin1(l.nome));
        lampada->SetBounds(8, y, 14, 14);
        controles_.insert(lampada->objectName(), lampada);
        const QString beside = QString::fromLatin1(l.aoLado ? l.aoLado : l.rotulo);
        // Several rows can name the same label, and the tab may already have it, so one is created
        // only when the name is still unknown. Registering it in controles_ is what lets
        // ComLedChange find it later.
        if (!Controle(beside)) {
            auto* r = new ui::TLabel(pai, beside, l.aoLado ? QStringLiteral("Leitor CodBar") : QStringLiteral("Leitor CodBar desativado"));
            r->SetBounds(26, y, 200, 16);
            controles_.insert(beside, r);
        }
        // The name is copied into the handler instead of a label pointer, so the label is looked
        // up at each change and the order of the rows does not matter.
        const QString alvo = QString::fromLatin1(l.rotulo);
        lampada->OnChange = [this, alvo](QObject*, bool ligado) { ComLedChange(alvo, ligado); };
        lampada->SetComPort(ComPortLeitor);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComLedChange(const QString& rotulo, bool ligado)
{
    // The cast also covers a name that is not found or is not a label; the change is then ignored.
    if (auto* l = dynamic_cast<ui::TLabel*>(Controle(rotulo)))
        l->SetCaption(ligado ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar()
{
    try {
        // The port is closed before its settings change, and it stays closed when the workstation
        // has no row in the table.
        if (ComPortLeitor->Connected())
            ComPortLeitor->Close();
        db::Query* q = Q_ParametroPerifericos;
        q->Close();
        q->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(EmpresaAtual().toInt());
        // The station name is compared in upper case, so the stored rows must hold it that way
        // unless the database ignores case.
        q->ParamByName(QStringLiteral("estacao")).SetAsString(NomeEstacao().toUpper());
        q->Open();
        if (q->IsEmpty())
            return;
        auto coluna = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };
        ComPortLeitor->Port = coluna("PORTA_LEITOR")->AsString();
        const int velocidade = coluna("BITS_SEGUNDOS_LEITOR")->AsInteger();
        // A speed outside this list is ignored and the port keeps the one it had; 9600 is applied,
        // 115200 is not. The data bits below follow the same rule for values outside 5 to 8.
        if (QList<int>{2400, 4800, 9600, 14400, 19200, 38400}.contains(velocidade))
            ComPortLeitor->BaudRate = velocidade;
        const int dados = coluna("BITS_DADOS_LEITOR")->AsInteger();
        if (dados >= 5 && dados <= 8)
            ComPortLeitor->DataBits = dados;
        const double parada = coluna("BITS_PARADA_LEITOR")->AsFloat();
        // Exact comparison works because 1 and 1.5 have exact binary forms. Every other value,
        // zero included, selects two stop bits.
        ComPortLeitor->StopBits = parada == 1 ? devices::sbOneStopBit : parada == 1.5 ? devices::sbOne5StopBits : devices::sbTwoStopBits;
        // The words must match the stored ones exactly, case included, and an unknown or empty
        // word ends as space parity. The accented word goes through s() because a Latin-1
        // comparison would misread its UTF-8 bytes.
        const QString paridade = coluna("PARIDADE_LEITOR")->AsString();
        ComPortLeitor->Parity = paridade == QLatin1String("Nenhum") ? devices::prNone
                                : paridade == QLatin1String("Par")  ? devices::prEven
                                : paridade == s("Ímpar")            ? devices::prOdd
                                : paridade == QLatin1String("Marca") ? devices::prMark
                                                                     : devices::prSpace;
        // Unlike parity, an unknown word here leaves the flow control as it was.
        const QString fluxo = coluna("CONTROLE_FLUXO_LEITOR")->AsString();
        if (fluxo == QLatin1String("Nenhum"))
            ComPortLeitor->FlowControl = devices::fcNone;
        else if (fluxo == QLatin1String("Hardware"))
            ComPortLeitor->FlowControl = devices::fcHardware;
        else if (fluxo == QLatin1String("Software"))
            ComPortLeitor->FlowControl = devices::fcSoftware;
        ComDataPacketLeitor->StartString.clear();
        // A reading is complete at carriage return plus line feed, so the reader has to send both
        // after each code.
        ComDataPacketLeitor->StopString = QStringLiteral("\r\n");
        ComPortLeitor->Open();
    } catch (const std::exception&) {
        ui::MessageDlg(s("Problemas ao abrir conexão com o leitor de CodBar!\r\nVerifique as suas configurações no cadastro de parâmetros ou no "
                         "botão \"Leitor\" desta Tela!"),
                       ui::mtError, ui::mbOKOnly);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(QObject*)
{
    try {
        // The port is released before the dialog and reopened only if the dialog has not already
        // connected it. Nothing here writes to the table, so the next AbreLeitorCodBar puts the
        // stored settings back over those chosen.
        if (ComPortLeitor->Connected())
            ComPortLeitor->Close();
        ComPortLeitor->ShowSetupDialog();
        if (!ComPortLeitor->Connected())
            ComPortLeitor->Open();
    } catch (const std::exception&) {
        // The reader is optional: the screen goes on without it.
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(QObject*, const QString& packet)
{
    const QString texto = apara(packet);
    // A reading that arrives while no record is open is dropped without a message, since the bank
    // and form below come from that record.
    if (!MainTable || !MainTable->Active())
        return;
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    // Form 11 is the bills and taxes with a barcode. Banks with a separate sub-tab for it choose
    // between two edits: for bank 33, form 11 fills the Santander bills edit and any other form
    // fills the slip edit.
    const bool contas = campo("MODALIDADE_PAGAMENTO")->AsString() == QLatin1String("11");
    const char* destino = nullptr;
    switch (banco) {
    case 1: destino = "edtCodBarBB"; break;
    case 33: destino = contas ? "edtCodBarraSantanderCtaTriComCodigoBarra" : "edtCodBarSantander"; break;
    case 41: destino = contas ? "EdtCodBarraBanrisulCtaTriComCodigoBarra" : "edtBanrisulCodBarraTT"; break;
    case 237:
        // Bank 237 has two sets of controls, chosen by the file layout; outside CNAB 240 one edit
        // serves every form.
        if (leiaute_pagfor == QLatin1String("CNAB 240"))
            destino = contas ? "edtCodBarraBradescoCtaTriComCodigoBarra" : "edtCodBarBradesco";
        else
            destino = "ed_Codigo_Barra";
        break;
    case 341: destino = "edtCodBarItau"; break;
    case 356: destino = "edtCodBarReal"; break;
    case 399: destino = "edtCodBarHSBC"; break;
    case 409: destino = "edtCodBarUnb"; break;
    // Safra's slip tab has its edit and lamp like the others: its readings go there too.
    case 422: destino = "edtSafraCodBarraTT"; break;
    case 637: destino = contas ? "EdtCodBarraSofisaCtaTriComCodigoBarra" : "edtSofisaCodBarraTT"; break;
    case 745: destino = "edtCodBarCtb"; break;
    case 756: destino = contas ? "EdtCodBarraSicoobCtaTriComCodigoBarra" : "EdtCodBarraSicoob"; break;
    default: break;
    }
    auto* edit = destino ? C<ui::TEdit>(destino) : nullptr;
    // Reached for a bank without a case above, and also when the chosen edit does not exist on the
    // screen.
    if (!edit) {
        ui::MessageDlg(s("Atenção!\r\nInforme o Banco da Modalidade para Ler o Codbar!"), ui::mtError, ui::mbOKOnly);
        return;
    }
    // The reading replaces whatever the edit held; it is not appended.
    edit->SetText(texto);
}

} // namespace quira
