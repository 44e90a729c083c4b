#include "qt/resident_view.h"

#include <cstdio>

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

TQtResidentView::TQtResidentView(TWindowEnvironment environment, TDesktopServices services,
                                 std::shared_ptr<const TSettingData> settings,
                                 std::function<void(const std::string&)> trace)
    : FEnvironment(std::move(environment)),
      FServices(std::move(services)),
      FSettings(std::move(settings)),
      FTrace(std::move(trace)) {
  FEnvironment.InResident = true;
  if (!FEnvironment.Settings) FEnvironment.Settings = FSettings;
}

// The window goes first: its destruction writes its settings.
TQtResidentView::~TQtResidentView() { FWindow.reset(); }

TLxMainWindow* TQtResidentView::EnsureWindow() {
  if (FWindow) return FWindow.get();
  try {
    FWindow = std::make_unique<TLxMainWindow>(FEnvironment, FServices);
  } catch (const ELxAbort&) {
    return nullptr;  // the user has been told; the next lookup tries again
  }
  // A window of its own: the copy button copies.
  FWindow->Form().SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  return FWindow.get();
}

void TQtResidentView::ShowDictionary(const TStartLookupData& data) {
  TLxMainWindow* window = EnsureWindow();
  if (!window) return;
  if (!data.LexivoShowWord.empty()) window->Lookup(data.LexivoShowWord);
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
  if (FTrace) {
    nlohmann::json line = {{"event", "window"},
                           {"word", Utf16ToUtf8(data.LexivoShowWord)},
                           {"shown", window->Widgets().KeyWord->Edit()->text().toStdString()}};
    FTrace(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

void TQtResidentView::OpenAddress(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  // Only web pages: never a local file or a program's own scheme from captured text.
  if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
    return;
  QDesktopServices::openUrl(address);
}

void TQtResidentView::Tell(const std::u16string& text) {
  const QString message = QString::fromStdU16String(text);
  if (OnTell) {
    OnTell(message);
    return;
  }
  // Not modal for the resident: the triggers and the tray go on answering meanwhile.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Lexivo"), message, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  box->show();
}

void TQtResidentView::StateChanged() {
  if (OnStateChanged) OnStateChanged();
}

void TQtResidentView::SaveSettings(const TResidentSettings& settings) {
  try {
    TSettingFile file = FSettings->GetSettingFile();
    settings.Store(file);
    file.Commit();
  } catch (const ELxError& e) {
    std::fprintf(stderr, "lexivo: the resident's settings were not saved: %s\n", e.what());
  }
}

}  // namespace lexivo
