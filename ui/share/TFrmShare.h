#pragma once
// The share window (工具 → 共享端口…): starts and stops sharing the open port with network clients, on
// 127.0.0.1 unless the user explicitly chooses every address, raw or RFC 2217, and lists the clients.
// Sharing goes on while the window is hidden; the choices are remembered.

#include <QWidget>

#include "ShareServer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TComm;

class TFrmShare : public QWidget {
  Q_OBJECT
 public:
  TFrmShare(TComm& comm, QWidget* parent = nullptr);

  TShareServer& Server() { return server_; }
  // Starts sharing with the choices shown (false, with the reason shown, when the system refuses), or stops.
  bool Start();
  void Stop();

  QSpinBox* sePort = nullptr;
  QCheckBox* cbAllAddresses = nullptr;
  QLabel* lbWarning = nullptr;
  QComboBox* cbMode = nullptr;
  QPushButton* btnStart = nullptr;
  QLabel* lbState = nullptr;
  QListWidget* lstClients = nullptr;

 signals:
  // A line for the receive area: a client dropped for reading too slowly.
  void Note(const QString& text);

 private:
  void CreateControls();
  void ShowState();
  void Joined(const QString& address);
  void Left(const QString& address);
  void Dropped(const QString& address, TShareServer::TDropReason reason);

  TShareServer server_;
  QString problem_;
};
