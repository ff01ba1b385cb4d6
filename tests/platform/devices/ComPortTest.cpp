// The serial port over a pseudo-terminal pair: which stored names open a device, the line settings
// it is opened with, the connection lamp, the packets cut at the stop string, the settings dialog.

#include "platform/devices/ComPort.h"
#include "platform/base/Errors.h"
#include "tests/support/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quira::test {
namespace {

using namespace quira::devices;

TEST(ComPort, OnlySerialDevicesAreNamed)
{
    // Each pair is a stored name and the device path it must give; an empty path means the name is
    // refused. COM numbers count from one and ttyS numbers from zero, so COM3 gives /dev/ttyS2 and
    // COM0 has no device. Letter case and surrounding blanks do not matter. "/dev/pts/../sda"
    // starts like an accepted path but leads to /dev/sda, so a check of the prefix alone would not
    // do.
    const std::pair<const char*, const char*> casos[] = {
        {"COM3", "/dev/ttyS2"},       {"com1", "/dev/ttyS0"},   {" COM2 ", "/dev/ttyS1"},      {"COM0", ""},
        {"/dev/ttyS0", "/dev/ttyS0"}, {"/dev/ttyUSB1", "/dev/ttyUSB1"}, {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"/dev/pts/7", "/dev/pts/7"}, {"/dev/pts/../sda", ""}, {"/dev/sda", ""}, {"saida.txt", ""}, {"/tmp/porta", ""}, {"", ""},
    };
    for (const auto& [nome, caminho] : casos)
        EXPECT_EQ(SerialDevicePath(QString::fromLatin1(nome)), QString::fromLatin1(caminho)) << nome;
}

TEST(ComPort, PacketsEndAtTheStopString)
{
    TComDataPacket p;
    p.StopString = QStringLiteral("\r\n");
    QStringList pacotes;
    p.OnPacket = [&](QObject*, const QString& t) { pacotes << t; };
    // The text and the stop string both arrive split. After the second call "  12345  \r" is
    // waiting, and half a stop string must not release it.
    p.Feed("  123");
    p.Feed("45  \r");
    EXPECT_TRUE(pacotes.isEmpty());
    // One call ends the first packet, brings the whole second one and leaves "ab" waiting for the
    // next call.
    p.Feed("\n6789\r\nab");
    EXPECT_EQ(pacotes, (QStringList{QStringLiteral("  12345  "), QStringLiteral("6789")}));
    // With a start string set, what comes before it is dropped: the waiting "ab" and the new "c"
    // vanish, and neither marker is part of the packet.
    p.StartString = QStringLiteral("#");
    p.Feed("c#X\r\n");
    EXPECT_EQ(pacotes.last(), QStringLiteral("X"));
}

TEST(ComPort, OpensThePseudoTerminalWithItsSettingsAndDeliversWhatArrives)
{
    PseudoTerminal pty;
    QWidget janela;
    TComPort porta;
    TComLed lampada(&janela);
    QList<bool> mudancas;
    lampada.OnChange = [&](QObject*, bool on) { mudancas << on; };
    lampada.SetComPort(&porta);
    TComDataPacket pacote;
    pacote.SetComPort(&porta);
    pacote.StopString = QStringLiteral("\r\n");
    QString lido;
    pacote.OnPacket = [&](QObject*, const QString& t) { lido = t; };

    porta.Port = pty.slavePath();
    porta.BaudRate = 19200;
    porta.StopBits = sbTwoStopBits;
    porta.Parity = prEven;
    porta.FlowControl = fcHardware;
    porta.Open();
    ASSERT_TRUE(porta.Connected());
    EXPECT_EQ(porta.DevicePath(), pty.slavePath());
    // A pseudo-terminal keeps the stop bits, the flow control and the rate; it never takes parity.
    const termios t = pty.slaveSettings();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(lampada.State());

    pty.write("  0019\r\n");
    // The bytes reach OnPacket only while events are processed, so the test has to run the loop
    // until a packet comes.
    ASSERT_TRUE(processEventsUntil([&] { return !lido.isEmpty(); }));
    EXPECT_EQ(lido, QStringLiteral("  0019"));

    porta.Close();
    EXPECT_FALSE(lampada.State());
    // One change for opening and one for closing: the lamp must not report the same state twice.
    EXPECT_EQ(mudancas, (QList<bool>{true, false}));
}

TEST(ComPort, ANameThatIsNoDeviceIsRefusedAndNothingIsCreated)
{
    // The name is relative, so a file created by mistake would land in the current directory. That
    // is moved to the temporary one and an old saida.txt removed, so that the check below speaks
    // of this run alone. The directory belongs to the whole process and is put back at the end.
    const QString antes = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    QFile::remove(QStringLiteral("saida.txt"));
    TComPort porta;
    porta.Port = QStringLiteral("saida.txt");
    EXPECT_THROW(porta.Open(), Exception);
    EXPECT_FALSE(porta.Connected());
    EXPECT_FALSE(QFile::exists(QStringLiteral("saida.txt")));
    QDir::setCurrent(antes);
}

TEST(ComPort, TheSettingsDialogChangesThePortsSettings)
{
    TComPort porta;
    // The driver plays the user on the form that ShowSetupDialog brings up, so it must be set
    // before the call and cleared after it, or it would answer later dialogs too. The settings are
    // chosen by list position, so reordering a list in the form changes what these indexes mean.
    ui::Application().SetModalDriver([](ui::TForm& form) {
        auto& f = dynamic_cast<TComSetupForm&>(form);
        f.EdPorta->SetText(QStringLiteral("COM4"));
        f.CbParidade->SetItemIndex(1);
        f.CbBitsParada->SetItemIndex(2);
        f.CbVelocidade->SetItemIndex(1);
        f.BtOk->Click();
    });
    EXPECT_TRUE(porta.ShowSetupDialog());
    ui::Application().SetModalDriver(nullptr);
    EXPECT_EQ(porta.Port, QStringLiteral("COM4"));
    EXPECT_EQ(porta.Parity, prOdd);
    EXPECT_EQ(porta.StopBits, sbTwoStopBits);
    EXPECT_EQ(porta.BaudRate, 4800);
}

} // namespace
} // namespace quira::test
