/*
 * Opens a serial port from a stored name and line settings, cuts the incoming bytes into packets,
 * shows the connection as a lamp and edits the settings in a modal form. The port object passes on
 * what the device delivers through dataReceived and tells of opening and closing through
 * connectionChanged. The packet splitter listens to the first signal and the lamp to the second,
 * each on one port at a time. Settings are plain fields that Open hands to the device, so they
 * have to be set before it.
 */
#include "platform/devices/ComPort.h"

#include "platform/base/Errors.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSerialPort>

namespace quira::devices {

// COM2 becomes /dev/ttyS1, because COM names count from 1 and ttyS devices from 0. COM0 and COM01
// don't match, since the first digit must be 1 to 9. Both patterns are anchored at each end, so a
// longer path that merely contains a device name gives an empty result.
QString SerialDevicePath(const QString& portName)
{
    const QString nome = portName.trimmed();
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dispositivo(QStringLiteral("^/dev/(ttyS|ttyUSB|ttyACM|pts/)[0-9]{1,4}$"));
    if (const auto m = com.match(nome); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    if (dispositivo.match(nome).hasMatch())
        return nome;
    return {};
}

// ---------------------------------------------------------------------------------------------

TComPort::TComPort(QObject* owner, const QString& name) : QObject(owner), port_(new QSerialPort(this))
{
    setObjectName(name);
    connect(port_, &QSerialPort::readyRead, this, [this] { emit dataReceived(port_->readAll()); });
    // A device that goes away (a reader unplugged) closes the port.
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Close() rather than port_->close(), so that listeners such as the lamp hear of the loss.
        // Other errors leave the port open.
        if (e == QSerialPort::ResourceError && port_->isOpen())
            Close();
    });
}

TComPort::~TComPort()
{
    // Closes the device directly, so no connectionChanged is emitted while the object is being
    // destroyed.
    if (port_->isOpen())
        port_->close();
}

bool TComPort::Connected() const { return port_->isOpen(); }

// Close() leaves device_ filled, so the open state decides whether it still counts.
QString TComPort::DevicePath() const { return port_->isOpen() ? device_ : QString(); }

void TComPort::apply()
{
    port_->setBaudRate(BaudRate);
    // Qt's values for the data bits are the numbers 5 to 8 themselves, so a cast is enough.
    port_->setDataBits(QSerialPort::DataBits(DataBits));
    port_->setStopBits(StopBits == sbOneStopBit ? QSerialPort::OneStop : StopBits == sbOne5StopBits ? QSerialPort::OneAndHalfStop
                                                                                                      : QSerialPort::TwoStop);
    // Indexed by TParityBits, so the order must follow that enum. A cast would not do: Qt numbers
    // its parities differently, with even before odd.
    static const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                                    QSerialPort::MarkParity, QSerialPort::SpaceParity};
    port_->setParity(paridades[Parity]);
    port_->setFlowControl(FlowControl == fcHardware ? QSerialPort::HardwareControl
                          : FlowControl == fcSoftware ? QSerialPort::SoftwareControl
                                                      : QSerialPort::NoFlowControl);
}

void TComPort::Open()
{
    if (port_->isOpen())
        return;
    const QString caminho = SerialDevicePath(Port);
    if (caminho.isEmpty())
        throw Exception(QStringLiteral("Porta serial inválida: \"%1\"").arg(Port));
    port_->setPortName(caminho);
    // The line settings go with the opening, which fails when the device refuses them.
    apply();
    if (!port_->open(QIODevice::ReadWrite)) {
        // The text is taken before clearError, which resets the error.
        const QString erro = port_->errorString();
        port_->clearError();
        throw Exception(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(caminho, erro));
    }
    // Stored before the signal, so a listener that asks for DevicePath() already gets the new
    // device.
    device_ = caminho;
    emit connectionChanged(true);
}

