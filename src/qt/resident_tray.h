// TResidentTray: the desktop-lookup resident's icon in the panel's notification area and
// its menu. The icon is made only once a tray host is there: Qt picks its tray backend
// (StatusNotifierItem over D-Bus, else XEmbed) once, when the first icon is made, so an
// icon made before the panel starts (at login, say) would never show. Until a host comes
// the resident runs without an icon, and says so once on the standard error.
//
// A left click on the icon shows or captures, a middle click does the same for a web
// lookup; the menu's labels follow the resident's state each time it changes.
//
// GUI thread only.
#ifndef LEXIVO_QT_RESIDENT_TRAY_H_
#define LEXIVO_QT_RESIDENT_TRAY_H_

#include <functional>
#include <memory>
#include <string>

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QDBusServiceWatcher;

namespace lexivo {

// The menu's commands; the identifiers are those the resident's menu has always had.
enum class TTrayCommand : int {
  Show = 83,         // "Show Lexivo..."
  Web = 87,          // "Look on the Web..."
  HotKey = 75,       // "Change hot key..."
  HotKeys = 88,      // "Disable hot keys" / "Enable hot keys"
  DirectLinks = 76,  // "Disable direct program links" / "Enable direct program links"
  Help = 72,         // "Help..."
  About = 65,        // "About Lexivo..."
  Exit = 69,         // "Exit"
};

// What the menu shows.
struct TTrayState {
  bool HotKeysEnabled = true;
  bool DirectLinksEnabled = true;
  std::string Balloon;  // how to look a word up, for the balloon
};

class TResidentTray : public QObject {
 public:
  struct TActions {
    std::function<void(bool web)> ShowOrCapture;  // the icon's clicks, "Show", "Look on the Web"
    std::function<void(TTrayCommand)> Command;     // every other menu command
    std::function<TTrayState()> State;
  };

  // The D-Bus name of the tray host this waits for.
  static constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";

  // Starts watching for a tray host; makes the icon now when one is there. With
  // `balloon`, the icon shows the balloon once, when it first appears.
  TResidentTray(TActions actions, bool balloon, QObject* parent = nullptr);
  ~TResidentTray() override;

  // Follows a change of the resident's state: the menu's labels.
  void Update();
  // The icon; null while no tray host has been found.
  QSystemTrayIcon* Icon() const { return FIcon.get(); }
  QMenu* Menu() const { return FMenu.get(); }
  QAction* Action(TTrayCommand command) const;
  // The balloon's text as last shown (empty when none was), for tests.
  const QString& BalloonShown() const { return FBalloonShown; }

  // Makes the icon when a tray host is there now; true when the icon exists.
  bool CreateIconIfHost();

 private:
  void Activated(QSystemTrayIcon::ActivationReason reason);
  QAction* Add(TTrayCommand command, const QString& text);

  TActions FActions;
  bool FBalloon;
  std::unique_ptr<QMenu> FMenu;
  std::unique_ptr<QSystemTrayIcon> FIcon;
  std::unique_ptr<QDBusServiceWatcher> FWatcher;
  bool FToldNoHost = false;
  QString FBalloonShown;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_RESIDENT_TRAY_H_
