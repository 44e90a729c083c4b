/*
 * Modal preferences dialog that turns TPreferences into widget states and back. Edit prepares an
 * autostart entry unless settings live in an INI file, runs the dialog and returns Result only
 * when it is accepted. The constructor builds the widgets and converts the preferences into a
 * TPrefControls with ControlsFromPreferences. It keeps that as FInitial and pushes it into the
 * widgets with SetControls. Controls reads every widget back into the same struct, and Result
 * merges it with FCurrent through PreferencesFromControls. accept writes a changed start-up choice
 * to the autostart entry straight away, before the dialog closes.
 */
#include "qt/pref_dialog.h"

#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lexivo {

namespace {

// The browser extensions ship in the installed data folder.
constexpr char kExtensionsFolder[] = "file:///usr/share/lexivo/browser/";

// The object name is set so the box can be found with findChild by that name.
QCheckBox* AddBox(QVBoxLayout* layout, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromUtf8(name));
  layout->addWidget(box);
  return box;
}

// A group of radio buttons captioned `captions`, their ids the item indexes.
QButtonGroup* AddRadioGroup(QVBoxLayout* page, QWidget* owner, const char* name, const char* title,
                            std::initializer_list<const char*> captions) {
  // The QButtonGroup is not a widget, so `owner` parents it, while the buttons are reparented
  // through the group box's layout. Ids count from 0 in caption order, so "&America" is 1 in
  // EngType.
  auto* box = new QGroupBox(QString::fromUtf8(title));
  box->setObjectName(QString::fromUtf8(name));
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(owner);
  int id = 0;
  for (const char* caption : captions) {
    auto* button = new QRadioButton(QString::fromUtf8(caption));
    layout->addWidget(button);
    group->addButton(button, id++);
  }
  page->addWidget(box);
  return group;
}

// An id with no button, such as the -1 checkedId gives when nothing is checked, clears the whole
// group.
void CheckItem(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id)) {
    button->setChecked(true);
    return;
  }
  // No item: none checked (an exclusive group would keep the old one otherwise).
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

}  // namespace

TPrefDi::TPrefDi(QWidget* parent, const TPreferences& current, const TPrefContext& context,
                 std::optional<TAutostartEntry> autostart)
    : QDialog(parent), FCurrent(current), FContext(context), FAutostart(std::move(autostart)) {
  setWindowTitle(QStringLiteral("Preferences"));
  setModal(true);
  // A window that stays on top keeps its dialogs above it.
  if (parent && (parent->window()->windowFlags() & Qt::WindowStaysOnTopHint))
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
  BuildWidgets();

  std::optional<bool> startup;
  // startup stays empty when an INI file is used or no autostart entry could be made.
  if (!FContext.UseIniFile && FAutostart) startup = FAutostart->Enabled();
  // FInitial is kept so accept can tell whether the start-up choice changed.
  FInitial = ControlsFromPreferences(FCurrent, FContext, startup);
  SetControls(FInitial);

  // The default handler shows a warning box; it is assigned after SetControls, so nothing during
  // construction reports through it.
  OnError = [this](const QString& message) { QMessageBox::warning(this, QStringLiteral("Lexivo"), message); };
}

