/*
 * The application's main window: it builds the edit row, the definitions and relations panes, the
 * menus and shortcuts, wraps the widgets in the control, font and shell adapters, and hands every
 * user action to the window logic in FForm. Most actions take one path: a widget signal, callback
 * or event filter calls a lambda, which calls Run; Run catches std::exception, shows it through
 * ShowError and then calls SyncViews, which redraws both definition views from
 * FForm->Definitions(). The constructor's order matters: widgets first, then the adapters that
 * take their pointers, then the logic (which may throw), then the menus and connections that
 * dereference FForm. The destructor undoes this in reverse so that nothing the widgets do while
 * they go can reach the logic. RunModal runs the window as an application-modal dialog, and
 * closeEvent fills in its result and ends its loop.
 */
#include "qt/lx_main_window.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <random>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "lexical/errors.h"
#include "engine/index_lookup.h"
#include "util/text.h"
#include "window/window_settings.h"

#include "qt/help_viewer.h"
#include "qt/pref_dialog.h"
#include "qt/word_list_delegate.h"
#include "qt/qt_text.h"
#include "window/bookmarks_view.h"

#ifndef LEXIVO_VERSION
// Shown in the About box as the version; a build that defines LEXIVO_VERSION replaces it.
#define LEXIVO_VERSION "0"
#endif

namespace lexivo {
namespace {

// An empty hint leaves the button without a tooltip. Auto-default is off, so the button is never
// drawn or chosen as the default button for Enter.
QPushButton* MakeButton(const QString& caption, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

// The caption is empty and the icon comes from the parent's style, so parent must not be null.
QPushButton* MakeIconButton(QStyle::StandardPixmap icon, const QString& hint, QWidget* parent) {
  QPushButton* b = MakeButton(QString(), hint, parent);
  b->setIcon(parent->style()->standardIcon(icon));
  return b;
}

// A command that needs work not yet in this version: shown, disabled, saying what it
// needs.
QAction* AddPending(QMenu* menu, const QString& caption, const QString& needs) {
  QAction* a = menu->addAction(caption);
  // The reason appears as a tooltip only in menus whose tooltips are visible; AddMenu and the
  // submenus in BuildOptionsMenu turn that on.
  a->setEnabled(false);
  a->setToolTip(needs);
  a->setStatusTip(needs);
  return a;
}

// Only these keys are passed to the logic by WindowWideEvent; for any other key it returns Other,
// and the event goes on to the widget.
TWindowKey WindowKeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Left: return TWindowKey::Left;
    case Qt::Key_Right: return TWindowKey::Right;
    case Qt::Key_Back: return TWindowKey::BrowserBack;
    case Qt::Key_Forward: return TWindowKey::BrowserForward;
    case Qt::Key_Escape: return TWindowKey::Escape;
    default: return TWindowKey::Other;
  }
}

// With an ini file the bookmarks go beside the database file (its parent folder). Otherwise they
// go under Qt's generic data location, e.g. ~/.local/share/lexivo on Linux. QString::toStdString
// yields UTF-8.
std::filesystem::path BookmarksFolder(const TTheDi& form) {
  if (form.UseIniFile())
    return std::filesystem::path(Utf16ToUtf8(form.DatabaseFile())).parent_path();
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return std::filesystem::path((data + QStringLiteral("/lexivo")).toStdString());
}

}  // namespace

TLxMainWindow::TLxMainWindow(TWindowEnvironment environment, TDesktopServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), FServices(std::move(services)) {
  setWindowTitle(QStringLiteral("Lexivo"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("lexivo")));
  // The panel draws in the window's font; the layout is measured in the same fonts.
  FFonts = std::make_unique<TQtFontMetrics>(font());
  // Must run after FFonts is made and before the adapters: the definitions views take *FFonts, and
  // TQtWindowControls and TQtWindowShell take the widget pointers that BuildWidgets stores in W.
  BuildWidgets();
  FControls = std::make_unique<TQtWindowControls>(W);
  FShell = std::make_unique<TQtWindowShell>(TQtShellWidgets{this, FSplitter, W.CopyButton});
  // A starting size before the logic exists; the splitter gives 450 pixels to the definitions pane
  // and 300 to the relations pane.
  resize(640, 720);
  FSplitter->setSizes({450, 300});
  // Reads the settings and finds the database; throws ELxAbort (the widgets go with
  // this object's QWidget base).
  FForm = std::make_unique<TTheDi>(*FControls, *FFonts, *FShell, std::move(environment));
  // MakeSpeech is optional; without it the audio output is made with a null speech engine. The
  // logic keeps the raw pointer, so FAudio must outlive FForm, as the destructor ensures.
  FAudio = std::make_unique<TQtAudioOutput>(FServices.MakeSpeech ? FServices.MakeSpeech() : nullptr);
  FForm->SetAudioOutput(FAudio.get());
  // The spell checker is made on first use, and only once: FSpellCheckerTried stops a factory that
  // returned null from being asked again. US or other English is chosen by the usage filter at
  // that first request; a later change of the filter does not rebuild the checker.
  FForm->SuggestionFlow().SetSpellChecker([this]() -> TSpellChecker* {
    if (!FSpellCheckerTried) {
      FSpellCheckerTried = true;
      if (FServices.MakeSpellChecker)
        FSpellChecker = FServices.MakeSpellChecker(FForm->UsageFilter().EnglishLanguage() == TWordUsage::EngUS);
    }
    return FSpellChecker.get();
  });
  // Made after the logic because the folder depends on FForm's settings (UseIniFile,
  // DatabaseFile).
  FBookmarks = std::make_unique<TBookmarks>(BookmarksFolder(*FForm));
  // The views read the logic's current layout through these callbacks each time they paint, so
  // they never hold a copy that could go stale.
  FDefsView->Items = [this]() -> const std::vector<TDefItem>& { return FForm->Definitions().Items; };
  FDefsView->ContentHeight = [this] { return FForm->Definitions().Height; };
  FInfoView->Items = [this]() -> const std::vector<TDefItem>& { return FForm->Definitions().Info.Items; };
  FDefsView->EmptyHint = QStringLiteral(
      "Type a word in the box above and press Enter.\n\nWhile you type, a list of matching words drops down: "
      "pick one with the arrow keys and Enter. F1 shows the help.");
  FInfoView->ContentHeight = [this] { return FForm->Definitions().Info.Height; };
  // Needs FForm: the Help menu reads ReportErrorAddress and UpdateBasicMenu reads the settings.
  BuildMenus();
  Connect();
  // ApplyFont goes through Run and so through SyncViews, which needs the views wired by Connect.
  ApplyFont();
  FStayOnTopAction->setChecked(FForm->Settings().OnTop);
  W.KeyWord->Edit()->setFocus();
  // Keys and mouse buttons anywhere in the window reach the window first.
  qApp->installEventFilter(this);
}

