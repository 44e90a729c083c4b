// TLxMainWindow: the dictionary window on the desktop. It builds the widgets (a menu bar;
// the edit row with Previous, Next, Search, speech and the other buttons; the
// definitions panel and its information line above the relation tabs and word list,
// with a splitter between; the part-of-speech buttons, Copy and Close at the bottom),
// presents them to the window's logic (TTheDi) through TQtWindowControls and
// TQtWindowShell, and routes every user action and window event to that logic: show,
// first paint, activation, keys and mouse buttons anywhere in the window, close and
// destruction. Each action runs as one command: an engine failure is reported (a
// message box titled "Lexivo") and the panels are brought up to date afterwards either
// way.
//
// The window is modeless by default; RunModal shows it application-modal and returns
// how it closed. It can be created with Qt::WA_DeleteOnClose: its destruction writes
// the settings.
//
// GUI thread only.
#ifndef LEXIVO_QT_LX_MAIN_WINDOW_H_
#define LEXIVO_QT_LX_MAIN_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QWidget>

#include "qt/book_dialog.h"
#include "qt/definitions_view.h"
#include "qt/help_viewer.h"
#include "qt/qt_audio_output.h"
#include "qt/qt_font_metrics.h"
#include "qt/qt_window_controls.h"
#include "qt/qt_window_shell.h"
#include "platform/speech_synthesizer.h"
#include "platform/spell_checker.h"
#include "window/bookmarks.h"
#include "window/lx_dll_form.h"

class QEventLoop;
class QMenu;
class QWindow;

namespace lexivo {

// The desktop's services the window uses, made by the program that opens it. A service
// left empty is done without.
struct TDesktopServices {
  // Makes the spell checker (for US English or not) on the first word not found.
  std::function<std::unique_ptr<TSpellChecker>(bool us_english)> MakeSpellChecker;
  // Makes the speech synthesizer when the window is built (it loads nothing until the
  // first word spoken).
  std::function<std::unique_ptr<TSpeechSynthesizer>()> MakeSpeech;
};

class TLxMainWindow : public QWidget {
 public:
  // Builds the window and its logic: the settings are read and the database is found
  // (the search of `environment`, else the settings' file, else the user's choice).
  // Throws ELxAbort when there is no database; the user has been told.
  // `services`: the desktop's spell checker and speech (see TDesktopServices).
  explicit TLxMainWindow(TWindowEnvironment environment, TDesktopServices services = {}, QWidget* parent = nullptr);
  // Runs FormDestroy (the settings are written) before the widgets go.
  ~TLxMainWindow() override;
  TLxMainWindow(const TLxMainWindow&) = delete;
  TLxMainWindow& operator=(const TLxMainWindow&) = delete;

  TTheDi& Form() { return *FForm; }

  // Shows the window application-modal and runs until it closes. Returns the result the
  // logic closed it with (CloseWindow), or Cancel when it was closed by the frame or Esc.
  TModalResult RunModal();
  // Makes the window transient for the X11 window `xid` (a host program's window).
  // Ignored when 0 or when not running on X11.
  void SetParentWindowId(uintptr_t xid);

  // Puts `word` into the edit box and looks it up; true when it was found. A failure is
  // reported (OnError) and gives false.
  bool Lookup(std::u16string_view word);

  TQtWindowControls& Controls() { return *FControls; }
  TQtWindowShell& Shell() { return *FShell; }
  const TQtControlWidgets& Widgets() const { return W; }
  TDefinitionsView* DefinitionsView() const { return FDefsView; }
  TDefinitionsView* InfoLineView() const { return FInfoView; }
  QMenuBar* MenuBar() const { return FMenuBar; }
  QPushButton* CloseButton() const { return FCloseButton; }
  // The bookmarks file's folder: the user's data folder, or the database's folder for a
  // portable copy.
  TBookmarks& Bookmarks() { return *FBookmarks; }
  // The spelling button (in the spelling panel beside the relation tabs).
  QPushButton* SpellButton() const { return FSpellBut; }
  // The bookmarks dialog while it is open, else null.
  TBookDi* BookmarksDialog() const { return FBookDi; }

  // The commands of the menus and buttons, as the user reaches them (also for tests).
  // The spelling menu as built for the word on show (not shown); null while the
  // spelling panel is hidden.
  std::unique_ptr<QMenu> BuildSpellingMenu();
  // The edit box's menu ("Copy", "Paste"), built as when it opens.
  std::unique_ptr<QMenu> BuildKeyWordMenu();
  // Opens the bookmarks dialog beside the window (creating it on first use).
  void ShowBookmarks();
  // The basic-word choices of the options menu, as "Lexivo default", "Globish" and
  // "Custom file..." set them.
  void SetBasicWordsFile(const std::u16string& file);
  // "Custom file...": the user picks a list file; cancelling changes nothing.
  void ChooseBasicFile();
  // Asks for the file "Custom file..." uses; tests replace it. Empty: cancelled.
  std::function<QString(const QString& current)> OnChooseBasicFile;

