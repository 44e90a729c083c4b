#include "qt/resident_tray.h"

#include <cstdio>
#include <cstdlib>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "platform/linux/xcb_connection.h"

namespace lexivo {

namespace {

// An XEmbed tray (an older panel) owns the X selection _NET_SYSTEM_TRAY_S0. Asked of the
// X server, not of Qt: Qt settles its tray backend at its first tray question, so asking
// it while no host runs would keep the icon from ever showing.
bool XEmbedTrayRuns() {
  const std::unique_ptr<TXcbConnection> conn = TXcbConnection::Open();
  if (!conn) return false;
  const xcb_atom_t selection = conn->Atom("_NET_SYSTEM_TRAY_S0");
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(conn->Get(), xcb_get_selection_owner(conn->Get(), selection), nullptr);
  const bool owned = reply && reply->owner != XCB_NONE;
  std::free(reply);
  return owned;
}

bool HostOnBus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() &&
         bus.interface()->isServiceRegistered(QString::fromLatin1(TResidentTray::kWatcherService)).value();
}

// The installed theme's icon; without one (a build tree, no icon theme) a drawn "L", since
// a tray item without an icon is not shown. The letter is two bars, not text: text would
// load the font machinery (fontconfig, FreeType, HarfBuzz, about 3 MB) into a resident
// that otherwise draws no text until its first window.
QIcon TrayIcon() {
  QIcon icon = QIcon::fromTheme(QStringLiteral("lexivo"));
  if (!icon.isNull()) return icon;
  QPixmap pixmap(32, 32);
  pixmap.fill(QColor(0x2a, 0x5d, 0xa8));
  QPainter painter(&pixmap);
  painter.fillRect(9, 5, 5, 22, Qt::white);
  painter.fillRect(9, 22, 15, 5, Qt::white);
  return QIcon(pixmap);
}

}  // namespace

TResidentTray::TResidentTray(TActions actions, bool balloon, QObject* parent)
    : QObject(parent), FActions(std::move(actions)), FBalloon(balloon), FMenu(std::make_unique<QMenu>()) {
  Add(TTrayCommand::Show, QStringLiteral("Show Lexivo..."));
  Add(TTrayCommand::Web, QStringLiteral("Look on the Web..."));
  FMenu->addSeparator();
  Add(TTrayCommand::HotKey, QStringLiteral("Change hot key..."));
  Add(TTrayCommand::HotKeys, QStringLiteral("Disable hot keys"));
  Add(TTrayCommand::DirectLinks, QStringLiteral("Disable direct program links"));
  FMenu->addSeparator();
  Add(TTrayCommand::Help, QStringLiteral("Help..."));
  Add(TTrayCommand::About, QStringLiteral("About Lexivo..."));
  FMenu->addSeparator();
  Add(TTrayCommand::Exit, QStringLiteral("Exit"));
  // The labels as the state is when the menu opens, whatever changed it meanwhile.
  connect(FMenu.get(), &QMenu::aboutToShow, this, [this] { Update(); });
  Update();

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    FWatcher = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kWatcherService), bus,
                                                     QDBusServiceWatcher::WatchForRegistration);
    // A host that restarts later finds the icon again by itself (Qt registers it anew).
    connect(FWatcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] { CreateIconIfHost(); });
  }
  if (!CreateIconIfHost() && !FToldNoHost) {
    FToldNoHost = true;
    std::fprintf(stderr,
                 "lexivo: no tray host (notification area) found; the resident runs without its icon until one "
                 "starts, and the hot key and the mouse trigger work meanwhile\n");
  }
}

TResidentTray::~TResidentTray() = default;

QAction* TResidentTray::Add(TTrayCommand command, const QString& text) {
  QAction* action = FMenu->addAction(text);
  action->setData(static_cast<int>(command));
  connect(action, &QAction::triggered, this, [this, command] {
    if (command == TTrayCommand::Show || command == TTrayCommand::Web) {
      if (FActions.ShowOrCapture) FActions.ShowOrCapture(command == TTrayCommand::Web);
    } else if (FActions.Command) {
      FActions.Command(command);
    }
  });
  return action;
}

QAction* TResidentTray::Action(TTrayCommand command) const {
  for (QAction* action : FMenu->actions())
    if (!action->isSeparator() && action->data().toInt() == static_cast<int>(command)) return action;
  return nullptr;
}

void TResidentTray::Update() {
  const TTrayState state = FActions.State ? FActions.State() : TTrayState{};
  Action(TTrayCommand::HotKeys)
      ->setText(state.HotKeysEnabled ? QStringLiteral("Disable hot keys") : QStringLiteral("Enable hot keys"));
  Action(TTrayCommand::DirectLinks)
      ->setText(state.DirectLinksEnabled ? QStringLiteral("Disable direct program links")
                                         : QStringLiteral("Enable direct program links"));
}

bool TResidentTray::CreateIconIfHost() {
  if (FIcon) return true;
  if (!HostOnBus() && !XEmbedTrayRuns()) return false;
  FIcon = std::make_unique<QSystemTrayIcon>(TrayIcon());
  FIcon->setToolTip(QStringLiteral("Lexivo"));
  FIcon->setContextMenu(FMenu.get());
  connect(FIcon.get(), &QSystemTrayIcon::activated, this, &TResidentTray::Activated);
  FIcon->show();
  if (FBalloon) {
    FBalloon = false;
    const TTrayState state = FActions.State ? FActions.State() : TTrayState{};
    FBalloonShown = QString::fromStdString(state.Balloon);
    FIcon->showMessage(QStringLiteral("Lexivo Icon"), FBalloonShown, QSystemTrayIcon::Information, 30000);
  }
  if (FToldNoHost) std::fprintf(stderr, "lexivo: a tray host started; the icon is shown\n");
  return true;
}

void TResidentTray::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (!FActions.ShowOrCapture) return;
  if (reason == QSystemTrayIcon::Trigger)
    FActions.ShowOrCapture(false);
  else if (reason == QSystemTrayIcon::MiddleClick)
    FActions.ShowOrCapture(true);
}

}  // namespace lexivo