TLxMainWindow::~TLxMainWindow() {
  // Removed first, so that no event during teardown reaches eventFilter and from there the logic.
  qApp->removeEventFilter(this);
  // Ends a running RunModal loop, so that its caller returns.
  if (FModalLoop) FModalLoop->quit();
  if (FAudio) FAudio->Stop();
  // The settings are written while the widgets still answer the logic's questions.
  if (FForm) FForm->FormDestroy();
  // The widgets go with the QWidget base, after the logic: nothing they do while they
  // are taken down (focus loss, selection changes) may reach it.
  for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
  // These callbacks capture the logic by reference; cleared, a focus loss or drop-down during
  // widget teardown calls nothing.
  TKeyWordEdit* edit = W.KeyWord->Edit();
  edit->OnKeyDown = nullptr;
  edit->OnKeyPress = nullptr;
  edit->OnEnter = nullptr;
  edit->OnFocusOut = nullptr;
  W.KeyWord->OnDropDown = nullptr;
  W.KeyWord->OnListKey = nullptr;
  if (FShell) FShell->OnMessage = nullptr;
  // The logic goes first: it holds references to FControls, FFonts and FShell and a raw pointer to
  // FAudio, so those are reset after it (FFonts goes with the members).
  FForm.reset();
  FSpellChecker.reset();
  FAudio.reset();
  FShell.reset();
  FControls.reset();
  // The foreign host window in FHostParent is destroyed with the members; the transient link to it
  // is dropped before that.
  if (QWindow* handle = windowHandle(); handle && FHostParent) handle->setTransientParent(nullptr);
}

