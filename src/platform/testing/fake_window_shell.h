// TFakeWindowShell and TFakeAudioOutput: the window's frame, desktop and sound output
// without a desktop, for tests. They keep what the window did (bounds, stacking,
// messages shown, dialogs answered, messages posted, sounds played) in public fields,
// and answer from fields the test sets (screen sizes, clipboard text, the file the user
// picks).
//
// Not thread-safe.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_SHELL_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_SHELL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_output.h"
#include "platform/window_shell.h"

namespace lexivo::testing {

class TFakeWindowShell : public TWindowShell {
 public:
  TBounds WindowBounds() const override { return Bounds; }
  void SetWindowBounds(const TBounds& bounds) override { Bounds = bounds; }
  bool Maximized() const override { return IsMaximized; }
  void SetMaximized(bool maximized) override { IsMaximized = maximized; }
  void SetStayOnTop(bool on_top) override { OnTop = on_top; }
  void SetMinimumSize(int width, int height) override { MinimumSize = {0, 0, width, height}; }
  TBounds ScreenBounds() const override { return Screen; }
  TBounds WorkArea() const override { return Work; }
  TBounds DesktopBounds() const override { return Desktop; }
  int DefPanelHeight() const override { return DefHeight; }
  void SetDefPanelHeight(int height) override { DefHeight = height; }
  void SetDefPanelMinimumHeight(int height) override { DefMinimumHeight = height; }
  int MainPageHeight() const override { return PageHeight; }
  int CopyButtonWidth() const override { return 75; }
  int CopyButtonHeight() const override { return 25; }
  void SetCaption(std::u16string_view caption) override { Caption = caption; }
  TMessageAnswer ShowMessage(std::u16string_view text, TMessageIcon icon, TMessageButtons buttons) override;
  std::optional<std::u16string> ChooseDatabaseFile(std::u16string_view start_folder) override;
  std::u16string ClipboardText() const override { return Clipboard; }
  void PostMessageLater(uint32_t msg) override { PostedLater.push_back(msg); }

  TBounds Bounds{100, 100, 500, 400};
  bool IsMaximized = false;
  bool OnTop = false;
  TBounds MinimumSize;
  TBounds Screen{0, 0, 1920, 1080};
  TBounds Work{0, 0, 1920, 1040};
  TBounds Desktop{0, 0, 1920, 1080};
  int DefHeight = 150;
  int DefMinimumHeight = 0;
  int PageHeight = 300;
  std::u16string Caption;
  struct TShownMessage {
    std::u16string Text;
    TMessageIcon Icon;
  };
  std::vector<TShownMessage> Messages;
  // The answers of the database dialog, one per call (nothing: the user cancels).
  std::vector<std::optional<std::u16string>> DialogAnswers;
  int DialogCalls = 0;
  std::u16string Clipboard;
  std::vector<uint32_t> PostedLater;
};

class TFakeAudioOutput : public TAudioOutput {
 public:
  bool SpeechAvailable() const override { return HasVoice; }
  bool Speak(std::u16string_view text, TWordUsage english) override {
    Spoken.push_back({std::u16string(text), english});
    return Works;
  }
  bool PlayWav(std::vector<uint8_t> image) override {
    Played.push_back(std::move(image));
    return Works;
  }

  bool HasVoice = true;
  bool Works = true;
  struct TSpoken {
    std::u16string Text;
    TWordUsage English;
  };
  std::vector<TSpoken> Spoken;
  std::vector<std::vector<uint8_t>> Played;
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_SHELL_H_
