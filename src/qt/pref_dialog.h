// TPrefDi: the Preferences dialog. Its pages ("General", "Lexivo locale", "Lexivo
// options" and, inside the desktop-lookup resident only, "One-click look up") show the
// window's options; the user edits them and only OK gives them back. OK also starts or
// stops the resident at login (its XDG autostart entry) when the box changed; the
// options themselves are the caller's to apply and store.
//
// The mapping between options and controls lives in window/preferences.h; this class
// only builds the widgets and moves the values.
//
// GUI thread only.
#ifndef LEXIVO_QT_PREF_DIALOG_H_
#define LEXIVO_QT_PREF_DIALOG_H_

#include <cstdint>
#include <functional>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QString>
#include <QTabWidget>

#include "window/preferences.h"

namespace lexivo {

// The help topic of the dialog (F1).
inline constexpr int32_t kPrefHelpTopic = 10;

// The dialog's controls, by the names the rest of the program and its tests use.
struct TPrefWidgets {
  QTabWidget* Pages = nullptr;
  // General
  QCheckBox* LookupClipBox = nullptr;
  QCheckBox* ShowVulgarBox = nullptr;
  QCheckBox* WebErrorsBox = nullptr;
  QCheckBox* StayOnTopBox = nullptr;
  QCheckBox* StartupRun = nullptr;
  QLabel* StartupLab = nullptr;
  QCheckBox* SelTextLookup = nullptr;
  QCheckBox* ShowDropDown = nullptr;
  // Lexivo locale: button ids are the item indexes
  QButtonGroup* ShowOpts = nullptr;
  QButtonGroup* EngType = nullptr;
  // Lexivo options
  QCheckBox* ShowExamples = nullptr;
  QCheckBox* ShowPronunciations = nullptr;
  QCheckBox* ShowRoots = nullptr;
  QCheckBox* ShowDerivedForms = nullptr;
  QComboBox* NumCols = nullptr;
  // One-click look up
  QWidget* OneClickSheet = nullptr;
  QCheckBox* EnableDirect = nullptr;
  QCheckBox* EnableOCR = nullptr;
  QCheckBox* EnableAcrobat = nullptr;
  QLabel* ExtensionsLink = nullptr;

  QDialogButtonBox* Buttons = nullptr;
};

class TPrefDi : public QDialog {
 public:
  // Shows the dialog modally over `parent` for `current`, in `context`, with the
  // resident's start-up entry of the user's XDG folders. Returns the edited options on
  // OK (the start-up entry then changed as the box says), nothing on Cancel.
  static std::optional<TPreferences> Edit(QWidget* parent, const TPreferences& current, const TPrefContext& context,
                                          std::function<void(int32_t topic)> show_help = {});

  // The dialog for `current`; `autostart` is the start-up entry, or nothing when it
  // cannot be known (no home folder), which disables the box.
  TPrefDi(QWidget* parent, const TPreferences& current, const TPrefContext& context,
          std::optional<TAutostartEntry> autostart);

  const TPrefWidgets& Widgets() const { return W; }
  // The state of the controls now.
  TPrefControls Controls() const;
  // `current` with the controls' values.
  TPreferences Result() const;

  // Opens help topic n (F1); empty: F1 does nothing.
  std::function<void(int32_t topic)> ShowHelp;
  // How a start-up entry that could not be changed is reported; by default a message
  // box titled "Lexivo". The options are given back all the same.
  std::function<void(const QString& message)> OnError;

  // Changes the start-up entry when its box changed, then closes with OK.
  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildWidgets();
  void SetControls(const TPrefControls& c);

  TPreferences FCurrent;
  TPrefContext FContext;
  std::optional<TAutostartEntry> FAutostart;
  TPrefControls FInitial;
  TPrefWidgets W;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_PREF_DIALOG_H_
