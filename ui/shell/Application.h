#pragma once
// The application object and its default exception handler: an exception that leaves a handler is shown
// in a critical message box with the application's title instead of ending the program.

#include <QApplication>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

inline constexpr const char* kApplicationTitle = QT_TRANSLATE_NOOP("TFrmMain", "Tavrel串口软件");

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The message as the box shows it: a full stop is added when the last character of its first line sorts
// after ".".
QString ExceptionMessageText(const QString& message);

// The default handler: a critical box titled with the application's name.
void HandleException(const std::exception& error);

// Wraps a handler so that no exception unwinds through Qt's frames. A handler that takes no arguments
// may be bound to a signal that passes some; they are dropped.
template <class F>
auto Guarded(F handler) {
  return [handler = std::move(handler)](auto&&... args) {
    try {
      if constexpr (std::is_invocable_v<F&, decltype(args)...>) {
        handler(std::forward<decltype(args)>(args)...);
      } else {
        handler();
      }
    } catch (const std::exception& error) {
      HandleException(error);
    }
  };
}
