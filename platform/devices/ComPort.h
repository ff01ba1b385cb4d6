#pragma once
// The workstation's serial port under the serial component's vocabulary (TComPort), over Qt Serial
// Port: the port name and line settings, open and close with connection events, the port's own
// settings dialog shown modally through the application object; the packet splitter
// (TComDataPacket) that cuts what arrives at a stop string; and the connection lamp (TComLed).
//
// A stored port name is outside input: only a serial device is opened. "COMn" (the name the
// product stores) stands for /dev/ttyS(n-1); /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* and
// /dev/pts/* (followed by a number) are taken as they are; anything else is refused before
// anything is opened.

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QSerialPort;

namespace quira::devices {

enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TFlowControl { fcNone, fcHardware, fcSoftware };

// The device a stored port name stands for; empty when it names no serial device.
QString SerialDevicePath(const QString& portName);

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* owner = nullptr, const QString& name = {});
    ~TComPort() override;

    // Line settings; a change applies at the next Open (and at once to an open port).
    QString Port = QStringLiteral("COM2");
    int BaudRate = 9600;
    int DataBits = 8;
    TStopBits StopBits = sbOneStopBit;
    TParityBits Parity = prNone;
    TFlowControl FlowControl = fcHardware;   // the design's RTS/CTS handshake

    bool Connected() const;
    // Throws Exception naming the port when the name is no serial device or the device cannot be
    // opened (missing, in use, refused).
    void Open();
    void Close();
    // The port's settings dialog, modal; true when confirmed (the settings then hold the choice).
    bool ShowSetupDialog();

    // The device the port has open now (empty when closed).
    QString DevicePath() const;

signals:
    void connectionChanged(bool connected);
    void dataReceived(const QByteArray& data);

private:
    void apply();
    QSerialPort* port_;
    QString device_;
};

// Cuts the port's data into packets: the text after the start string (any when empty) up to the
// stop string, both left out. Bytes are read as Latin-1, as the readers send them.
class TComDataPacket : public QObject {
    Q_OBJECT
public:
    explicit TComDataPacket(QObject* owner = nullptr, const QString& name = {});
    TComPort* ComPort() const { return port_; }
    void SetComPort(TComPort* port);
    QString StartString;
    QString StopString;
    std::function<void(QObject* sender, const QString& packet)> OnPacket;
    // What came in, as the port delivers it (also for a test without a port).
    void Feed(const QByteArray& data);

private:
    QPointer<TComPort> port_;
    QMetaObject::Connection link_;
    QString buffer_;
};

// A lamp that follows the port's connection; OnChange tells each change of its state.
class TComLed : public ui::TWidgetControl<QWidget> {
public:
    explicit TComLed(QWidget* parent, const QString& name = {});
    void SetComPort(TComPort* port);
    bool State() const { return state_; }
    std::function<void(QObject* sender, bool state)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(bool on);
    QPointer<TComPort> port_;
    QMetaObject::Connection link_;
    bool state_ = false;
};

// The settings dialog of a port (its fields are the platform's own).
class TComSetupForm : public ui::TForm {
public:
    TComSetupForm(QObject* owner, TComPort* port);
    ui::TEdit* EdPorta = nullptr;
    ui::TComboBox* CbVelocidade = nullptr;
    ui::TComboBox* CbBitsDados = nullptr;
    ui::TComboBox* CbBitsParada = nullptr;
    ui::TComboBox* CbParidade = nullptr;
    ui::TComboBox* CbFluxo = nullptr;
    ui::TButton* BtOk = nullptr;
    ui::TButton* BtCancela = nullptr;
    // The choices into the port's settings.
    void Confirma();

private:
    TComPort* port_;
};

} // namespace quira::devices
