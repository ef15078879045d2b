// The port switch: opens and closes Comm1 with what the window shows, and locks the port lists meanwhile.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Application.h"
#include "Dialogs.h"
#include "EscapeReader.h"
#include "LineSplitter.h"
#include "NetConnect.h"
#include "PortChoice.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "TimerSwitch.h"

namespace {

QString OpenCaption() {
  return QCoreApplication::translate("TFrmMain", "打开串口");
}

QString CloseCaption() {
  return QCoreApplication::translate("TFrmMain", "单击关闭");
}

// Hands every typed character of a widget to a predicate that may discard it.
class TKeyPressFilter : public QObject {
 public:
  TKeyPressFilter(QObject* parent, std::function<bool(QChar)> discard)
      : QObject(parent), discard_(std::move(discard)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Only keys that type a character; navigation, Tab, Enter and Escape keep their meaning.
      if (key->text().size() == 1 && key->text()[0] != u'\t' && key->text()[0] != u'\r' &&
          key->text()[0] != u'\x1b' && discard_(key->text()[0])) {
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(QChar)> discard_;
};

// Entries of the parity, data-bit and stop-bit lists stand in the order of their enumerations.
template <class E>
void TakeListChoice(const QComboBox* list, int count, void (TComm::*set)(E), TComm* comm) {
  const int index = list->currentIndex();
  if (index >= 0 && index < count) {
    (comm->*set)(static_cast<E>(index));
  }
}

}  // namespace

void TFrmMain::BindPortSwitch() {
  connect(btnSwitch, &QPushButton::clicked, this, Guarded([this] { btnSwitchClick(); }));
  auto* filter = new TKeyPressFilter(ComboBox2, [this](QChar key) { return ComboBox2KeyPress(key); });
  ComboBox2->installEventFilter(filter);
  if (ComboBox2->lineEdit() != nullptr) {
    ComboBox2->lineEdit()->installEventFilter(filter);
  }
}

bool TFrmMain::ComboBox2KeyPress(QChar key) {
  return key != u'\b' && !(key >= u'0' && key <= u'9');
}

void TFrmMain::btnSwitchClick() {
  if (btnSwitch->text() == OpenCaption()) {
    bool ok = false;
    const std::uint32_t baudRate = ComboBox2->currentText().toUInt(&ok);
    if (!ok) {
      Dialogs().MessageBox(this, QMessageBox::Warning, tr("警告"), tr("波特率设定有误\r 请重新输入"));
      ComboBox2->setFocus();
      return;
    }
    // Speed 0 means "hang up" to a serial driver: the port would seem open with a dead line.
    if (baudRate == 0) {
      Dialogs().MessageBox(this, QMessageBox::Warning, tr("警告"),
                           tr("波特率不能为 0\r 请选择或输入设备所用的波特率，如 115200"));
      ComboBox2->setFocus();
      return;
    }
    Comm1->SetBaudRate(baudRate);
    // The port and line the window shows are the ones opened, whatever was chosen since start-up.
    Comm1->SetCommName(ChosenPort(ComboBox1));
    TakeListChoice(ComboBox3, 5, &TComm::SetParity, Comm1);
    TakeListChoice(ComboBox4, 4, &TComm::SetByteSize, Comm1);
    TakeListChoice(ComboBox5, 3, &TComm::SetStopBits, Comm1);
    // A port across the network is reached on a thread of its own; this runs again once it answers.
    if (BeginNetConnect()) {
      return;
    }
    emit PortOpening();
    OpenComm1();
    PortOpen = true;
    Codec->Reset();    // no half character carries over from an earlier opening
    Escapes->Reset();  // nor half a sequence, nor a colour
    Lines->Reset();    // nor an unfinished line
    btnSwitch->setText(CloseCaption());
  } else {
    if (NetConnect->Busy()) {
      CancelNetConnect();
      return;
    }
    Comm1->ClosePort();
    PortOpen = false;
    btnSwitch->setText(OpenCaption());
  }
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
    list->setEnabled(!PortOpen);
  }
  btnSend->setEnabled(PortOpen);
  ImageOff->setVisible(!PortOpen);
  ImageOn->setVisible(PortOpen);
  SetTimerEnabled(*Timer1, cbAutoSend->isChecked());
  emit PortSwitched(PortOpen);
}