  // How a failed command is reported; by default a message box titled "Lexivo".
  // Replaced where nobody can answer a box (screenshots, tests).
  std::function<void(const QString& message)> OnError;
  // The help file that Help > Contents opens; empty: looked for beside the program and
  // in the installed documentation.
  QString HelpFile;
  // The help window while it is open, else null.
  THelpViewer* HelpViewer() const { return FHelp; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildWidgets();
  void BuildMenus();
  // A menu of the menu bar; opening it closes the type-ahead list.
  QMenu* AddMenu(const QString& title);
  void BuildBookmarksMenu();
  void BuildCopyMenu();
  void BuildViewMenu();
  void BuildOptionsMenu();
  void BuildHelpMenu();
  void BuildShortcuts();
  void Connect();
  // Runs one command of the window: reports a failure and updates the panels.
  template <typename F>
  void Run(F command);
  // Brings the definitions panel and the information line up to date with the model.
  void SyncViews();
  // A click on item `item` of the panel's (or the information line's) items.
  void ItemClicked(const std::vector<TDefItem>& items, int item);
  void ShowError(const QString& message);
  // The definitions panel's context menu over `item` (-1: none) with `word` under the
  // pointer.
  void DefinitionsMenu(int item, const std::u16string& word, QPoint global);
  // A key or mouse event anywhere in this window, before the widget under it sees it;
  // true when the window consumed it.
  bool WindowWideEvent(QEvent* event);
  // The menu commands.
  void FillBookmarksMenu();
  // Enables Add, Random and View for the word in the box and the bookmarks there are.
  TBookmarksMenu UpdateBookmarkCommands();
  void RandomWord();
  void ChooseFont();
  void ShowPreferences();
  void ShowHelp();
  void ShowAbout();
  void SetStayOnTop(bool on_top);
  // The edit box's context menu at `global`.
  void KeyWordMenu(QPoint global);
  // The options menu's basic-word items follow the options.
  void UpdateBasicMenu();
  // Opens "Report URL" plus the word, when the option names a web address.
  void ReportError();
  // The panel's font from the settings: the definitions, the word list and the edit box
  // take it, and the panel is laid out again.
  void ApplyFont();
  // The word list in the number of columns the options ask for (1 to 5).
  void ApplyListColumns();

  TQtControlWidgets W;
  QMenuBar* FMenuBar = nullptr;
  QMenu* FBookmarksMenu = nullptr;
  QAction* FAddBookmark = nullptr;
  QAction* FRandomBookmark = nullptr;
  QAction* FViewBookmarks = nullptr;
  QAction* FStayOnTopAction = nullptr;
  QAction* FBoldBasicAction = nullptr;
  QAction* FBasicLexivoAction = nullptr;
  QAction* FBasicGlobishAction = nullptr;
  QAction* FBasicCustomAction = nullptr;
  QAction* FBasicEditAction = nullptr;
  QAction* FReportAction = nullptr;
  QPushButton* FSpellBut = nullptr;
  QPointer<TBookDi> FBookDi;
  QPointer<THelpViewer> FHelp;
  QSplitter* FSplitter = nullptr;
  QPushButton* FCloseButton = nullptr;
  TDefinitionsView* FDefsView = nullptr;
  TDefinitionsView* FInfoView = nullptr;
  std::unique_ptr<TQtFontMetrics> FFonts;
  std::unique_ptr<TQtWindowControls> FControls;
  std::unique_ptr<TQtWindowShell> FShell;
  std::unique_ptr<TQtAudioOutput> FAudio;
  std::unique_ptr<TTheDi> FForm;
  std::unique_ptr<TBookmarks> FBookmarks;
  // The desktop's spell checker, made on the first word not found.
  TDesktopServices FServices;
  std::unique_ptr<TSpellChecker> FSpellChecker;
  bool FSpellCheckerTried = false;
  // The lookup the panel showed when it was last brought up to date: a new one starts
  // at the top.
  std::u16string FShownLookup;
  // The running RunModal loop, and where it finds the result.
  QEventLoop* FModalLoop = nullptr;
  TModalResult* FModalResult = nullptr;
  // The host program's window this one is transient for (SetParentWindowId).
  std::unique_ptr<QWindow> FHostParent;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_LX_MAIN_WINDOW_H_