void TPrefDi::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  // Widgets created without a parent are reparented when added to a layout or tab, and the dialog
  // then owns and deletes them.
  W.Pages = new QTabWidget;
  layout->addWidget(W.Pages);

  auto* general = new QWidget;
  auto* g = new QVBoxLayout(general);
  W.LookupClipBox = AddBox(g, "LookupClipBox", "Lookup clipboard text on start");
  W.ShowVulgarBox = AddBox(g, "ShowVulgarBox", "Show vulgar and offensive words (synonyms and suggestions)");
  W.WebErrorsBox = AddBox(g, "WebErrorsBox", "Show web browser error messages");
  W.StayOnTopBox = AddBox(g, "StayOnTopBox", "Stay on top");
  auto* startup_row = new QHBoxLayout;
  W.StartupRun = new QCheckBox(QStringLiteral("Run when computer starts up"));
  W.StartupRun->setObjectName(QStringLiteral("StartupRun"));
  W.StartupLab = new QLabel;
  W.StartupLab->setObjectName(QStringLiteral("StartupLab"));
  startup_row->addWidget(W.StartupRun);
  startup_row->addWidget(W.StartupLab, 1);
  g->addLayout(startup_row);
  W.SelTextLookup = AddBox(g, "SelTextLookup", "Clicking on taskbar icon looks up selected text");
  W.ShowDropDown = AddBox(g, "ShowDropDown", "Show drop-down suggestion list when typing");
  g->addStretch(1);
  W.Pages->addTab(general, QStringLiteral("General"));

  auto* locale = new QWidget;
  auto* l = new QVBoxLayout(locale);
  W.ShowOpts = AddRadioGroup(l, this, "ShowOpts", "Synonyms and related words",
                             {"&Hide other locales", "Flag &other locales", "Show all un&flagged"});
  W.EngType = AddRadioGroup(l, this, "EngType", "English language",
                            {"In&ternational", "&America", "A&ustralia", "&Britain", "&Canada", "I&reland",
                             "&New Zealand", "&South Africa", "As&ia"});
  auto* note = new QLabel(QStringLiteral("International applies settings to words in all English varieties."));
  note->setWordWrap(true);
  l->addWidget(note);
  l->addStretch(1);
  W.Pages->addTab(locale, QStringLiteral("Lexivo locale"));
  // International English shows the other varieties' words flagged.
  connect(W.EngType, &QButtonGroup::idClicked, this, [this](int id) {
    // Selecting International checks FlagOtherLocales through its enum value, which works because
    // the item ids follow caption order.
    if (EnglishTypeFromItem(id) == TWordUsage::EngInt)
      CheckItem(W.ShowOpts, static_cast<int>(TLocaleShowOpt::FlagOtherLocales));
  });

  auto* options = new QWidget;
  auto* o = new QVBoxLayout(options);
  auto* show = new QGroupBox(QStringLiteral("Show"));
  auto* s = new QVBoxLayout(show);
  W.ShowExamples = AddBox(s, "ShowExamples", "Examples");
  W.ShowPronunciations = AddBox(s, "ShowPronunciations", "Pronunciations");
  W.ShowRoots = AddBox(s, "ShowRoots", "Synonyms as root words");
  W.ShowDerivedForms = AddBox(s, "ShowDerivedForms", "Derived forms");
  o->addWidget(show);
  auto* cols_row = new QHBoxLayout;
  auto* cols_label = new QLabel(QStringLiteral("Nearest/related word list columns:"));
  W.NumCols = new QComboBox;
  W.NumCols->setObjectName(QStringLiteral("NumCols"));
  // Item n sits at index n-1, and NumCols is stored as the index, so index 2 shows "3" columns.
  for (int n = 1; n <= 5; ++n) W.NumCols->addItem(QString::number(n));
  cols_label->setBuddy(W.NumCols);
  cols_row->addWidget(cols_label);
  cols_row->addWidget(W.NumCols);
  cols_row->addStretch(1);
  o->addLayout(cols_row);
  o->addStretch(1);
  W.Pages->addTab(options, QStringLiteral("Lexivo options"));

  W.OneClickSheet = new QWidget;
  W.OneClickSheet->setObjectName(QStringLiteral("OneClickSheet"));
  auto* c = new QVBoxLayout(W.OneClickSheet);
  W.EnableDirect = AddBox(c, "EnableDirect", "Enable direct program links");
  // Text recognition and the reader's native method have no counterpart here; their
  // values pass through unchanged.
  W.EnableOCR = AddBox(c, "EnableOCR", "Enable OCR");
  W.EnableOCR->hide();
  W.EnableAcrobat = AddBox(c, "EnableAcrobat", "Use native method in Acrobat where possible");
  W.EnableAcrobat->hide();
  auto* explain = new QLabel(QStringLiteral(
      "With direct program links Lexivo asks the program under the mouse pointer for the word through the "
      "desktop's accessibility interface. Without them, or where a program does not answer, it reads the "
      "selected text instead. Web browsers answer best with Lexivo's browser extension installed."));
  explain->setWordWrap(true);
  c->addWidget(explain);
  // The link points to a local folder, and setOpenExternalLinks hands it to the desktop's URL
  // handler rather than to a signal.
  W.ExtensionsLink = new QLabel(QStringLiteral("<a href=\"%1\">Get the Firefox and Chromium extensions</a>")
                                    .arg(QLatin1String(kExtensionsFolder)));
  W.ExtensionsLink->setObjectName(QStringLiteral("ExtensionsLink"));
  W.ExtensionsLink->setTextFormat(Qt::RichText);
  W.ExtensionsLink->setOpenExternalLinks(true);
  c->addWidget(W.ExtensionsLink);
  c->addStretch(1);
  W.Pages->addTab(W.OneClickSheet, QStringLiteral("One-click look up"));

  W.Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  W.Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  W.Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(W.Buttons, &QDialogButtonBox::accepted, this, &TPrefDi::accept);
  connect(W.Buttons, &QDialogButtonBox::rejected, this, &TPrefDi::reject);
  layout->addWidget(W.Buttons);
}