void TComPort::Close()
{
    if (!port_->isOpen())
        return;
    port_->close();
    emit connectionChanged(false);
}

bool TComPort::ShowSetupDialog()
{
    // The form writes to the port only in Confirma, so cancelling leaves the settings as they
    // were. Confirma reads the form's controls and must come before Free.
    auto* form = ui::TForm::Create<TComSetupForm>(nullptr, this);
    const bool ok = form->ShowModal() == ui::mrOk;
    if (ok)
        form->Confirma();
    form->Free();
    return ok;
}

// ---------------------------------------------------------------------------------------------

TComDataPacket::TComDataPacket(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

// Replaces the previous port; null only detaches. The buffer is emptied so that half a packet from
// the old port is not joined to data from the new one.
void TComDataPacket::SetComPort(TComPort* port)
{
    if (link_)
        disconnect(link_);
    port_ = port;
    buffer_.clear();
    if (port)
        link_ = connect(port, &TComPort::dataReceived, this, [this](const QByteArray& d) { Feed(d); });
}

// Packets may arrive split over several calls or several in one, so text collects in buffer_ and
// the loop cuts until no whole packet is left. With start "<" and stop ">", "x<12>3" loses the
// "x", yields "12" and leaves "3", which the next pass drops because it can't begin a start
// string.
void TComDataPacket::Feed(const QByteArray& data)
{
    buffer_ += QString::fromLatin1(data);
    for (;;) {
        if (!StartString.isEmpty()) {
            const qsizetype inicio = buffer_.indexOf(StartString);
            if (inicio < 0) {
                // Keep only what could still begin the start string.
                buffer_ = buffer_.right(StartString.size() - 1);
                return;
            }
            // The start string itself stays at the front, so if the stop string hasn't arrived yet
            // the next call finds it again at position 0.
            buffer_.remove(0, inicio);
        }
        // Without a stop string, whatever has arrived after the start string is one packet, so its
        // extent depends on how the port delivers the data. Nothing is reported while that part is
        // empty.
        if (StopString.isEmpty()) {
            if (buffer_.size() <= StartString.size())
                return;
            const QString pacote = buffer_.mid(StartString.size());
            buffer_.clear();
            if (OnPacket)
                OnPacket(this, pacote);
            return;
        }
        // The search begins behind the start string, so that equal start and stop strings are not
        // taken for an empty packet.
        const qsizetype fim = buffer_.indexOf(StopString, StartString.size());
        if (fim < 0)
            return;
        const QString pacote = buffer_.mid(StartString.size(), fim - StartString.size());
        // Cut before the handler is called, so a handler that calls Feed itself does not meet the
        // same packet again.
        buffer_.remove(0, fim + StopString.size());
        if (OnPacket)
            OnPacket(this, pacote);
    }
}

// ---------------------------------------------------------------------------------------------

TComLed::TComLed(QWidget* parent, const QString& name) : ui::TWidgetControl<QWidget>(parent, name, QStringLiteral("TComLed"))
{
    setFixedSize(14, 14);
}

void TComLed::SetComPort(TComPort* port)
{
    if (link_)
        disconnect(link_);
    port_ = port;
    if (port) {
        link_ = QObject::connect(port, &TComPort::connectionChanged, this, [this](bool on) { setState(on); });
        // The signal tells only later changes, so a port that is already open has to be asked for
        // its state.
        setState(port->Connected());
    } else {
        setState(false);
    }
}

void TComLed::setState(bool on)
{
    // OnChange is called for real changes only; attaching a closed port to an unlit lamp reports
    // nothing.
    if (state_ == on)
        return;
    state_ = on;
    update();
    if (OnChange)
        OnChange(this, on);
}

void TComLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(state_ ? QColor(0, 200, 0) : QColor(0, 80, 0));
    p.setPen(Qt::darkGray);
    // Drawn one pixel inside the widget, so the outline is not clipped at the edge.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// ---------------------------------------------------------------------------------------------

TComSetupForm::TComSetupForm(QObject* owner, TComPort* port)
    : ui::TForm(owner, QStringLiteral("ComSetupForm"), QStringLiteral("TComSetupForm")), port_(port)
{
    SetCaption(QStringLiteral("Configuração da Porta"));
    resize(300, 250);
    // The helpers share y by reference. rotulo places a label in the current row, and combo also
    // moves on by 28, so the rows lie at 8, 36, 64 and so on to 148, and the buttons at 180.
    int y = 8;
    auto rotulo = [&](const QString& t) {
        auto* l = new ui::TLabel(this, {}, t);
        l->SetBounds(8, y + 4, 110, 16);
    };
    auto combo = [&](const char* nome, const QString& t, const QStringList& itens, const QString& atual) {
        rotulo(t);
        auto* c = new ui::TComboBox(this, QString::fromLatin1(nome));
        c->SetBounds(120, y, 160, 22);
        c->SetItems(itens);
        // A setting that is not in the list gives index -1, which selects no item.
        c->SetItemIndex(int(itens.indexOf(atual)));
        y += 28;
        return c;
    };
    rotulo(QStringLiteral("Porta"));
    EdPorta = new ui::TEdit(this, QStringLiteral("EdPorta"));
    EdPorta->SetBounds(120, y, 160, 22);
    EdPorta->SetText(port->Port);
    y += 28;
    CbVelocidade = combo("CbVelocidade", QStringLiteral("Velocidade"),
                         {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                          QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")},
                         QString::number(port->BaudRate));
    CbBitsDados = combo("CbBitsDados", QStringLiteral("Bits de dados"), {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                        QString::number(port->DataBits));
    // Item order must follow TStopBits in both lists, because Confirma turns the chosen index
    // straight into the enum. The same holds for parity and flow control below.
    CbBitsParada = combo("CbBitsParada", QStringLiteral("Bits de parada"), {QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")},
                         QStringList{QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")}.value(port->StopBits));
    const QStringList paridades{QStringLiteral("Nenhum"), QString::fromUtf8("Ímpar"), QStringLiteral("Par"), QStringLiteral("Marca"),
                                QStringLiteral("Espaço")};
    CbParidade = combo("CbParidade", QStringLiteral("Paridade"), paridades, paridades.value(port->Parity));
    const QStringList fluxos{QStringLiteral("Nenhum"), QStringLiteral("Hardware"), QStringLiteral("Software")};
    CbFluxo = combo("CbFluxo", QStringLiteral("Controle de fluxo"), fluxos, fluxos.value(port->FlowControl));
    BtOk = new ui::TButton(this, QStringLiteral("BtOk"), QStringLiteral("OK"));
    BtOk->SetBounds(120, y + 4, 75, 25);
    BtCancela = new ui::TButton(this, QStringLiteral("BtCancela"), QStringLiteral("Cancelar"));
    BtCancela->SetBounds(205, y + 4, 75, 25);
    BtOk->OnClick = [this](QObject*) { SetModalResult(ui::mrOk); };
    BtCancela->OnClick = [this](QObject*) { SetModalResult(ui::mrCancel); };
}

// Speed and data bits are read from the item's text, the other three from its position. No
// selection is index -1, which the max turns into 0, the first value of each enum: one stop bit,
// no parity, no flow control.
void TComSetupForm::Confirma()
{
    port_->Port = EdPorta->Text().trimmed();
    port_->BaudRate = CbVelocidade->Text().toInt();
    port_->DataBits = CbBitsDados->Text().toInt();
    port_->StopBits = TStopBits(std::max(0, CbBitsParada->ItemIndex()));
    port_->Parity = TParityBits(std::max(0, CbParidade->ItemIndex()));
    port_->FlowControl = TFlowControl(std::max(0, CbFluxo->ItemIndex()));
}

} // namespace quira::devices