void TLxMainWindow::BuildWidgets() {
  W.Window = this;
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(6, 6, 6, 6);
  top->setSpacing(4);
  // Set as the layout's menu bar, so it sits above every layout item and gets no margins of its
  // own.
  FMenuBar = new QMenuBar(this);
  top->setMenuBar(FMenuBar);

  auto* edit_row = new QHBoxLayout;
  // The Alt+Left and Alt+Right named in the tooltips reach the logic through WindowWideEvent, not
  // through these buttons.
  W.PreviousBut = MakeIconButton(QStyle::SP_ArrowBack, QStringLiteral("Previous word (Alt+Left)"), this);
  W.ForwardBut = MakeIconButton(QStyle::SP_ArrowForward, QStringLiteral("Next word (Alt+Right)"), this);
  W.KeyWord = new TKeyWordBox(this);
  W.KeyWord->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  W.SearchButton = MakeButton(QStringLiteral("&Search"), QString(), this);
  W.SpeechBut = MakeIconButton(QStyle::SP_MediaVolume, QStringLiteral("Say the word (Ctrl+S)"), this);
  W.XRefBut = MakeIconButton(QStyle::SP_FileDialogContentsView,
                             QStringLiteral("Look up in other dictionary programs (needs dictionary programs "
                                            "that Lexivo can call; not in this version)"),
                             this);
  W.DownBut = MakeIconButton(QStyle::SP_ArrowDown, QStringLiteral("Other forms of the word"), this);
  // The row's order differs from the order of creation: the Down button sits between the box and
  // Search.
  for (QWidget* w : {static_cast<QWidget*>(W.PreviousBut), static_cast<QWidget*>(W.ForwardBut),
                     static_cast<QWidget*>(W.KeyWord), static_cast<QWidget*>(W.DownBut),
                     static_cast<QWidget*>(W.SearchButton), static_cast<QWidget*>(W.SpeechBut),
                     static_cast<QWidget*>(W.XRefBut)})
    edit_row->addWidget(w);
  top->addLayout(edit_row);
  // No other dictionary programs can be called in this version: the button stays away.
  W.XRefBut->hide();

  FSplitter = new QSplitter(Qt::Vertical, this);
  FSplitter->setChildrenCollapsible(false);
  auto* defs_pane = new QWidget(FSplitter);
  auto* defs_layout = new QVBoxLayout(defs_pane);
  defs_layout->setContentsMargins(0, 0, 0, 0);
  defs_layout->setSpacing(0);
  W.DefPanel = new QScrollArea(defs_pane);
  // Not resizable: Refresh sets the definitions view's size to the layout's content height, so the
  // area scrolls. The layout is made for the viewport's width, so there is no horizontal bar.
  W.DefPanel->setWidgetResizable(false);
  W.DefPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  W.DefPanel->setBackgroundRole(QPalette::Base);
  FDefsView = new TDefinitionsView(*FFonts, W.DefPanel);
  defs_layout->addWidget(W.DefPanel, 1);
  // The info view sits below the scroll area and does not scroll; SyncViews fixes its height to
  // the info layout's height.
  FInfoView = new TDefinitionsView(*FFonts, defs_pane);
  W.InfoPanel = FInfoView;
  defs_layout->addWidget(FInfoView);
  W.DefPanel->setWidget(FDefsView);
  top->addWidget(FSplitter, 1);
  // A taller window gives its new height to the definitions; the word list keeps its own.
  FSplitter->setStretchFactor(0, 1);
  FSplitter->setStretchFactor(1, 0);

  auto* relations_pane = new QWidget(FSplitter);
  auto* relations_layout = new QVBoxLayout(relations_pane);
  relations_layout->setContentsMargins(0, 0, 0, 0);
  relations_layout->setSpacing(0);
  auto* tab_row = new QHBoxLayout;
  W.ViewTabs = new QTabBar(relations_pane);
  W.ViewTabs->setExpanding(false);
  W.ViewTabs->setUsesScrollButtons(true);
  W.ViewTabs->setDrawBase(false);
  // The chosen relation stands out: a flat row of captions with the current one marked.
  W.ViewTabs->setStyleSheet(QStringLiteral(
      "QTabBar::tab { padding: 4px 4px; border: 1px solid palette(mid); border-left: none;"
      " border-bottom: 2px solid palette(window); background: palette(button); }"
      "QTabBar::tab:selected { background: palette(base); border-bottom: 2px solid palette(highlight); }"
      "QTabBar::tab:first { border-left: 1px solid palette(mid); }"
      "QTabBar::tab:hover:!selected { background: palette(midlight); }"));
  tab_row->addWidget(W.ViewTabs, 1);
  W.PlusMinus = new QWidget(relations_pane);
  auto* plus_minus = new QHBoxLayout(W.PlusMinus);
  plus_minus->setContentsMargins(0, 0, 0, 0);
  W.Plus = MakeButton(QStringLiteral("+"), QStringLiteral("One level further"), W.PlusMinus);
  W.Minus = MakeButton(QStringLiteral("-"), QStringLiteral("One level back"), W.PlusMinus);
  for (QPushButton* b : {W.Plus, W.Minus}) {
    // Both buttons get the same fixed width: the advance of "+" in their font plus 24 pixels.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("+")) + 24);
    plus_minus->addWidget(b);
  }
  tab_row->addWidget(W.PlusMinus);
  W.SpellPanel = new QWidget(relations_pane);
  auto* spell = new QHBoxLayout(W.SpellPanel);
  spell->setContentsMargins(0, 0, 0, 0);
  FSpellBut = MakeButton(QStringLiteral("Spellin&g"), QStringLiteral("Corrections of the word's spelling"), W.SpellPanel);
  spell->addWidget(FSpellBut);
  tab_row->addWidget(W.SpellPanel);
  relations_layout->addLayout(tab_row);
  W.Synonyms = new QListWidget(relations_pane);
  W.Synonyms->setUniformItemSizes(true);
  W.Synonyms->setSelectionMode(QAbstractItemView::SingleSelection);
  // FForm is null before the logic is made and after it is reset, and the delegate may paint at
  // those times; the check keeps it from dereferencing the logic then.
  auto* rows = new TWordListDelegate(W.Synonyms);
  rows->SplitDrawing = [this] { return FForm && FForm->BasicWords() != nullptr; };
  W.Synonyms->setItemDelegate(rows);
  relations_layout->addWidget(W.Synonyms, 1);

  W.BottomPanel = new QWidget(this);
  auto* bottom = new QHBoxLayout(W.BottomPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  W.CopyButton = MakeButton(QStringLiteral("&Copy"), QStringLiteral("Copy the selected text"), W.BottomPanel);
  FCloseButton = MakeButton(QStringLiteral("Close"), QString(), W.BottomPanel);
  W.WordTypePanel = new QWidget(W.BottomPanel);
  // Four pixels taller than a bottom button, so the word-type buttons the logic places in it fit.
  W.WordTypePanel->setFixedHeight(W.CopyButton->sizeHint().height() + 4);
  // The panel keeps its place while hidden: the logic asks for its width to decide how
  // many buttons fit before it shows the panel.
  QSizePolicy word_types(QSizePolicy::Expanding, QSizePolicy::Fixed);
  word_types.setRetainSizeWhenHidden(true);
  W.WordTypePanel->setSizePolicy(word_types);
  bottom->addWidget(W.WordTypePanel, 1);
  bottom->addWidget(W.CopyButton);
  bottom->addWidget(FCloseButton);
  top->addWidget(W.BottomPanel);

  // Tab walks the window in reading order: the edit box, the definitions, the relation
  // tabs, the word list, the bottom buttons, then the buttons of the edit row. Buttons
  // take the focus from the keyboard only: a click leaves it where the user types.
  for (QPushButton* b : {W.PreviousBut, W.ForwardBut, W.SearchButton, W.SpeechBut, W.XRefBut, W.DownBut, W.Plus,
                         W.Minus, FSpellBut, W.CopyButton, FCloseButton})
    b->setFocusPolicy(Qt::TabFocus);
  // Strong focus: a click on the definitions also gives them the focus, so the keys scroll them.
  W.DefPanel->setFocusPolicy(Qt::StrongFocus);
  W.ViewTabs->setFocusPolicy(Qt::TabFocus);
  const std::vector<QWidget*> order{W.KeyWord,    W.DefPanel,    W.ViewTabs,    W.Plus,         W.Minus,
                                    FSpellBut,    W.Synonyms,    W.CopyButton,  FCloseButton,   W.PreviousBut,
                                    W.ForwardBut, W.SearchButton, W.SpeechBut,  W.XRefBut,      W.DownBut};
  // Chains each pair of neighbours: 15 widgets, 14 calls, from the edit box to the Down button.
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

namespace {

// The reasons shown as tooltips of the disabled commands that AddPending adds.
const QString kNoAddons = QStringLiteral("Needs add-on dictionaries (not in this version)");
const QString kNoWeb = QStringLiteral("Needs web references (not in this version)");
const QString kNoPrograms = QStringLiteral("Needs other dictionary programs (not in this version)");
const QString kNoResident = QStringLiteral("Needs desktop lookup and its hot key (not in this version)");

}  // namespace

// The menus appear on the bar in this order; BuildShortcuts adds keys that no menu item carries.
void TLxMainWindow::BuildMenus() {
  BuildBookmarksMenu();
  BuildCopyMenu();
  BuildViewMenu();
  BuildOptionsMenu();
  BuildHelpMenu();
  BuildShortcuts();
}

// Every menu of the bar goes through here, so every one of them closes the type-ahead list.
QMenu* TLxMainWindow::AddMenu(const QString& title) {
  QMenu* m = FMenuBar->addMenu(title);
  m->setToolTipsVisible(true);
  // Opening a menu closes the type-ahead list.
  QObject::connect(m, &QMenu::aboutToShow, this, [this] { FForm->KeyWordCombo().CloseSuggest(); });
  return m;
}

void TLxMainWindow::BuildBookmarksMenu() {
  FBookmarksMenu = AddMenu(QStringLiteral("Boo&kmarks"));
  QObject::connect(FBookmarksMenu, &QMenu::aboutToShow, this, [this] { FillBookmarksMenu(); });
  // Filled once now, so that Add, Random and View and their shortcuts exist before the menu is
  // ever opened.
  FillBookmarksMenu();
}

void TLxMainWindow::BuildCopyMenu() {
  QMenu* copy = AddMenu(QStringLiteral("Co&py"));
  QAction* selected_word = copy->addAction(QStringLiteral("Selected word"));
  // Enabled only while the logic has selected text, judged each time the menu opens.
  QObject::connect(copy, &QMenu::aboutToShow, this,
                   [this, selected_word] { selected_word->setEnabled(!FForm->GetSelectedText().empty()); });
  QObject::connect(selected_word, &QAction::triggered, this, [this] {
    const std::u16string text = FForm->GetSelectedText();
    if (!text.empty()) FControls->SetClipboardText(text);
  });
}

void TLxMainWindow::BuildViewMenu() {
  QMenu* view = AddMenu(QStringLiteral("&View"));
  QAction* random = view->addAction(QStringLiteral("Random word"));
  // Ctrl+R draws a random word from the dictionary.
  random->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  QObject::connect(random, &QAction::triggered, this, [this] { RandomWord(); });
  // Kept hidden; the pending web command below it stays visible and disabled.
  AddPending(view, QStringLiteral("Show index list"), kNoAddons)->setVisible(false);
  AddPending(view, QStringLiteral("In web browser..."), kNoWeb);
}

void TLxMainWindow::BuildOptionsMenu() {
  QMenu* options = AddMenu(QStringLiteral("&Options"));
  QMenu* xref = options->addMenu(QStringLiteral("X-References"));
  xref->setToolTipsVisible(true);
  AddPending(xref, QStringLiteral("Detect installed dictionaries"), kNoPrograms);
  AddPending(xref, QStringLiteral("Set default web references"), kNoWeb);
  QAction* font = options->addAction(QStringLiteral("Font..."));
  QObject::connect(font, &QAction::triggered, this, [this] { ChooseFont(); });
  QMenu* basic = options->addMenu(QStringLiteral("Lexivo Basic English"));
  basic->setToolTipsVisible(true);
  FBoldBasicAction = basic->addAction(QStringLiteral("Show words in bold"));
  FBoldBasicAction->setCheckable(true);
  QObject::connect(basic, &QMenu::aboutToShow, this, [this] { UpdateBasicMenu(); });
  // After the logic has taken the change, UpdateBasicMenu sets the check mark to what the logic
  // kept, so a failed change leaves it unchecked.
  QObject::connect(FBoldBasicAction, &QAction::triggered, this, [this](bool on) {
    Run([this, on] { FForm->SetBoldBasicWords(on); });
    UpdateBasicMenu();
  });
  QMenu* basic_list = basic->addMenu(QStringLiteral("Basic word list"));
  basic_list->setToolTipsVisible(true);
  QObject::connect(basic_list, &QMenu::aboutToShow, this, [this] { UpdateBasicMenu(); });
  // A QActionGroup is exclusive by default: only one of the three lists shows as checked.
  auto* lists = new QActionGroup(basic_list);
  FBasicLexivoAction = basic_list->addAction(QStringLiteral("Lexivo default"));
  FBasicGlobishAction = basic_list->addAction(QStringLiteral("Globish"));
  FBasicCustomAction = basic_list->addAction(QStringLiteral("Custom list"));
  for (QAction* a : {FBasicLexivoAction, FBasicGlobishAction, FBasicCustomAction}) {
    a->setCheckable(true);
    lists->addAction(a);
  }
  FBasicLexivoAction->setToolTip(QStringLiteral("The dictionary's own basic vocabulary"));
  FBasicGlobishAction->setToolTip(QStringLiteral("The list Globish.txt beside the dictionary database"));
  // An empty file name selects the dictionary's own list; kGlobishName selects the Globish list.
  QObject::connect(FBasicLexivoAction, &QAction::triggered, this, [this] { SetBasicWordsFile(u""); });
  QObject::connect(FBasicGlobishAction, &QAction::triggered, this, [this] { SetBasicWordsFile(kGlobishName); });
  // Picking Custom list, like Custom file, asks for the file; cancelling puts the check mark back
  // on the list in use.
  QObject::connect(FBasicCustomAction, &QAction::triggered, this, [this] { ChooseBasicFile(); });
  QAction* custom_file = basic_list->addAction(QStringLiteral("Custom file..."));
  QObject::connect(custom_file, &QAction::triggered, this, [this] { ChooseBasicFile(); });
  FBasicEditAction = basic_list->addAction(QStringLiteral("Edit list..."));
  QObject::connect(FBasicEditAction, &QAction::triggered, this, [this] {
    // The path's native string is read as UTF-8; a false return from openUrl means no program took
    // the file.
    const QString file = QString::fromStdString(FForm->BasicWordsPath().string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
      ShowError(QStringLiteral("Could not open the list %1: no program to edit it was found.").arg(file));
  });
  UpdateBasicMenu();
  // The hot key belongs to the desktop-lookup resident: shown only there.
  AddPending(options, QStringLiteral("HotKey..."), kNoResident)->setVisible(false);
  QAction* preferences = options->addAction(QStringLiteral("Preferences..."));
  QObject::connect(preferences, &QAction::triggered, this, [this] { ShowPreferences(); });
  FStayOnTopAction = options->addAction(QStringLiteral("Stay on top"));
  FStayOnTopAction->setCheckable(true);
  // The checked state reaches SetStayOnTop, which sets the mark back to what the logic kept.
  QObject::connect(FStayOnTopAction, &QAction::triggered, this, [this](bool on) { SetStayOnTop(on); });
}

void TLxMainWindow::BuildHelpMenu() {
  QMenu* help = AddMenu(QStringLiteral("&Help"));
  QAction* contents = help->addAction(QStringLiteral("Contents"));
  contents->setShortcut(QKeySequence(Qt::Key_F1));
  QObject::connect(contents, &QAction::triggered, this, [this] { ShowHelp(); });
  QAction* reset_hints = help->addAction(QStringLiteral("Reset hint messages"));
  QObject::connect(reset_hints, &QAction::triggered, this, [this] {
    // A copy of the settings with the kResetHintsMask bits cleared and the rest kept; it outlives
    // the Run call that takes it by reference.
    TWindowSettings settings = FForm->Settings();
    settings.Hints &= ~kResetHintsMask;
    Run([this, &settings] { FForm->ChangeSettings(settings); });
  });
  QAction* about = help->addAction(QStringLiteral("About..."));
  QObject::connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
  // Offered only where the options name the page that takes reports.
  FReportAction = help->addAction(QStringLiteral("Report a dictionary database error..."));
  // Set once, when the menu is built; a later change of the address does not show or hide it.
  FReportAction->setVisible(FForm->ReportErrorAddress().has_value());
  QObject::connect(FReportAction, &QAction::triggered, this, [this] { ReportError(); });
}

// Shortcuts without a menu item.
void TLxMainWindow::BuildShortcuts() {
  // Ctrl+S does what the button does, and only while the button is both enabled and visible.
  auto* say = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  QObject::connect(say, &QShortcut::activated, this, [this] {
    if (W.SpeechBut->isEnabled() && W.SpeechBut->isVisible()) Run([this] { FForm->SpeechButClick(); });
  });
  // Alt+X clicks the cross-reference button; since BuildWidgets hides it, the key does nothing
  // until it is shown.
  auto* xref_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
  QObject::connect(xref_key, &QShortcut::activated, this, [this] {
    if (W.XRefBut->isEnabled() && W.XRefBut->isVisible()) W.XRefBut->click();
  });
  // Alt+L and Alt+D both put the focus in the edit box with its text selected, ready to be typed
  // over.
  for (QKeySequence keys : {QKeySequence(Qt::ALT | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D)}) {
    auto* look = new QShortcut(keys, this);
    QObject::connect(look, &QShortcut::activated, this, [this] {
      W.KeyWord->Edit()->setFocus(Qt::ShortcutFocusReason);
      W.KeyWord->Edit()->selectAll();
    });
  }
}

// On the first call this adds the three commands; every call then drops everything after them and
// adds the current bookmarks, with a separator and an entry for the rest when there are more.
void TLxMainWindow::FillBookmarksMenu() {
  QMenu* m = FBookmarksMenu;
  if (!FAddBookmark) {
    // The three commands stay (their shortcuts work while the menu is closed); the
    // bookmarks after them are made anew each time the menu opens.
    FAddBookmark = m->addAction(QStringLiteral("Add"));
    FAddBookmark->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    QObject::connect(FAddBookmark, &QAction::triggered, this, [this] {
      const std::u16string word = Trim(FControls->KeyWordText());
      if (word.empty()) return;
      // word lives until Run returns, so the lambda may take it by reference.
      Run([this, &word] { FBookmarks->Add(word); });
      if (FBookDi) FBookDi->Refill();
      UpdateBookmarkCommands();
    });
    FRandomBookmark = m->addAction(QStringLiteral("Random"));
    FRandomBookmark->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    QObject::connect(FRandomBookmark, &QAction::triggered, this, [this] {
      // One engine for the program, seeded once; each click draws a new number from it and passes
      // it with the word on show.
      static std::mt19937 engine{std::random_device{}()};
      const std::optional<std::u16string> word = FBookmarks->RandomBookmark(FForm->LookupText(), engine());
      if (word) Run([this, &word] { FForm->SetLookupWord(*word); });
    });
    FViewBookmarks = m->addAction(QStringLiteral("View"));
    FViewBookmarks->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    QObject::connect(FViewBookmarks, &QAction::triggered, this, [this] { ShowBookmarks(); });
  }
  const QList<QAction*> actions = m->actions();
  // Index 3 on: everything after Add, Random and View. deleteLater, because this runs inside the
  // menu's aboutToShow.
  for (qsizetype i = 3; i < actions.size(); ++i) {
    m->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  const TBookmarksMenu state = UpdateBookmarkCommands();
  bool separated = false;
  // Empty entries are skipped; the separator comes before the first real bookmark only, so a menu
  // without bookmarks has none.
  for (const std::optional<std::u16string>& item : state.Items) {
    if (!item) continue;
    if (!separated) m->addSeparator();
    separated = true;
    // "&" in a word is shown, not taken as an accelerator.
    QAction* a = m->addAction(ToQ(*item).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Copied: the lambda outlives state and its items.
    const std::u16string word = *item;
    QObject::connect(a, &QAction::triggered, this, [this, word] { Run([this, &word] { FForm->SetLookupWord(word); }); });
  }
  if (state.DotsVisible) {
    QAction* dots = m->addAction(QStringLiteral("  ..."));
    QObject::connect(dots, &QAction::triggered, this, [this] { ShowBookmarks(); });
  }
}

// Called on opening the menu, after a bookmark is added and on each edit of the text, so the
// shortcuts follow the word in the box. View shares Random's state; the load error, empty or not,
// becomes Add's tooltip.
TBookmarksMenu TLxMainWindow::UpdateBookmarkCommands() {
  TBookmarksMenu state = FBookmarks->BookmarksMenu(FControls->KeyWordText());
  FAddBookmark->setEnabled(state.AddEnabled);
  FRandomBookmark->setEnabled(state.RandomEnabled);
  FViewBookmarks->setEnabled(state.RandomEnabled);
  FAddBookmark->setToolTip(QString::fromStdString(FBookmarks->LoadError()));
  return state;
}

void TLxMainWindow::RandomWord() {
  // A fresh seed from random_device on each call.
  Run([this] { FForm->RandomWord(std::random_device{}()); });
}

// Returns null when the logic offers no menu, including when it throws (items stays empty). An
// empty list gives a menu with one disabled item saying there are no suggestions.
std::unique_ptr<QMenu> TLxMainWindow::BuildSpellingMenu() {
  std::optional<std::vector<std::u16string>> items;
  Run([this, &items] { items = FForm->SpellingMenu(); });
  if (!items) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  for (const std::u16string& item : *items) {
    // "&" in a word is shown, not taken as an accelerator.
    QAction* a = menu->addAction(ToQ(item).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // item is captured by value, since the loop's reference does not outlive the loop.
    QObject::connect(a, &QAction::triggered, this, [this, item] { Run([this, &item] { FForm->SpellingItemClick(item); }); });
  }
  if (items->empty()) menu->addAction(ToQ(kNoSuggestions))->setEnabled(false);
  return menu;
}

std::unique_ptr<QMenu> TLxMainWindow::BuildKeyWordMenu() {
  auto menu = std::make_unique<QMenu>(this);
  QLineEdit* edit = W.KeyWord->Edit();
  // The field's own editing commands around the window's Copy (the whole word) and Paste
  // (which also looks the text up).
  QAction* undo = menu->addAction(QStringLiteral("Undo"));
  undo->setEnabled(edit->isUndoAvailable());
  QObject::connect(undo, &QAction::triggered, edit, &QLineEdit::undo);
  menu->addSeparator();
  QAction* cut = menu->addAction(QStringLiteral("Cut"));
  cut->setEnabled(edit->hasSelectedText());
  QObject::connect(cut, &QAction::triggered, edit, &QLineEdit::cut);
  QAction* copy = menu->addAction(QStringLiteral("Copy"));
  // Always enabled: the logic's CopyKeyWord decides what is copied.
  QObject::connect(copy, &QAction::triggered, this, [this] { FForm->CopyKeyWord(); });
  QAction* paste = menu->addAction(QStringLiteral("Paste"));
  // Asked only now: a clipboard owner that hangs can hold the answer up for seconds.
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  paste->setEnabled(data != nullptr && data->hasText());
  // Goes through Run, since the paste also looks the text up and redraws the definitions.
  QObject::connect(paste, &QAction::triggered, this, [this] { Run([this] { FForm->PasteKeyWord(); }); });
  menu->addSeparator();
  QAction* all = menu->addAction(QStringLiteral("Select All"));
  all->setEnabled(!edit->text().isEmpty());
  QObject::connect(all, &QAction::triggered, edit, &QLineEdit::selectAll);
  return menu;
}

// The temporary menu lives until exec has returned, then goes.
void TLxMainWindow::KeyWordMenu(QPoint global) { BuildKeyWordMenu()->exec(global); }

// Reads the check marks and the Edit item's state back from the logic, so the menu never shows a
// choice the logic refused.
void TLxMainWindow::UpdateBasicMenu() {
  FBoldBasicAction->setChecked(FForm->Settings().BasicBold);
  const TBasicList list = FForm->BasicList();
  FBasicLexivoAction->setChecked(list == TBasicList::Lexivo);
  FBasicGlobishAction->setChecked(list == TBasicList::Globish);
  FBasicCustomAction->setChecked(list == TBasicList::Custom);
  FBasicEditAction->setEnabled(FForm->BasicEditEnabled());
}

void TLxMainWindow::SetBasicWordsFile(const std::u16string& file) {
  Run([this, &file] { FForm->SetBasicWordsFile(file); });
  UpdateBasicMenu();
}

void TLxMainWindow::ChooseBasicFile() {
  // Only a custom list in use is offered as the dialog's starting file.
  const QString current = FForm->BasicList() == TBasicList::Custom
                              ? QString::fromStdString(FForm->BasicWordsPath().string())
                              : QString();
  QString chosen;
  // When set, OnChooseBasicFile replaces the file dialog; an empty answer counts as cancelled.
  if (OnChooseBasicFile) {
    chosen = OnChooseBasicFile(current);
  } else {
    // Held for the dialog's lifetime, released when this block ends.
    const TStayOnTopPause pause(*FShell);
    QFileDialog dialog(this, QStringLiteral("Basic word list"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Text file (*.txt *.TXT)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!current.isEmpty()) dialog.selectFile(current);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
  }
  if (chosen.isEmpty()) {
    UpdateBasicMenu();  // the radio item goes back to the list in use
    return;
  }
  // A chosen file makes the list Custom through the logic; UpdateBasicMenu then shows what it
  // kept.
  SetBasicWordsFile(chosen.toStdU16String());
}

// The dialog is made and placed beside the window once; while it stays open, later calls only
// refill and raise it.
void TLxMainWindow::ShowBookmarks() {
  if (!FBookDi) {
    FBookDi = new TBookDi(*FBookmarks, this);
    FBookDi->setAttribute(Qt::WA_DeleteOnClose);
    FBookDi->OnLookup = [this](const std::u16string& word) { Run([this, &word] { FForm->SetLookupWord(word); }); };
    FBookDi->OnError = [this](const QString& message) { ShowError(message); };
    // Stays on top when, and only when, the main window does at this moment.
    FBookDi->setWindowFlag(Qt::WindowStaysOnTopHint, FShell->StayOnTop());
    // The bookmarks in the word list's font.
    FBookDi->List()->setFont(W.Synonyms->font());
    FBookDi->Refill();
    FBookDi->ListClick();
    const QRect frame = frameGeometry();
    const QRect dialog = FBookDi->frameGeometry();
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const TBounds placed = PlaceBesideWindow({dialog.left(), dialog.top(), dialog.width(), dialog.height()},
                                             {frame.left(), frame.top(), frame.width(), frame.height()},
                                             {area.left(), area.top(), area.width(), area.height()});
    FBookDi->move(placed.Left, placed.Top);
    // placed.Height is a frame height; the frame's own part is taken off before resizing the
    // client. E.g. frame 400, client 370, placed 300 gives 270; the client is never made smaller
    // than 100.
    if (placed.Height != dialog.height()) FBookDi->resize(FBookDi->width(), std::max(placed.Height - (dialog.height() - FBookDi->height()), 100));
  } else {
    FBookDi->Refill();
  }
  FBookDi->show();
  FBookDi->raise();
  FBookDi->activateWindow();
}

void TLxMainWindow::ReportError() {
  const std::optional<std::u16string> address = FForm->ReportErrorAddress();
  if (!address) return;
  // A false return from openUrl means no browser took the address.
  if (!QDesktopServices::openUrl(QUrl(ToQ(*address))))
    ShowError(QStringLiteral("Could not open %1: no web browser was found.").arg(ToQ(*address)));
}

// Applies the saved font to all views: the family only when one is saved, the size clamped to
// 8..72. The edit box gets the same family at 10..15 points (a 20-point panel gives 15, an 8-point
// panel 10). The definitions are then laid out again and the list's columns recomputed for the new
// row height.
void TLxMainWindow::ApplyFont() {
  const TWindowSettings& settings = FForm->Settings();
  QFont panel = font();
  if (!settings.FontName.empty()) panel.setFamily(ToQ(settings.FontName));
  panel.setPointSize(std::clamp(static_cast<int>(settings.FontSize), 8, 72));
  FFonts->SetPanelFont(panel);
  FDefsView->setFont(panel);
  FInfoView->setFont(panel);
  W.Synonyms->setFont(panel);
  QFont edit = panel;
  edit.setPointSize(std::clamp(panel.pointSize(), 10, 15));
  W.KeyWord->setFont(edit);
  Run([this] { FForm->RelayoutDefinitions(); });
  ApplyListColumns();
}

void TLxMainWindow::ChooseFont() {
  const TWindowSettings& settings = FForm->Settings();
  QFont current = FFonts->Font(TTextStyle{});
  bool ok = false;
  QFont chosen;
  {
    const TStayOnTopPause pause(*FShell);
    chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Font"));
  }
  if (!ok) return;
  TWindowSettings changed = settings;
  changed.FontName = chosen.family().toStdU16String();
  // A pixel-sized font reports pointSize -1 and is taken as 10; sizes are kept to 8..26 here, so
  // 30 points are saved as 26.
  changed.FontSize = std::clamp(chosen.pointSize() > 0 ? chosen.pointSize() : 10, 8, 26);
  Run([this, &changed] { FForm->ChangeSettings(changed); });
  // Applied after the settings changed, so ApplyFont reads the new name and size.
  ApplyFont();
}

void TLxMainWindow::ShowPreferences() {
  TPreferences current;
  current.Window = FForm->Settings();
  // The first field is false here; the second tells the dialog whether the settings live in an ini
  // file.
  const TPrefContext context{false, FForm->UseIniFile()};
  std::optional<TPreferences> edited;
  {
    // The dialog stays above the window when the window stays above others; an edit
    // sets the option itself.
    TStayOnTopPause pause(*FShell);
    // The help callback ignores the number it is given and opens the help's contents.
    edited = TPrefDi::Edit(this, current, context, [this](int32_t) { ShowHelp(); });
    if (edited) pause.Dismiss();
  }
  if (edited) Run([this, &edited] { FForm->ChangeSettings(edited->Window); });
  // Resynced whether or not the dialog was accepted, so the menu always shows what the logic
  // holds.
  FStayOnTopAction->setChecked(FForm->Settings().OnTop);
  ApplyListColumns();
}

void TLxMainWindow::ApplyListColumns() {
  QListWidget* list = W.Synonyms;
  // Kept to 1..5; 0 columns are treated as 1. With 3 columns and a 600-pixel viewport each grid
  // cell is 200 pixels wide, never less than 40.
  const int columns = std::clamp(static_cast<int>(FForm->Settings().NumCols), 1, 5);
  if (columns < 2) {
    // One column: wrapping and the fixed grid are taken off only when they were on.
    if (list->isWrapping()) {
      list->setWrapping(false);
      list->setGridSize(QSize());
    }
    return;
  }
  // The words run down one column after another, `columns` of them across the list;
  // more scroll in from the side.
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  // Row height from the first row's hint, or from the font when the list is empty.
  const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 2;
  list->setGridSize(QSize(std::max(40, list->viewport()->width() / columns), std::max(1, row)));
}

void TLxMainWindow::SetStayOnTop(bool on_top) {
  TWindowSettings settings = FForm->Settings();
  settings.OnTop = on_top;
  Run([this, &settings] { FForm->ChangeSettings(settings); });
  // Set from the logic, not from on_top, so a refused change unchecks the item.
  FStayOnTopAction->setChecked(FForm->Settings().OnTop);
}

void TLxMainWindow::ShowHelp() {
  // The first candidate that is a file is shown; when none exists the error lists every place
  // looked at.
  const QStringList candidates = HelpCandidates(HelpFile);
  for (const QString& file : candidates) {
    if (!QFileInfo(file).isFile()) continue;
    // Made once and reused while it is open, even if a later call would find a different file.
    if (!FHelp) {
      FHelp = new THelpViewer(file, this);
      FHelp->setAttribute(Qt::WA_DeleteOnClose);
      FHelp->setWindowFlag(Qt::WindowStaysOnTopHint, FShell->StayOnTop());
    }
    FHelp->show();
    FHelp->raise();
    FHelp->activateWindow();
    return;
  }
  ShowError(QStringLiteral("The help was not found (looked for %1).").arg(candidates.join(QStringLiteral(", "))));
}

void TLxMainWindow::ShowAbout() {
  QMessageBox::about(this, QStringLiteral("About Lexivo"),
                     QStringLiteral("<b>Lexivo</b> %1<br>An English dictionary and thesaurus.<br><br>"
                                    "Database: %2<br><br>"
                                    "The definitions, examples and relations come from WordNet 3.0, "
                                    "copyright 2006 by Princeton University, used under the WordNet licence "
                                    "(wordnet.princeton.edu/license-and-commercial-use). Pronunciations from the "
                                    "CMU Pronouncing Dictionary; word lists from SCOWL (Kevin Atkinson).")
                         .arg(QStringLiteral(LEXIVO_VERSION), ToQ(FForm->DatabaseFile()).toHtmlEscaped()));
}

void TLxMainWindow::Connect() {
  TTheDi& form = *FForm;
  TQtWindowControls& controls = *FControls;
  TKeyWordEdit* edit = W.KeyWord->Edit();

  // Every change of the text, typed or set, as the logic expects.
  QObject::connect(edit, &QLineEdit::textChanged, this, [this, &form] {
    form.KeyWordChange();
    UpdateBookmarkCommands();  // Ctrl+D works for the word now in the box
  });
  edit->OnKeyDown = [this](TEditKey key, bool ctrl) {
    bool consumed = false;
    Run([&] { consumed = FForm->KeyWordKeyDown(key, ctrl); });
    return consumed;
  };
  // Key presses, focus loss, drop-down, the type-ahead timer and list clicks call the logic
  // directly, not through Run, so no SyncViews follows them.
  edit->OnKeyPress = [&form](char16_t c, bool ctrl_or_alt) { return form.KeyWordKeyPress(c, ctrl_or_alt); };
  edit->OnEnter = [this] { Run([this] { FForm->SearchButtonClick(); }); };
  edit->OnFocusOut = [&form] { form.KeyWordExit(false); };
  W.KeyWord->OnDropDown = [&form] { form.KeyWordDropDown(); };
  W.KeyWord->OnListKey = [this](TEditKey key) { Run([this, key] { FForm->KeyWordKeyDown(key, false); }); };
  // activated: an entry picked from the history list.
  QObject::connect(W.KeyWord, &QComboBox::activated, this, [this] { Run([this] { FForm->KeyWordClick(); }); });

  QObject::connect(W.SpeechBut, &QPushButton::clicked, this, [this] { Run([this] { FForm->SpeechButClick(); }); });
  QObject::connect(W.SearchButton, &QPushButton::clicked, this, [this] { Run([this] { FForm->SearchButtonClick(); }); });
  QObject::connect(W.PreviousBut, &QPushButton::clicked, this, [this] { Run([this] { FForm->PreviousButClick(); }); });
  QObject::connect(W.ForwardBut, &QPushButton::clicked, this, [this] { Run([this] { FForm->ForwardButClick(); }); });
  QObject::connect(W.CopyButton, &QPushButton::clicked, this, [this] { Run([this] { FForm->CopyButtonClick(); }); });
  QObject::connect(FCloseButton, &QPushButton::clicked, this, [&form] { form.CloseButtonClick(); });
  QObject::connect(W.Plus, &QPushButton::clicked, this, [this] { Run([this] { FForm->ChangeOrder(1); }); });
  QObject::connect(W.Minus, &QPushButton::clicked, this, [this] { Run([this] { FForm->ChangeOrder(-1); }); });
  QObject::connect(FSpellBut, &QPushButton::clicked, this, [this] {
    const std::unique_ptr<QMenu> menu = BuildSpellingMenu();
    // The menu drops from the button's bottom left corner; BuildSpellingMenu returning null means
    // no menu.
    if (menu) menu->exec(FSpellBut->mapToGlobal(QPoint(0, FSpellBut->height())));
  });
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, this,
                   [this, edit](const QPoint& pos) { KeyWordMenu(edit->mapToGlobal(pos)); });

  // A tab chosen by mouse or keyboard; the press on the tab already showing (when the
  // logic has none selected) counts too.
  auto tab_chosen = [this](int i) {
    // One click may raise both signals; the logic hears of it only when TakeTabChoice returns
    // true.
    if (FControls->TakeTabChoice(i)) Run([this] { FForm->ViewTabsChange(); });
  };
  QObject::connect(W.ViewTabs, &QTabBar::tabBarClicked, this, tab_chosen);
  QObject::connect(W.ViewTabs, &QTabBar::currentChanged, this, tab_chosen);

  QObject::connect(W.Synonyms, &QListWidget::itemSelectionChanged, this, [this] {
    Run([this] { FForm->SynonymsClick(); });
    const TDefinitionsLayout& layout = FForm->Definitions();
    // FirstHighlighted is -1 when nothing is highlighted; the bounds check also skips an index
    // past the items.
    if (layout.FirstHighlighted >= 0 && layout.FirstHighlighted < static_cast<int>(layout.Items.size())) {
      const TDefItem& item = layout.Items[static_cast<size_t>(layout.FirstHighlighted)];
      // With a vertical margin of the item's height, the item's top and the height below it are
      // scrolled into view.
      W.DefPanel->ensureVisible(item.Left, item.Top, 0, item.Height);
    }
  });
  QObject::connect(W.Synonyms, &QListWidget::itemDoubleClicked, this,
                   [this] { Run([this] { FForm->SynonymsDblClick(); }); });
  // On the list for Enter, + and -; on its viewport for resizes that change the column width.
  W.Synonyms->installEventFilter(this);
  W.Synonyms->viewport()->installEventFilter(this);
  // The viewport, not the scroll area: the area resizes its viewport only after its own
  // resize event, and the panel is laid out for the viewport's new width.
  W.DefPanel->viewport()->installEventFilter(this);

  // Messages from the controls and from the shell reach the same handler.
  controls.OnMessage = [this](uint32_t msg) { Run([this, msg] { FForm->HandleMessage(msg); }); };
  FShell->OnMessage = [this](uint32_t msg) { Run([this, msg] { FForm->HandleMessage(msg); }); };
  controls.OnTypeAheadTimer = [&form] { form.KeyWordCombo().TimerFired(); };
  controls.OnSuggestClick = [&form](int row) { form.KeyWordCombo().ListClick(row); };
  controls.OnSuggestDoubleClick = [this](int row) { Run([this, row] { FForm->KeyWordCombo().ListDoubleClick(row); }); };
  controls.OnWordTypeButton = [this](TWordType type) { Run([this, type] { FForm->WordTypeButtonClick(type); }); };

  for (TDefinitionsView* view : {FDefsView, FInfoView}) {
    // view is captured so each view resolves the index against its own items.
    view->OnItemClick = [this, view](int item) { ItemClicked(view->Items(), item); };
    view->OnItemDoubleClick = [this, view](int item) {
      const std::u16string target = view->Items()[static_cast<size_t>(item)].LinkTarget;
      Run([this, &target] { FForm->SetLookupWord(target); });
    };
  }
  FDefsView->OnBoxEnter = [this](int item) {
    // The box's text is copied when the pointer enters; the logic gets a function that returns
    // that copy.
    FForm->DefinitionEnter([text = FForm->Definitions().Items[static_cast<size_t>(item)].Text] { return text; });
  };
  FDefsView->OnBoxExit = [&form] { form.DefinitionExit(); };
  FDefsView->OnWordDoubleClick = [this](const std::u16string& word) {
    Run([this, &word] { FForm->LookupSelection(word); });
  };
  FDefsView->OnContextMenu = [this](int item, const std::u16string& word, QPoint global) {
    DefinitionsMenu(item, word, global);
  };
}

// Only std::exception is caught; SyncViews runs after a failure as well as a success, so the views
// show whatever state the logic was left in.
template <typename F>
void TLxMainWindow::Run(F command) {
  // Nothing may be thrown through Qt's event loop: every failure ends here.
  try {
    command();
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
  SyncViews();
}

void TLxMainWindow::ShowError(const QString& message) {
  // When set, OnError takes the message instead of a message box.
  if (OnError) {
    OnError(message);
    return;
  }
  QMessageBox::critical(this, QStringLiteral("Lexivo"), message);
}

// Returns false also when the lookup throws, since found keeps its starting value.
bool TLxMainWindow::Lookup(std::u16string_view word) {
  bool found = false;
  Run([&] { found = FForm->SetLookupWord(word); });
  return found;
}

// The result is Cancel unless closeEvent writes another through FModalResult. The loop runs only
// if the window is shown. QPointer: when the window is deleted during the loop, its members are
// not touched afterwards; the destructor quits the loop.
TModalResult TLxMainWindow::RunModal() {
  TModalResult result = TModalResult::Cancel;
  FControls->ClearModalResult();
  QPointer<TLxMainWindow> self(this);
  QEventLoop loop;
  FModalLoop = &loop;
  FModalResult = &result;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  if (self) {
    FModalLoop = nullptr;
    FModalResult = nullptr;
    setWindowModality(Qt::NonModal);
  }
  return result;
}

void TLxMainWindow::SetParentWindowId(uintptr_t xid) {
  // Only on X11, and only for a non-zero window id; on other platforms the call does nothing.
  if (xid == 0 || QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  winId();  // the window needs its native handle to be transient for another
  QWindow* handle = windowHandle();
  if (!handle) return;
  std::unique_ptr<QWindow> parent(QWindow::fromWinId(static_cast<WId>(xid)));
  if (!parent) return;
  handle->setTransientParent(parent.get());
  // The wrapper of the foreign window must stay alive while it is the transient parent; a later
  // call replaces it.
  FHostParent = std::move(parent);  // the previous host's window goes
}

// Each click action of the item gets its own logic call; LookUpOnDoubleClick acts only on a double
// click, through OnItemDoubleClick.
void TLxMainWindow::ItemClicked(const std::vector<TDefItem>& items, int item) {
  const TDefItem& clicked = items[static_cast<size_t>(item)];
  switch (clicked.Click) {
    case TClickAction::SelectSense:
      Run([this, item] { FForm->SelectSense(item); });
      break;
    case TClickAction::LookUp: {
      const std::u16string target = clicked.LinkTarget;
      Run([this, &target] { FForm->SetLookupWord(target); });
      break;
    }
    case TClickAction::ShowPronHelp:
      // Pronunciation help is offered only when the logic has a handler for it.
      if (FForm->OnShowPronHelp) {
        const std::u16string headword = clicked.LinkTarget;
        Run([this, &headword] { FForm->OnShowPronHelp(headword); });
      }
      break;
    case TClickAction::PlaySound:
      Run([this, item] { FForm->PlayPronSound(item); });
      break;
    case TClickAction::LookUpOnDoubleClick:
    case TClickAction::None:
      break;
  }
}

void TLxMainWindow::DefinitionsMenu(int item, const std::u16string& word, QPoint global) {
  // The word under the pointer stands for the selection: boxes select no part of
  // their text, and "Copy" copies the whole box.
  const TLxForm::TDefPopupState state = FForm->DefPopupPopup(item, !word.empty());
  QMenu menu(this);
  QAction* lookup = menu.addAction(word.empty() ? QStringLiteral("Look up word")
                                                : QStringLiteral("Look up \"%1\"").arg(ToQ(word)));
  lookup->setVisible(state.LookupVisible);
  lookup->setEnabled(state.LookupEnabled);
  QAction* copy = menu.addAction(QStringLiteral("Copy"));
  copy->setEnabled(state.CopyEnabled);
  const QAction* chosen = menu.exec(global);
  if (chosen == lookup) Run([this, &word] { FForm->LookupSelection(word); });
  // Copies the item with no selected part, i.e. the whole box.
  if (chosen == copy) Run([this, item] { FForm->CopyDefinitionItem(item, u""); });
}

// FForm is null before the logic exists and after it is reset; then there is nothing to draw.
void TLxMainWindow::SyncViews() {
  if (!FForm) return;
  const TDefinitionsLayout& layout = FForm->Definitions();
  const QSize viewport = W.DefPanel->viewport()->size();
  // The definitions are laid out for the viewport's size; the last flag says whether the logic has
  // an edit selected.
  FDefsView->Refresh(viewport.width(), viewport.height(), static_cast<bool>(FForm->SelectedEdit));
  // Only a new lookup word scrolls back to the top and changes the title: "take" gives "Lexivo -
  // take", an empty word just "Lexivo".
  if (FForm->LookupText() != FShownLookup) {
    W.DefPanel->verticalScrollBar()->setValue(0);
    // The title names the word on show, so that the task bar and the window switcher
    // tell two windows apart; it starts with the program's name, which scripts look for.
    const std::u16string& word = FForm->LookupText();
    setWindowTitle(word.empty() ? QStringLiteral("Lexivo") : QStringLiteral("Lexivo - ") + ToQ(word));
  }
  FShownLookup = FForm->LookupText();
  FInfoView->setFixedHeight(layout.Info.Height);
  FInfoView->Refresh(FInfoView->width(), layout.Info.Height, false);
}

// Called only for key and mouse button presses, so anything that is not a key press is a mouse
// press. Returns true only when the logic consumed the event.
bool TLxMainWindow::WindowWideEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const TWindowKey k = WindowKeyOf(key->key());
    if (k == TWindowKey::Other) return false;
    // Esc belongs to an open history list first.
    if (k == TWindowKey::Escape && W.KeyWord->DroppedDown()) return false;
    bool consumed = false;
    // The Alt state goes along, so the logic can tell Alt+Left from a plain Left.
    Run([&] { consumed = FForm->FormKeyDown(k, key->modifiers() & Qt::AltModifier); });
    return consumed;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const TMouseButton b = mouse->button() == Qt::BackButton      ? TMouseButton::Back
                         : mouse->button() == Qt::ForwardButton ? TMouseButton::Forward
                                                                : TMouseButton::Other;
  if (b == TMouseButton::Other) return false;
  bool consumed = false;
  Run([&] { consumed = FForm->FormMouseButton(b); });
  return consumed;
}

bool TLxMainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Filtering the whole application: only widgets whose top-level window is this one count, so the
  // bookmarks dialog and the help, being windows of their own, keep their keys.
  if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() && FForm) {
    // An event a widget ignores travels up to its parents and passes here again; the
    // window's keys and buttons act only when consumed, so asking again is harmless.
    if (static_cast<QWidget*>(watched)->window() == this && WindowWideEvent(event)) return true;
  }
  // Only a wrapping list is recomputed; a single column needs no grid.
  if (watched == W.Synonyms->viewport() && type == QEvent::Resize && W.Synonyms->isWrapping()) {
    ApplyListColumns();  // the columns share the new width
    return false;
  }
  if (watched == W.DefPanel->viewport() && type == QEvent::Resize) {
    Run([this] { FForm->DefsResize(); });
    return false;
  }
  if (watched == W.Synonyms && type == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in the word list goes to the logic as a carriage return instead of the list's own
    // handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Run([this] { FForm->SynonymsKeyPress(u'\r'); });
      return true;
    }
    // + and - typed in the list step the relation's level, like the Plus and Minus buttons.
    if (text == QStringLiteral("+") || text == QStringLiteral("-")) {
      const char16_t c = text.at(0).unicode();
      Run([this, c] { FForm->SynonymsKeyPress(c); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TLxMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show the program asked for, not the window coming back from the task bar.
  if (!event->spontaneous() && FForm) Run([this] { FForm->FormShow(); });
}

void TLxMainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The logic paints after the base class has drawn the window.
  if (FForm) FForm->FormPaint();
}

// Always accepts the close. A result of None counts as Cancel for RunModal, and its loop is ended
// last, after the result is written.
void TLxMainWindow::closeEvent(QCloseEvent* event) {
  if (FForm) Run([this] { FForm->FormClose(); });
  if (FAudio) FAudio->Stop();
  if (FModalResult) {
    const TModalResult result = FControls->ModalResult();
    *FModalResult = result == TModalResult::None ? TModalResult::Cancel : result;
  }
  event->accept();
  if (FModalLoop) FModalLoop->quit();
}

// The type-ahead list stays where it was placed: it closes when the window moves,
// resizes, changes its state or hides.
void TLxMainWindow::moveEvent(QMoveEvent* event) {
  // FForm is null during construction and after teardown, when these events may still arrive.
  if (FForm) FForm->KeyWordCombo().CloseSuggest();
  QWidget::moveEvent(event);
}

void TLxMainWindow::resizeEvent(QResizeEvent* event) {
  if (FForm) FForm->KeyWordCombo().CloseSuggest();
  QWidget::resizeEvent(event);
}

void TLxMainWindow::changeEvent(QEvent* event) {
  if (FForm) {
    if (event->type() == QEvent::WindowStateChange) FForm->KeyWordCombo().CloseSuggest();
    // The logic is told whether the window has become active or has lost it.
    if (event->type() == QEvent::ActivationChange) FForm->FormActivate(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

void TLxMainWindow::hideEvent(QHideEvent* event) {
  if (FForm) FForm->KeyWordCombo().CloseSuggest();
  QWidget::hideEvent(event);
}

}  // namespace lexivo