// Every field that Controls reads is written here, so calling Controls right after SetControls
// returns the same values.
void TPrefDi::SetControls(const TPrefControls& c) {
  W.LookupClipBox->setChecked(c.LookupClip);
  W.ShowVulgarBox->setChecked(c.ShowVulgar);
  W.WebErrorsBox->setChecked(c.WebErrors);
  W.StayOnTopBox->setChecked(c.StayOnTop);
  W.StartupRun->setChecked(c.StartupRun);
  // StartupEnabled greys the box and its label together; Controls reads it back from the box
  // alone.
  W.StartupRun->setEnabled(c.StartupEnabled);
  W.StartupLab->setText(QString::fromStdU16String(c.StartupLabel));
  W.StartupLab->setEnabled(c.StartupEnabled);
  W.SelTextLookup->setChecked(c.SelTextLookup);
  W.ShowDropDown->setChecked(c.ShowDropDown);
  CheckItem(W.ShowOpts, c.ShowOpts);
  CheckItem(W.EngType, c.EngType);
  W.ShowExamples->setChecked(c.ShowExamples);
  W.ShowPronunciations->setChecked(c.ShowPronunciations);
  W.ShowRoots->setChecked(c.ShowRoots);
  W.ShowDerivedForms->setChecked(c.ShowDerivedForms);
  W.NumCols->setCurrentIndex(c.NumCols);
  // The One-click page is hidden rather than removed, so its boxes still carry their values
  // through Controls.
  W.Pages->setTabVisible(W.Pages->indexOf(W.OneClickSheet), c.OneClickVisible);
  // Options of features this window does not have are greyed, saying what they need
  // (the value is kept as it was).
  W.SelTextLookup->setEnabled(c.OneClickVisible);
  W.SelTextLookup->setToolTip(c.OneClickVisible ? QString()
                                                : QStringLiteral("Needs desktop lookup and its tray icon "
                                                                 "(not in this version)"));
  // WebErrorsBox is always disabled but still shows and returns its stored value, so the setting
  // survives a save unchanged.
  W.WebErrorsBox->setEnabled(false);
  W.WebErrorsBox->setToolTip(QStringLiteral("Needs web references (not in this version)"));
  W.EnableDirect->setChecked(c.EnableDirect);
  W.EnableOCR->setChecked(c.EnableOCR);
  W.EnableAcrobat->setChecked(c.EnableAcrobat);
}

// checkedId returns -1 for a group with no checked button, and that -1 is passed on as is.
TPrefControls TPrefDi::Controls() const {
  TPrefControls c;
  c.LookupClip = W.LookupClipBox->isChecked();
  c.ShowVulgar = W.ShowVulgarBox->isChecked();
  c.WebErrors = W.WebErrorsBox->isChecked();
  c.StayOnTop = W.StayOnTopBox->isChecked();
  c.StartupRun = W.StartupRun->isChecked();
  c.StartupEnabled = W.StartupRun->isEnabled();
  c.StartupLabel = W.StartupLab->text().toStdU16String();
  c.SelTextLookup = W.SelTextLookup->isChecked();
  c.ShowDropDown = W.ShowDropDown->isChecked();
  c.ShowOpts = W.ShowOpts->checkedId();
  c.EngType = W.EngType->checkedId();
  c.ShowExamples = W.ShowExamples->isChecked();
  c.ShowPronunciations = W.ShowPronunciations->isChecked();
  c.ShowRoots = W.ShowRoots->isChecked();
  c.ShowDerivedForms = W.ShowDerivedForms->isChecked();
  c.NumCols = W.NumCols->currentIndex();
  c.OneClickVisible = W.Pages->isTabVisible(W.Pages->indexOf(W.OneClickSheet));
  c.EnableDirect = W.EnableDirect->isChecked();
  c.EnableOCR = W.EnableOCR->isChecked();
  c.EnableAcrobat = W.EnableAcrobat->isChecked();
  return c;
}

TPreferences TPrefDi::Result() const { return PreferencesFromControls(Controls(), FCurrent); }

// The start-up entry changes only if it exists, its box is enabled and the check differs from
// FInitial. A failure is reported, but the dialog is still accepted, so the other preferences are
// kept.
void TPrefDi::accept() {
  const bool run = W.StartupRun->isChecked();
  if (FAutostart && W.StartupRun->isEnabled() && run != FInitial.StartupRun) {
    try {
      FAutostart->SetEnabled(run);
    } catch (const std::exception& e) {
      if (OnError)
        OnError(QStringLiteral("The start-up entry could not be changed:\n%1").arg(QString::fromUtf8(e.what())));
    }
  }
  QDialog::accept();
}

void TPrefDi::keyPressEvent(QKeyEvent* event) {
  // Only a bare F1 opens help. The event is consumed even without a ShowHelp callback, and other
  // keys go to QDialog, so Esc still rejects.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (ShowHelp) ShowHelp(kPrefHelpTopic);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

std::optional<TPreferences> TPrefDi::Edit(QWidget* parent, const TPreferences& current, const TPrefContext& context,
                                          std::function<void(int32_t topic)> show_help) {
  std::optional<TAutostartEntry> autostart;
  if (!context.UseIniFile) {
    // Only runtime_error from ForUser is caught; any other exception type leaves Edit.
    try {
      autostart = TAutostartEntry::ForUser();
    } catch (const std::runtime_error&) {
      // No home folder: the box stays disabled.
    }
  }
  // The dialog lives on the stack, so Result must be read after exec and before Edit returns.
  TPrefDi dialog(parent, current, context, std::move(autostart));
  dialog.ShowHelp = std::move(show_help);
  // Cancel, Esc or closing the window all give nullopt, and nothing is saved from the controls.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

}  // namespace lexivo
