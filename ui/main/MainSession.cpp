// The last session: the port last opened and its line, the window's place and size and the auto-clean
// tick, kept for the next start of the program.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>

#include "LastSession.h"
#include "PortChoice.h"
#include "TFrmMain.h"

namespace {

void ChooseIndex(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) {
    box->setCurrentIndex(index);
  }
}

}  // namespace

void TFrmMain::BindSession() {
  connect(this, &TFrmMain::PortSwitched, this, [this](bool open) {
    if (open) {
      RememberLine({ChosenPort(ComboBox1), ComboBox2->currentText(), ComboBox3->currentIndex(),
                    ComboBox4->currentIndex(), ComboBox5->currentIndex()});
    }
  });
  connect(cbAutoClean, &QCheckBox::toggled, this, [](bool on) { RememberAutoClean(on); });
}

void TFrmMain::RestoreLastSession() {
  if (const std::optional<TLastLine> line = RememberedLine()) {
    // A port that is gone is not forced on the box: the first listed one stays chosen then.
    if (ComboBox1->findData(line->port) >= 0 || QFileInfo::exists(line->port)) {
      ChoosePort(ComboBox1, line->port);
    }
    bool ok = false;
    if (line->baud.toUInt(&ok) > 0 && ok) {
      ComboBox2->setEditText(line->baud);
    }
    ChooseIndex(ComboBox3, line->parity);
    ChooseIndex(ComboBox4, line->dataBits);
    ChooseIndex(ComboBox5, line->stopBits);
  }
  if (const std::optional<bool> autoClean = RememberedAutoClean()) {
    cbAutoClean->setChecked(*autoClean);
  }
  const QByteArray geometry = RememberedGeometry();
  if (!geometry.isEmpty()) {
    restoreGeometry(geometry);
  }
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  RememberGeometry(saveGeometry());
  QWidget::closeEvent(event);
}
